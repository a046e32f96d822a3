# Helpers shared by every folder's CMakeLists.

find_package(PkgConfig REQUIRED)

# Our own code builds warning-free (as errors with CITYDRIVE_WERROR); third-party headers come in as SYSTEM.
function(citydrive_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
  if(CITYDRIVE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# citydrive_library(NAME SOURCES... [DEPS libs...])
function(citydrive_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  citydrive_warnings(${name})
endfunction()

# citydrive_test(NAME SOURCES... [DEPS libs...]): one GoogleTest executable registered with CTest.
function(citydrive_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CITYDRIVE_ASSETS_DIR="${CITYDRIVE_ASSETS_DIR}"
    CITYDRIVE_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  citydrive_warnings(${name})
  # Parameter values stay out of test names: some print as raw bytes that change between runs.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

# citydrive_bench(NAME SOURCES... [DEPS libs...])
function(citydrive_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE CITYDRIVE_ASSETS_DIR="${CITYDRIVE_ASSETS_DIR}")
  citydrive_warnings(${name})
endfunction()
