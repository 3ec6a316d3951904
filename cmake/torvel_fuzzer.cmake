# torvel_add_fuzzer(name SOURCES ... DEPS ... [SEEDS_FROM dir...])
#
# With TORVEL_BUILD_FUZZERS (clang, preset "fuzz") the target links libFuzzer. Otherwise it is
# built against fuzz/replay_main.cpp and, when tests are built, ctest replays the stored inputs
# of fuzz/corpus/<name>/ and the seed documents that torvel_fuzz_seeds makes from SEEDS_FROM
# (formatter output of the bibliography files found there) into <build>/fuzz/seeds/<name>/.
function(torvel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS_FROM" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  torvel_set_warnings(${name})

  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(seeds ${PROJECT_BINARY_DIR}/fuzz/seeds/${name})
  if(ARG_SEEDS_FROM)
    add_custom_target(${name}_seeds
      COMMAND torvel_fuzz_seeds ${seeds} ${ARG_SEEDS_FROM}
      DEPENDS torvel_fuzz_seeds
      COMMENT "Writing seed documents for ${name} to ${seeds}")
  endif()

  if(TORVEL_BUILD_FUZZERS)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(TORVEL_BUILD_TESTS)
      set(inputs ${corpus})
      if(ARG_SEEDS_FROM)
        add_test(NAME ${name}_seeds COMMAND torvel_fuzz_seeds ${seeds} ${ARG_SEEDS_FROM})
        set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_seeds LABELS fuzz)
        list(APPEND inputs ${seeds})
      endif()
      add_test(NAME ${name}_replay COMMAND ${name} ${inputs})
      set_tests_properties(${name}_replay PROPERTIES LABELS fuzz)
      if(ARG_SEEDS_FROM)
        set_tests_properties(${name}_replay PROPERTIES FIXTURES_REQUIRED ${name}_seeds)
      endif()
    endif()
  endif()
endfunction()
