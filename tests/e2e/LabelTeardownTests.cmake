# Run by CTest after the client tests' discovery (TEST_INCLUDE_FILES): gives the label
# "teardown" to every discovered test that VARNHOLT_E2E_TEARDOWN_TESTS names, as a suite
# ("TrayTest") or one test ("GameWindowFrame.MinimiseHides…"), parameterised instances
# included. A name that finds no test becomes a failing test of that label, so a renamed or
# removed test cannot drop out of the sanitizer run unnoticed.
#
# Expects: VARNHOLT_E2E_TEARDOWN_TESTS, VARNHOLT_E2E_DISCOVERED (the name of the variable
# that holds the discovered tests' names; unset when the test program is not built).
cmake_policy(VERSION 3.25)
if(NOT DEFINED ${VARNHOLT_E2E_DISCOVERED})
  return()
endif()

set(unmatched ${VARNHOLT_E2E_TEARDOWN_TESTS})
foreach(test IN LISTS ${VARNHOLT_E2E_DISCOVERED})
  # CTest's names of gtest tests: [Instance/]Suite.Test[/parameter].
  if(NOT test MATCHES "^([A-Za-z0-9_]+/)?([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_2}")
  set(single "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
  foreach(wanted IN ITEMS "${suite}" "${single}")
    if(wanted IN_LIST VARNHOLT_E2E_TEARDOWN_TESTS)
      set_tests_properties("${test}" PROPERTIES LABELS "e2e;teardown")
      list(REMOVE_ITEM unmatched "${wanted}")
    endif()
  endforeach()
endforeach()

foreach(wanted IN LISTS unmatched)
  message(WARNING "The teardown test ${wanted} is not among the client's end-to-end tests: renamed or removed? "
                  "Update VARNHOLT_E2E_TEARDOWN_TESTS in tests/e2e/CMakeLists.txt.")
  add_test("teardown_test_missing:${wanted}" /bin/sh -c
           "echo 'no end-to-end test is named ${wanted}; update VARNHOLT_E2E_TEARDOWN_TESTS in tests/e2e/CMakeLists.txt' >&2; exit 1")
  set_tests_properties("teardown_test_missing:${wanted}" PROPERTIES LABELS "e2e;teardown")
endforeach()
