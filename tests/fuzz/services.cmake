inkbike_fuzz(fuzz_input_script SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/services_input_script_fuzz.cpp DEPS engine_input)
