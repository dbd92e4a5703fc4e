# The unit suite built for the web and run under node, as one test. Left out: the tests that
# start the program as a second process (the scenarios, the reliability runs, the check command),
# those that fork or read /proc, and the window's (tests/web drives the page in a browser).
# GoogleTest comes from Debian's googletest package, which ships its sources.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER TEST_SOURCES EXCLUDE REGEX
  "/tests/(window|web|scenarios|reliability)/|/check_command_test\\.cpp$")
add_executable(motorcade_tests ${TEST_SOURCES})
target_include_directories(motorcade_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(motorcade_tests PRIVATE motorcade_session SQLite::SQLite3 gtest gtest_main gmock)
target_compile_definitions(motorcade_tests PRIVATE MOTORCADE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
motorcade_precompile_headers(motorcade_tests <gtest/gtest.h> <gmock/gmock.h>)
separate_arguments(test_flags UNIX_COMMAND "${MOTORCADE_TEST_CXX_FLAGS}")
target_compile_options(motorcade_tests PRIVATE ${test_flags})
# The machine's files as they are (the content, temporary folders), and room to grow.
target_link_options(motorcade_tests PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
find_program(NODE node REQUIRED)
# Node 20's fetch would be taken for a browser's by the emscripten runtime.
add_test(NAME web_unit_suite
  COMMAND ${NODE} --no-experimental-fetch $<TARGET_FILE:motorcade_tests>)
