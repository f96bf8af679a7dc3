inkbike_fuzz(fuzz_template SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_template.cpp DEPS engine_runtime)
