# promenix_text_fuzz_target(NAME SUITE ENTRY SOURCE LIBS...): one fuzz target of
# the rich-text and MPEG readers.
#
# Always: NAME_replay, a GoogleTest (test suite SUITE) that feeds every kept input of corpus/
# and crashes/ through ENTRY (defined in SOURCE) in the normal build.
# With PROMENIX_FUZZ=ON: the libFuzzer executable NAME. Configure a separate
# clang build folder so that the libraries are instrumented as well:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPROMENIX_FUZZ=ON \
#     -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
#   cmake --build build-fuzz --target fuzz_rtf
#   build-fuzz/tests/fuzz/rtf/fuzz_rtf -max_total_time=600 NEWDIR tests/fuzz/rtf/corpus
function(promenix_text_fuzz_target name suite entry source)
  set(libs ${ARGN})
  set(common "${CMAKE_SOURCE_DIR}/tests/fuzz/rtf")
  promenix_add_gtest(${name}_replay
    SOURCES "${common}/replay_test.cpp" "${source}"
    LIBS ${libs}
    LABELS fuzz)
  target_compile_definitions(${name}_replay PRIVATE
    PROMENIX_FUZZ_ENTRY=${entry} PROMENIX_FUZZ_SUITE=${suite} PROMENIX_FUZZ_INPUTS="${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${name}_replay PROPERTIES AUTOMOC OFF)
  if(PROMENIX_FUZZ)
    add_executable(${name} "${common}/fuzz_main.cpp" "${source}")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_compile_definitions(${name} PRIVATE PROMENIX_FUZZ_ENTRY=${entry})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${libs})
  endif()
endfunction()
