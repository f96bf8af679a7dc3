inkbike_fuzz(fuzz_store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/store_fuzz.cpp DEPS engine_store)
