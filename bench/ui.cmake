inkbike_bench(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp DEPS engine_ui engine_tween)
