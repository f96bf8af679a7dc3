inkbike_bench(bench_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_bench.cpp DEPS game_drawing)
