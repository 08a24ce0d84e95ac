# Build helpers shared by every layer.

set(ROBOCITY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# Test programs and benchmarks keep line tables only in the release-with-debug-info build: a
# failure's backtrace still names file and line, and their compile takes about a third less
# (full debug info of the test code was the largest single cost of a clean build). The game's
# own layers keep full debug info, and the sanitizer build keeps it everywhere.
set(ROBOCITY_TEST_DEBUG_INFO $<$<CONFIG:RelWithDebInfo>:-g1>)
# The tests' own code is compiled at -O1: what they run is the game's layers, which keep -O2, and
# a test file's compile takes about a fifth less. Benchmarks keep the build's optimisation.
set(ROBOCITY_TEST_OPTIMIZATION $<$<CONFIG:RelWithDebInfo>:-O1>)

# A test file's compile is mostly the headers every one of them reads; precompiled once per test
# program, they take about a sixth off the tests' compile.
option(ROBOCITY_TEST_PRECOMPILED_HEADERS "Precompile the headers every test file reads" ON)

# Each test case's time limit under ctest. The sanitizer build (the "debug" preset) runs the same
# tests several times slower, the long scenario runs most of all, so it scales the limits rather
# than every build getting limits that would hide a hung test for ten minutes.
set(ROBOCITY_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's time limit")
math(EXPR ROBOCITY_TEST_TIMEOUT "120 * ${ROBOCITY_TEST_TIMEOUT_SCALE}")
math(EXPR ROBOCITY_TEST_DISCOVERY_TIMEOUT "60 * ${ROBOCITY_TEST_TIMEOUT_SCALE}")

include(${CMAKE_CURRENT_LIST_DIR}/RobocityLayers.cmake)

function(robocity_link target scope)
  set(libs)
  foreach(dep IN LISTS ARGN)
    set(type "")
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
    elseif(dep IN_LIST ROBOCITY_LAYERS)
      # A subsystem added later (the subsystems reach each other): static exactly when its folder
      # holds sources, as robocity_library decides.
      file(GLOB_RECURSE later_sources "${CMAKE_SOURCE_DIR}/${dep}/*.cpp")
      if(later_sources)
        set(type "STATIC_LIBRARY")
      endif()
    endif()
    if(dep IN_LIST ROBOCITY_LAYERS AND type STREQUAL "STATIC_LIBRARY")
      list(APPEND libs "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND libs ${dep})
    endif()
  endforeach()
  target_link_libraries(${target} ${scope} ${libs})
endfunction()

# Adds every layer folder of the table, lowest first.
function(robocity_add_layers)
  foreach(layer IN LISTS ROBOCITY_LAYER_FOLDERS)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${layer}/CMakeLists.txt")
      add_subdirectory(${layer})
    endif()
  endforeach()
endfunction()

# robocity_library(NAME <target> [DEPS <targets...>]): a static library of every .cpp below the
# calling folder (tools and tests have their own rules). An empty folder gives an interface
# library, so later layers can already link against it.
function(robocity_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    # Its place in the layer table: the whole game's reset walks the layers' resets in this order.
    list(FIND ROBOCITY_LAYER_FOLDERS ${ARG_NAME} rank)
    target_compile_definitions(${ARG_NAME} PRIVATE ROBOCITY_LAYER_RANK=${rank})
    target_compile_options(${ARG_NAME} PRIVATE ${ROBOCITY_WARNINGS})
    robocity_link(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    robocity_link(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# robocity_test_suite(NAME <target> [DEPS <targets...>]): one GoogleTest program of every .cpp
# below the calling folder; each test case runs in its own process under ctest.
function(robocity_test_suite)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  # Every test file reads GoogleTest, GoogleMock and the JSON library: compiled once per test
  # program instead of once per file.
  if(ROBOCITY_TEST_PRECOMPILED_HEADERS)
    target_precompile_headers(${ARG_NAME} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
                              <nlohmann/json.hpp> <filesystem> <string> <vector> <map> <memory>
                              <functional>)
  endif()
  target_compile_options(${ARG_NAME} PRIVATE ${ROBOCITY_WARNINGS} ${ROBOCITY_TEST_DEBUG_INFO}
                         ${ROBOCITY_TEST_OPTIMIZATION})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  robocity_link(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    ROBOCITY_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ROBOCITY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(limits DISCOVERY_TIMEOUT ${ROBOCITY_TEST_DISCOVERY_TIMEOUT})
  gtest_discover_tests(${ARG_NAME} ${limits} PROPERTIES TIMEOUT ${ROBOCITY_TEST_TIMEOUT})
endfunction()

# robocity_benchmark(NAME <target> SOURCES <files...> [DEPS <targets...>])
function(robocity_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE ${ROBOCITY_WARNINGS} ${ROBOCITY_TEST_DEBUG_INFO})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  robocity_link(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_link_libraries(${ARG_NAME} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()
