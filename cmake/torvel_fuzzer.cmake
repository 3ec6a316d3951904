# torvel_add_fuzzer(name SOURCES ... DEPS ... [START_FROM dir...])
#
# With TORVEL_BUILD_FUZZERS (clang, preset "fuzz") the target links libFuzzer. Otherwise it is
# built against fuzz/replay_main.cpp and, when tests are built, ctest replays the stored inputs
# of fuzz/corpus/<name>/ and the starting documents that torvel_fuzz_documents makes from START_FROM
# (formatter output of the bibliography files found there) into <build>/fuzz/start/<name>/.
function(torvel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;START_FROM" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  torvel_set_warnings(${name})

  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(start ${PROJECT_BINARY_DIR}/fuzz/start/${name})
  if(ARG_START_FROM)
    add_custom_target(${name}_start
      COMMAND torvel_fuzz_documents ${start} ${ARG_START_FROM}
      DEPENDS torvel_fuzz_documents
      COMMENT "Writing starting documents for ${name} to ${start}")
  endif()

  if(TORVEL_BUILD_FUZZERS)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(TORVEL_BUILD_TESTS)
      set(inputs ${corpus})
      if(ARG_START_FROM)
        add_test(NAME ${name}_start COMMAND torvel_fuzz_documents ${start} ${ARG_START_FROM})
        set_tests_properties(${name}_start PROPERTIES FIXTURES_SETUP ${name}_start LABELS fuzz)
        list(APPEND inputs ${start})
      endif()
      add_test(NAME ${name}_replay COMMAND ${name} ${inputs})
      set_tests_properties(${name}_replay PROPERTIES LABELS fuzz)
      if(ARG_START_FROM)
        set_tests_properties(${name}_replay PROPERTIES FIXTURES_REQUIRED ${name}_start)
      endif()
    endif()
  endif()
endfunction()
