# promenix_fuzz_target(NAME ENTRY): one fuzz target of the table engine.
#
# Always (with the engine built): NAME_replay, a GoogleTest that feeds every
# kept input of corpus/ and crashes/ through ENTRY (plain build, no libFuzzer).
# With PROMENIX_FUZZ=ON: the libFuzzer executable NAME. Configure a separate
# build folder for it so that the engine is instrumented as well:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPROMENIX_FUZZ=ON \
#     -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
#   cmake --build build-fuzz --target fuzz_dbf
#   build-fuzz/tests/fuzz/dbf/fuzz_dbf -jobs=1 -max_total_time=600 NEWDIR tests/fuzz/dbf/corpus
set(PROMENIX_FUZZ_COMMON "${CMAKE_SOURCE_DIR}/tests/fuzz/dbf")

function(promenix_fuzz_target name entry)
  set(sources "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp" "${PROMENIX_FUZZ_COMMON}/fuzz_support.cpp")
  set(defs PROMENIX_FUZZ_FIXTURE_DIR="${PROMENIX_FUZZ_COMMON}/fixture")
  promenix_add_gtest(${name}_replay
    SOURCES "${PROMENIX_FUZZ_COMMON}/replay_test.cpp" ${sources}
    LIBS promenix_dbase
    LABELS fuzz)
  target_include_directories(${name}_replay PRIVATE "${PROMENIX_FUZZ_COMMON}")
  target_compile_definitions(${name}_replay PRIVATE ${defs}
    PROMENIX_FUZZ_ENTRY=${entry} PROMENIX_FUZZ_NAME="${name}"
    PROMENIX_FUZZ_INPUTS="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${name}_replay PROPERTIES AUTOMOC OFF)
  if(PROMENIX_FUZZ)
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_include_directories(${name} PRIVATE "${PROMENIX_FUZZ_COMMON}")
    target_compile_definitions(${name} PRIVATE ${defs})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE promenix_dbase)
  endif()
endfunction()
