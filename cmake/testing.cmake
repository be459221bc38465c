# tb_add_test(name [OWN_MAIN] [SHARES n] SOURCES ... LIBS ...): one GoogleTest executable, one
# ctest entry (TREE.name).
# OWN_MAIN: the sources bring main() (to install fakes before the tests run).
# SHARES n: n ctest entries (TREE.name_1_of_n ...), each running its share of the tests
# (GoogleTest's shards), so that a long program's tests run side by side.
# ${name}_TESTS names the entries, in the caller's scope.
# Under the Windows tree ctest runs it through scripts/wine-run, in a scratch copy of the
# tree's prepared prefix. tests/tools/run_gtest.sh passes a run only when the program gave
# GoogleTest's summary too, for under Wine a program can end mid-way with status 0.
set(TB_RUN_GTEST bash ${CMAKE_SOURCE_DIR}/tests/tools/run_gtest.sh)
function(tb_add_test name)
  cmake_parse_arguments(T "OWN_MAIN" "SHARES" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${name} REUSE_FROM tb_test_program)
  set(command ${TB_RUN_GTEST} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> --gtest_brief=1)
  if(NOT T_SHARES)
    add_test(NAME ${TB_TREE}.${name} COMMAND ${command})
    set_tests_properties(${TB_TREE}.${name} PROPERTIES TIMEOUT 900)
    set(${name}_TESTS ${TB_TREE}.${name} PARENT_SCOPE)
    return()
  endif()
  set(tests)
  foreach(share RANGE 1 ${T_SHARES})
    set(test ${TB_TREE}.${name}_${share}_of_${T_SHARES})
    math(EXPR index "${share} - 1")
    add_test(NAME ${test} COMMAND ${command})
    set_tests_properties(${test} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARES};GTEST_SHARD_INDEX=${index}")
    list(APPEND tests ${test})
  endforeach()
  set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

if(WIN32)
  # The two Windows trees: win32 (i686) and win64 (x86_64), each run by its own Wine.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TB_TREE win64)
  else()
    set(TB_TREE win32)
  endif()
  # Every Windows program of a test runs in a scratch copy of a prefix the tree prepares
  # once, with a Wine server and a display of its own: ${TB_WINE_RUN} TEMPLATE PROGRAM ARGS...
  set(TB_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run --scratch ${TB_TREE})
  set(TB_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TB_WINE_RUN} ${TB_WINEPREFIX})
  # The template of nearly every test has the PostScript test printer as its default printer
  # (scripts/wine-prefix runs this step when it makes the template).
  file(GENERATE OUTPUT ${TB_WINEPREFIX}.setup
    CONTENT "$<TARGET_FILE:add_test_printer>\n${CMAKE_SOURCE_DIR}/tests/tools/test-printer.ppd\n")
  # The record-size check compiles sources again as this tree does.
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
else()
  set(TB_TREE host)
endif()
# Every test carries its tree's name as a label, and the checks that only read a tree's files
# and start no Windows program carry the label "static" too: scripts/test runs those of a
# tree that cannot run here (ctest -L).
set_property(DIRECTORY PROPERTY LABELS ${TB_TREE})

# tb_trust_test_ca(TEST PEERS_DIR): the test's Wine runs trust the test CA of the peers that
# tests/tools/mail_peers/peers started in PEERS_DIR.
function(tb_trust_test_ca test peers_dir)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "TB_WINE_TRUST_CA=${peers_dir}/tls/ca.pem"
    "TB_WINE_TRUST_TOOL=$<TARGET_FILE:trust_test_ca>")
endfunction()
