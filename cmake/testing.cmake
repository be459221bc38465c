# tb_add_test(name [OWN_MAIN] SOURCES ... LIBS ...): one GoogleTest executable, one ctest entry.
# OWN_MAIN: the sources bring main() (to install fakes before the tests run).
# Under the Windows tree ctest runs it through scripts/wine-run in the tree's own prefix.
function(tb_add_test name)
  cmake_parse_arguments(T "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${TB_TREE}.${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${TB_TREE}.${name} PROPERTIES TIMEOUT 900)
endfunction()

if(WIN32)
  set(TB_TREE win)
  # Every Windows program of this tree runs in the tree's own Wine prefix.
  set(TB_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run ${TB_WINEPREFIX})
else()
  set(TB_TREE host)
endif()
