# Fails when two ctest tests share a name or a test lacks exactly one suite label.
#
# ctest keeps every test it is given, but properties set by name land on all tests of that name:
# a unit test and an end-to-end scenario called alike would both carry both labels, so `ctest -L`
# could no longer pick one suite. This reads the list that `ctest -N` prints, whatever made it.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build tree> -P check_test_names.cmake
#   cmake -DTESTS_JSON=<file of ctest --show-only=json-v1 output> -P check_test_names.cmake

cmake_minimum_required(VERSION 3.25)

set(suites unit e2e fuzz soak bench web)

if(DEFINED TESTS_JSON)
  file(READ "${TESTS_JSON}" json)
else()
  execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" -N --show-only=json-v1
                  OUTPUT_VARIABLE json ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest -N failed (${result}): ${error}")
  endif()
endif()

# A missing "tests" array is an error, not an empty list: a check that sees nothing must not pass.
string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest lists no tests")
endif()

set(seen "")
set(problems 0)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON test GET "${json}" tests ${index})
  string(JSON name GET "${test}" name)
  if(name IN_LIST seen)
    message(SEND_ERROR "two tests are named ${name}")
    math(EXPR problems "${problems} + 1")
  endif()
  list(APPEND seen "${name}")

  set(labels "")
  string(JSON propertyCount ERROR_VARIABLE noProperties LENGTH "${test}" properties)
  if(NOT noProperties AND propertyCount GREATER 0)
    math(EXPR lastProperty "${propertyCount} - 1")
    foreach(p RANGE ${lastProperty})
      string(JSON propertyName GET "${test}" properties ${p} name)
      if(propertyName STREQUAL "LABELS")
        string(JSON valueType TYPE "${test}" properties ${p} value)
        if(valueType STREQUAL "ARRAY")
          string(JSON labelCount LENGTH "${test}" properties ${p} value)
          if(labelCount GREATER 0)
            math(EXPR lastLabel "${labelCount} - 1")
            foreach(l RANGE ${lastLabel})
              string(JSON label GET "${test}" properties ${p} value ${l})
              list(APPEND labels "${label}")
            endforeach()
          endif()
        else()
          string(JSON label GET "${test}" properties ${p} value)
          list(APPEND labels "${label}")
        endif()
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES labels)
  set(suiteLabels "")
  foreach(label IN LISTS labels)
    if(label IN_LIST suites)
      list(APPEND suiteLabels "${label}")
    endif()
  endforeach()
  list(LENGTH suiteLabels suiteCount)
  if(NOT suiteCount EQUAL 1)
    list(JOIN suiteLabels ", " shown)
    list(JOIN suites " " allSuites)
    message(SEND_ERROR "${name} has ${suiteCount} suite labels (${shown}); it needs one of: ${allSuites}")
    math(EXPR problems "${problems} + 1")
  endif()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} problems in ${count} tests")
endif()
message(STATUS "${count} tests, each with a name of its own and one suite label")
