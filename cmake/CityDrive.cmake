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
  if(EMSCRIPTEN)
    # One CTest entry per suite, run by node (test discovery would start node once per case).
    citydrive_web_test(${name})
    add_test(NAME ${name} COMMAND node --no-experimental-fetch --stack-size=8000 $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS web)
    return()
  endif()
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

# citydrive_web_game(TARGET): link options that make the game a page for phone browsers (WebGL2, Web Audio,
# the assets preloaded at the same path the build reads them from, the saves on IndexedDB).
function(citydrive_web_game target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS
    -sEXPORTED_FUNCTIONS=_main,_citydrive_state,_citydrive_pref_set,_citydrive_pref_get,_citydrive_widget_center
    --preload-file ${CITYDRIVE_ASSETS_DIR}@${CITYDRIVE_ASSETS_DIR})
endfunction()

# citydrive_web_test(TARGET): a test binary run by node with the host's files visible (assets, scratch files).
function(citydrive_web_test target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endfunction()
