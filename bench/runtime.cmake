inkbike_bench(bench_runtime SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runtime_bench.cpp DEPS engine_runtime)
# The baseline must make real virtual calls, as the runtime's frame loop does: without this the
# compiler turns the loop's calls into a type check with the empty body inlined.
target_compile_options(bench_runtime PRIVATE -fno-devirtualize-speculatively)
