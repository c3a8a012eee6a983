# promenix_add_gtest(NAME SOURCES src... LIBS lib... [QT] [OWN_MAIN] [LABELS l...])
# QT: main() creates a QApplication first (for widgets, screens, events).
# OWN_MAIN: the sources bring their own main().
# Builds a GoogleTest binary and registers each of its tests with CTest.
# GUI tests run on Qt's offscreen platform with one 1920 x 1080 screen; every
# test runs with SDL's dummy audio driver so that no sound card is needed.
set(PROMENIX_OFFSCREEN_CONFIG "${CMAKE_SOURCE_DIR}/tests/offscreen-1920x1080.json")
set(PROMENIX_TEST_ENV
  "QT_QPA_PLATFORM=offscreen:configfile=${PROMENIX_OFFSCREEN_CONFIG}"
  "SDL_AUDIODRIVER=dummy"
  "PROMENIX_SHARED_DIR=${PROMENIX_SHARED_DIR}"
  "PROMENIX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "PROMENIX_BINARY_DIR=${CMAKE_BINARY_DIR}")

function(promenix_add_gtest name)
  cmake_parse_arguments(T "GUI;QT;OWN_MAIN" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_QT OR T_GUI)
    list(APPEND T_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/qt_gtest_main.cpp)
    list(APPEND T_LIBS Qt6::Widgets)
    set(T_OWN_MAIN ON)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    PROMENIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PROMENIX_SHARED_DIR="${PROMENIX_SHARED_DIR}")
  # The environment comes through `env` as the tests' launcher, so that test
  # discovery at build time runs headless in the same environment too.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;${PROMENIX_TEST_ENV}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
