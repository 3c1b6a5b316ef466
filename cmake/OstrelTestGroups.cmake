# Run after a test program is linked (cmake -P): lists its GoogleTest tests and writes CTEST_FILE,
# which registers them with CTest in groups, each group the tests of one suite, at most
# GROUP_SIZE of them, run by one process of the program.
#
#   -D TEST_EXECUTABLE=... -D TEST_WORKING_DIR=... -D CTEST_FILE=... -D GROUP_SIZE=...
#   -D TIMEOUT=... [-D TEST_FILTER=...]
#
# A group's name is its suite's, with "[k/n]" where the suite takes n groups. Until CTest has
# timed a run, a group's cost is its number of tests: the full groups start first and the small
# ones fill in at the end, so that no long group is left to run alone after all others. A group
# whose tests all skipped is a skipped test: the test programs' main (tests/support/TestMain.cpp)
# says so in a line of its own.

set(filter_argument)
if(TEST_FILTER)
    set(filter_argument "--gtest_filter=${TEST_FILTER}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests ${filter_argument}
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# The comments after names ("  # GetParam() = ...") may hold anything, semicolons included.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        set(tests_${key})
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        list(APPEND tests_${key} "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH tests_${key} count)
    if(count EQUAL 0)
        continue()
    endif()
    math(EXPR groups "(${count} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
    math(EXPR last "${groups} - 1")
    foreach(group RANGE ${last})
        math(EXPR first "${group} * ${GROUP_SIZE}")
        list(SUBLIST tests_${key} ${first} ${GROUP_SIZE} members)
        list(LENGTH members size)
        list(JOIN members ":" members_filter)
        set(name "${suite}")
        if(groups GREATER 1)
            math(EXPR number "${group} + 1")
            string(APPEND name " [${number}/${groups}]")
        endif()
        string(APPEND script
            "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${members_filter}]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
            " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT} COST ${size}"
            " SKIP_REGULAR_EXPRESSION [==[\\[ ALL SKIPPED \\]]==])\n")
    endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
