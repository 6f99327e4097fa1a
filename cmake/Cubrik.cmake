# Shared helpers for Cubrik's targets: warnings, one library per folder, test and bench suites.
include_guard(GLOBAL)

# Release on x86-64 assumes the x86-64-v2 baseline (SSE4.2 and POPCNT, every x86-64 processor
# since about 2009), so a popcount is one instruction instead of a library call. Other processors,
# and a configure with -DCUBRIK_X86_BASELINE=, keep the compiler's portable default. Set before any
# target, so that every inline function is compiled one way in the whole program.
set(CUBRIK_X86_BASELINE "x86-64-v2" CACHE STRING "-march level for Release on x86-64; empty for none")
if(CUBRIK_X86_BASELINE AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-march=${CUBRIK_X86_BASELINE} CUBRIK_HAS_X86_BASELINE)
  if(CUBRIK_HAS_X86_BASELINE)
    add_compile_options($<$<CONFIG:Release>:-march=${CUBRIK_X86_BASELINE}>)
  endif()
endif()

add_library(cubrik_warnings INTERFACE)
target_compile_options(cubrik_warnings INTERFACE -Wall -Wextra
  # GCC 12 reports -Wrestrict falsely for std::string concatenation at -O2 (fixed in GCC 13).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
# CI builds with warnings as errors, so a new warning cannot land unnoticed.
option(CUBRIK_WERROR "Treat compiler warnings as errors" OFF)
if(CUBRIK_WERROR)
  target_compile_options(cubrik_warnings INTERFACE -Werror)
endif()

# cubrik_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Includes are relative to the source root: #include "board/BlockGame.h".
function(cubrik_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS} cubrik_warnings)
endfunction()

# cubrik_executable(NAME SOURCES ... [DEPS ...])
function(cubrik_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} cubrik_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# cubrik_test(NAME SOURCES ... [DEPS ...] [PREFIX P]): a GoogleTest suite registered with ctest,
# each test's name led by P when given (for one suite run against a second build of a library).
function(cubrik_test name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main cubrik_warnings)
  target_compile_definitions(${name} PRIVATE CUBRIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             CUBRIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 TEST_PREFIX "${A_PREFIX}")
  # gtest_discover_tests splits a list-valued property into separate words, so the environment
  # is set by a script that ctest runs after it has loaded the discovered tests. A hung test
  # fails after five minutes rather than holding the run for ctest's default 25.
  set(_env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_env_script} "foreach(t IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"${CUBRIK_TEST_ENV}\" TIMEOUT 300)\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_script})
endfunction()

# cubrik_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark program, run by hand.
function(cubrik_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main cubrik_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
