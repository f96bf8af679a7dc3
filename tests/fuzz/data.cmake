inkbike_fuzz(fuzz_data_csv_dialect SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data_csv_dialect_fuzz.cpp DEPS game_data)
inkbike_fuzz(fuzz_data_csv_reflection SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data_csv_reflection_fuzz.cpp DEPS game_data)
