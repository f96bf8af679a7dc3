inkbike_fuzz(fuzz_core_record SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_record_fuzz.cpp DEPS game_core)
inkbike_fuzz(fuzz_core_http_date SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_http_date_fuzz.cpp DEPS game_core)
inkbike_fuzz(fuzz_core_item_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_item_text_fuzz.cpp DEPS game_core)
