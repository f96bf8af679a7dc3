# Helpers shared by every folder, so each one states only its sources and dependencies.
#
# Our libraries register their components and asset types by name in static initialisers that nothing
# references directly, so they are always linked whole: a template may name a type that no code calls.

set(INKBIKE_WARNINGS -Wall -Wextra -ffp-contract=off)

# Our libraries are known by name (engine_*, game_*, app_*), so the rule holds even for one that is
# defined later in the tree.
function(_inkbike_link target scope)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^(engine|game|app)_[a-z_]+$")
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
endfunction()

# inkbike_library(name SOURCES ... DEPS ...)
function(inkbike_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  _inkbike_link(${name} PUBLIC ${A_DEPS})
endfunction()

# inkbike_test(name SOURCES ... DEPS ...): a GoogleTest program run by CTest from the build folder.
function(inkbike_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  _inkbike_link(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE INKBIKE_CONTENT_DIR="${INKBIKE_CONTENT_DIR}"
                                             INKBIKE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# inkbike_bench(name SOURCES ... DEPS ...): a Google Benchmark program (not run by CTest).
function(inkbike_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  _inkbike_link(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE INKBIKE_CONTENT_DIR="${INKBIKE_CONTENT_DIR}")
endfunction()

# inkbike_fuzz(name SOURCES ... DEPS ...): a libFuzzer target, built only with INKBIKE_FUZZ under clang.
function(inkbike_fuzz name)
  if(NOT INKBIKE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  _inkbike_link(${name} PRIVATE ${A_DEPS})
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()
