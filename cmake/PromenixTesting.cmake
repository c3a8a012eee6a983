# promenix_add_gtest(NAME SOURCES src... LIBS lib... [GUI] [LABELS l...])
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
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PROMENIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PROMENIX_SHARED_DIR="${PROMENIX_SHARED_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "${PROMENIX_TEST_ENV}" LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
