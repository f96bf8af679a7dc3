inkbike_bench(bench_data SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data_bench.cpp DEPS game_data)
