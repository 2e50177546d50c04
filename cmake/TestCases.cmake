# Read by ctest when it starts (a test include file, see velk_test CASES):
# registers every test case of `program` (listed with `cmake -E env`) as a ctest test `prefix<suite>.<case>`
# that runs that case alone, with `environment`, `timeout` and a cost in
# seconds: that of the first `case_costs` entry ("regex=seconds") matching the
# case's name, else `default_cost`.
if(NOT EXISTS "${program}")
  # Not built: one test that fails, so that nothing passes unseen.
  add_test("${prefix}NOT_BUILT" "${program}")
  return()
endif()
execute_process(COMMAND "${cmake}" -E env ${environment} "${program}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  add_test("${prefix}NOT_LISTED" "${program}" --gtest_list_tests)
  return()
endif()
# "Suite." lines, each followed by its "  Case" lines (a parameterised
# case with "  # GetParam() = ..." after its name).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*\\.)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(case "${suite}${CMAKE_MATCH_1}")
    set(cost ${default_cost})
    foreach(entry IN LISTS case_costs)
      if(entry MATCHES "^(.*)=([0-9]+)$")
        set(seconds ${CMAKE_MATCH_2})
        if(case MATCHES "${CMAKE_MATCH_1}")
          set(cost ${seconds})
          break()
        endif()
      endif()
    endforeach()
    add_test("${prefix}${case}" "${program}" "--gtest_filter=${case}")
    set_tests_properties("${prefix}${case}" PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} COST ${cost})
  endif()
endforeach()
