inkbike_bench(bench_sound SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp DEPS game_sound)
