inkbike_fuzz(fuzz_physics_decompose SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics_decompose_fuzz.cpp
             DEPS engine_physics box2d::box2d)
inkbike_fuzz(fuzz_physics_world SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics_world_fuzz.cpp DEPS engine_physics)
