# Helpers shared by every target of the project.

# Warnings for our own targets only; third-party headers keep theirs.
function(torvel_set_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wimplicit-fallthrough)
    if(TORVEL_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# torvel_add_module(text SOURCES a.cpp ... DEPS torvel::records ... PRIVATE_DEPS ...)
# makes the static library torvel_<name> with the alias torvel::<name>.
function(torvel_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(torvel_${name} STATIC ${ARG_SOURCES})
  add_library(torvel::${name} ALIAS torvel_${name})
  target_include_directories(torvel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_features(torvel_${name} PUBLIC cxx_std_20)
  target_link_libraries(torvel_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  torvel_set_warnings(torvel_${name})
endfunction()

# torvel_add_test(readers SOURCES ... DEPS ...) makes the GoogleTest executable
# torvel_<name>_test and registers its cases with ctest.
function(torvel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(torvel_${name}_test ${ARG_SOURCES})
  target_link_libraries(torvel_${name}_test PRIVATE ${ARG_DEPS} torvel_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(torvel_${name}_test PRIVATE
    TORVEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  torvel_set_warnings(torvel_${name}_test)
  include(GoogleTest)
  gtest_discover_tests(torvel_${name}_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name})
endfunction()
