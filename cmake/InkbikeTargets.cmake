# Helpers shared by every folder, so each one states only its sources and dependencies.
#
# Each of our libraries registers its component, record and data-asset types in one function,
# Register<Name>Types() in <its folder>/types.h (engine libraries: engine::Register<Name>Types()),
# which calls the functions of the libraries it links first. A program calls the function of the top
# library it links; the mains of tests and benchmarks do it for them: inkbike_test and inkbike_bench
# write each program a header, inkbike_linked_types.h, whose RegisterLinkedTypes() calls the function
# of every library in its DEPS.

set(INKBIKE_WARNINGS -Wall -Wextra -ffp-contract=off)

# inkbike_library(name SOURCES ... DEPS ...)
function(inkbike_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# inkbike_program(name SOURCES ... DEPS ...): a program of ours; its main calls the registration.
function(inkbike_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# Writes <binary dir>/<target>_types/inkbike_linked_types.h for `target` and puts it on the target's
# include path. A library of ours registers when its folder has a types.h: engine_physics gives
# engine::RegisterPhysicsTypes() from platform/physics/types.h, game_core RegisterCoreTypes() from
# core/types.h.
function(_inkbike_linked_types target)
  set(_includes "")
  set(_calls "")
  foreach(lib IN LISTS ARGN)
    if(NOT TARGET ${lib} OR NOT lib MATCHES "^(engine|game)_([a-z]+)$")
      continue()
    endif()
    set(_layer ${CMAKE_MATCH_1})
    string(SUBSTRING ${CMAKE_MATCH_2} 0 1 _first)
    string(SUBSTRING ${CMAKE_MATCH_2} 1 -1 _rest)
    string(TOUPPER ${_first} _first)
    get_target_property(_dir ${lib} SOURCE_DIR)
    if(NOT EXISTS ${_dir}/types.h)
      continue()
    endif()
    file(RELATIVE_PATH _header ${PROJECT_SOURCE_DIR}/src ${_dir}/types.h)
    string(APPEND _includes "#include \"${_header}\"\n")
    if(_layer STREQUAL "engine")
      string(APPEND _calls "  engine::Register${_first}${_rest}Types();\n")
    else()
      string(APPEND _calls "  Register${_first}${_rest}Types();\n")
    endif()
  endforeach()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_types)
  file(CONFIGURE OUTPUT ${_dir}/inkbike_linked_types.h @ONLY CONTENT
"// Made by CMake for ${target}: registers the types of the libraries it links.
#pragma once
${_includes}
inline void RegisterLinkedTypes() {
${_calls}}
")
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()

# inkbike_test(name SOURCES ... DEPS ... [OWN_TESTS]): a GoogleTest program run by CTest from the
# build folder. With OWN_TESTS the folder adds the program's CTest entries itself (one per case).
function(inkbike_test name)
  cmake_parse_arguments(A "OWN_TESTS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  _inkbike_linked_types(${name} ${A_DEPS})
  target_compile_definitions(${name} PRIVATE INKBIKE_CONTENT_DIR="${INKBIKE_CONTENT_DIR}"
                                             INKBIKE_TEST_CONTENT_DIR="${INKBIKE_TEST_CONTENT_DIR}"
                                             INKBIKE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT A_OWN_TESTS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endfunction()

# inkbike_bench(name SOURCES ... DEPS ...): a Google Benchmark program. CTest runs each of its cases
# once, briefly (bench_every_case); the global property INKBIKE_BENCH_PROGRAMS lists the programs.
function(inkbike_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY INKBIKE_BENCH_PROGRAMS ${name})
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/bench/bench_main.cpp)
  target_compile_options(${name} PRIVATE ${INKBIKE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  _inkbike_linked_types(${name} ${A_DEPS})
  target_compile_definitions(${name} PRIVATE INKBIKE_CONTENT_DIR="${INKBIKE_CONTENT_DIR}")
endfunction()

# inkbike_fuzz(name SOURCES ... DEPS ...): a libFuzzer target, built only with INKBIKE_FUZZ under clang.
# A target whose input names types calls RegisterLinkedTypes() from LLVMFuzzerInitialize.
function(inkbike_fuzz name)
  if(NOT INKBIKE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  _inkbike_linked_types(${name} ${A_DEPS})
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()
