inkbike_fuzz(fuzz_analytics_settings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/analytics_settings_fuzz.cpp DEPS engine_sdk)
inkbike_fuzz(fuzz_analytics_remote SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/analytics_remote_fuzz.cpp DEPS game_core)
