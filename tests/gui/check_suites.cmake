# Fails when the GUI test program holds a suite that no CTest entry runs: the entries are made per
# suite from the TEST/TEST_F lines of the sources, and a test written another way would be missed.
# cmake -DPROGRAM=<ai_gui_tests> -DSUITES=<suite>,<suite>,... -P check_suites.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" known "${SUITES}")
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc})")
endif()
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." found "${listing}")
set(missing "")
foreach(entry ${found})
  string(REGEX REPLACE "[\n.]" "" suite "${entry}")
  if(NOT suite IN_LIST known)
    list(APPEND missing ${suite})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "GUI test suites that no CTest entry runs: ${missing} "
                      "(write their tests as TEST_F(Suite, Name) at the start of a line)")
endif()
list(LENGTH found count)
message(STATUS "${count} GUI test suites, each run by a CTest entry")
