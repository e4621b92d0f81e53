# The one INTERFACE target that carries the language standard, warnings and
# definitions. Every target of the project links it.
add_library(wk_common INTERFACE)
target_compile_features(wk_common INTERFACE cxx_std_20)
target_compile_options(wk_common INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(WK_WERROR)
  target_compile_options(wk_common INTERFACE -Werror)
endif()
target_include_directories(wk_common INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(wk_common INTERFACE _FILE_OFFSET_BITS=64)
target_link_libraries(wk_common INTERFACE Threads::Threads)

if(WK_SANITIZE)
  target_compile_options(wk_common INTERFACE -fsanitize=${WK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # GCC 12 reports maybe-uninitialized inside the standard library's own templates
  # (std::regex's automaton, std::function) once the address sanitizer instruments them; the
  # plain build keeps the warning, where it is reliable.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND WK_SANITIZE MATCHES "address")
    target_compile_options(wk_common INTERFACE -Wno-maybe-uninitialized)
  endif()
  target_link_options(wk_common INTERFACE -fsanitize=${WK_SANITIZE})
endif()

# wk_layer_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR
# (subfolders included, except a "tests" or "testing" folder: test support is a library of
# its own). Files are globbed so that adding a source file needs no edit here. DEPS are
# PRIVATE unless listed under PUBLIC_DEPS, so a layer above cannot include a third-party
# library by accident. QT runs Qt's meta-object compiler over the library's headers.
function(wk_layer_library name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  list(FILTER srcs EXCLUDE REGEX "/testing/")
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC wk_common ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE wk_common ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  endif()
endfunction()

# wk_add_test(NAME SOURCES ... LIBS ... [LABELS ...] [GUI SUITE]): a GoogleTest executable whose
# cases are registered with ctest; every one has the helpers of tests/support. The test environment (LANG=C.UTF-8,
# QT_QPA_PLATFORM=offscreen, WK_TEST_DATA) is set by SetTestEnvironment
# (tests/support/test_environment.cpp), which both test mains call, and by the ctest
# ENVIRONMENT property (LANG; gtest_discover_tests keeps only one entry).
# GUI tests get tests/support/gui/gui_test_main.cpp instead (the QApplication on the
# offscreen platform, Fusion style, DejaVu Sans) and SaveScreenshot, which writes
# <build>/screenshots/SUITE/<name>.png (WK_SCREENSHOT_DIR overrides the folder).
# XVFB (with GUI) makes a program for a virtual X server instead: its screenshots go to
# <build>/screenshots-xvfb/SUITE, and it is one ctest test, XVFB_NAME, that runs the whole program
# under tests/scripts/run_on_xvfb.sh (Qt's X platform, real pointer events through xdotool;
# skipped where Xvfb or xdotool is missing), since every case needs the server it starts.
function(wk_add_test name)
  cmake_parse_arguments(ARG "GUI;XVFB" "SUITE;XVFB_NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ARG_GUI)
    set(shots "${PROJECT_BINARY_DIR}/screenshots")
    if(ARG_XVFB)
      set(shots "${PROJECT_BINARY_DIR}/screenshots-xvfb")
    endif()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/gui/gui_test_main.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/gui/screenshot.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
    target_compile_definitions(${name} PRIVATE WK_SCREENSHOT_DIR="${shots}"
                               WK_SCREENSHOT_SUITE="${ARG_SUITE}"
                               WK_SANITIZER_DIR="${PROJECT_SOURCE_DIR}/tests/support/sanitizers")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp)
  endif()
  target_link_libraries(${name} PRIVATE wk_common ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE WK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_XVFB)
    add_test(NAME ${ARG_XVFB_NAME} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/run_on_xvfb.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${ARG_XVFB_NAME} PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "LANG=C.UTF-8"
                         LABELS "${ARG_LABELS}")
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LANG=C.UTF-8" LABELS "${ARG_LABELS}")
endfunction()

# wk_check_layer_links(): fails the configuration when a layer library links, directly or
# through another, a layer it may not use: the link closure of each library stays within
# the layers below it (docs/ARCHITECTURE.md, "Layers"), and no layer below the windowing
# layer reaches Qt. Call it once every library is defined.
function(wk_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link ${links})
      # A static library's private dependencies are part of its link interface as LINK_ONLY.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(wk_check_layer_links)
  set(layers wk_platform_core wk_resources wk_platform_gui wk_engine wk_app wk_controls wk_ui wk_migrate)
  set(uses_wk_platform_core "")
  set(uses_wk_resources wk_platform_core)
  set(uses_wk_platform_gui wk_platform_core wk_resources)
  set(uses_wk_engine wk_platform_core wk_resources)
  set(uses_wk_app wk_platform_core wk_resources wk_engine)
  set(uses_wk_controls wk_platform_core wk_resources wk_engine wk_app wk_platform_gui)
  set(uses_wk_ui wk_platform_core wk_resources wk_engine wk_app wk_platform_gui wk_controls)
  set(uses_wk_migrate wk_platform_core)
  set(no_qt wk_platform_core wk_resources wk_engine wk_app wk_migrate)
  foreach(layer ${layers})
    wk_link_closure(${layer} closure)
    foreach(link ${closure})
      if(link IN_LIST layers AND NOT link IN_LIST uses_${layer})
        message(FATAL_ERROR "${layer} links ${link}, a layer it may not use")
      endif()
      if(link MATCHES "^Qt6::" AND layer IN_LIST no_qt)
        message(FATAL_ERROR "${layer} links ${link}: no Qt below the windowing layer")
      endif()
    endforeach()
  endforeach()
endfunction()
