# radio_fuzz_target(<name> AREA <area> SOURCES ... LIBS ... CORPUS <folder>)
# With RADIO_FUZZ (clang): a libFuzzer binary; CTest runs it for a bounded number of runs,
# starting from the committed corpus (new inputs go to a scratch folder, never into the corpus).
# Without it: the same entry point linked to a replay driver that feeds every corpus file once,
# so the normal and the sanitizer builds still run the corpus. AREA is the folder of the code it
# reads with (see cmake/testing.cmake); a run's kind is fuzz, a replay's hostile.
set(RADIO_FUZZ_RUNS 20000 CACHE STRING "libFuzzer runs per target in CTest")
set(RADIO_FUZZ_DRIVER ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
function(radio_fuzz_target name)
  cmake_parse_arguments(F "" "AREA;CORPUS" "SOURCES;LIBS" ${ARGN})
  radio_check_labels(${name} "${F_AREA}" fuzz)
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE ${RADIO_WARNINGS})
  if(RADIO_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
        sh -c "scratch=$(mktemp -d) && trap 'rm -rf $scratch' EXIT && \"$0\" -runs=${RADIO_FUZZ_RUNS} -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \"$scratch\" \"$1\""
        $<TARGET_FILE:${name}> ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    radio_labels(${name} AREA ${F_AREA} KIND fuzz)
  else()
    target_sources(${name} PRIVATE ${RADIO_FUZZ_DRIVER})
    add_test(NAME ${name}_corpus COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 120)
    radio_labels(${name}_corpus AREA ${F_AREA} KIND hostile TARGET ${name})
  endif()
  if(TARGET fuzz_all)
    add_dependencies(fuzz_all ${name})
  endif()
endfunction()
if(NOT TARGET fuzz_all)
  add_custom_target(fuzz_all)
endif()
