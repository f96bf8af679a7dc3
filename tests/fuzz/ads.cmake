inkbike_fuzz(fuzz_ad_stand_in_script SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ad_stand_in_script.cpp DEPS engine_sdk)
