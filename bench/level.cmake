inkbike_bench(bench_level SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_bench.cpp DEPS game_level)
target_compile_definitions(bench_level PRIVATE INKBIKE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
