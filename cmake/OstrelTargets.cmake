# ostrel_group_library(<name> [DEPS ...]): one static library from every source below the
# current folder. Globbing keeps parallel work on one group from colliding in its list.
function(ostrel_group_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources)
        return()
    endif()
    # A group that has no code yet has no target; leave it out rather than link a missing file.
    set(deps)
    foreach(dep ${ARG_DEPS})
        if(TARGET ${dep} OR NOT dep MATCHES "^(ostrel_|mediaostrel_)")
            list(APPEND deps ${dep})
        endif()
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${deps} PRIVATE ostrel_warnings)
    # Every group reaches QtCore through its dependencies; the window's groups use QtWidgets.
    if(Qt5::Widgets IN_LIST deps)
        ostrel_precompile_headers(${name} WIDGETS)
    else()
        ostrel_precompile_headers(${name} CORE)
    endif()
endfunction()

# ostrel_test_suite(<name> [OWN_APPLICATION] [DEPS ...] [RUN_ELSEWHERE pattern...]): one GoogleTest
# executable from every *.cpp below the current folder, each test registered with CTest on its own
# so ctest -j runs them in parallel. OWN_APPLICATION: main makes no QApplication, the tests make
# their own. RUN_ELSEWHERE: GoogleTest patterns of the tests that are not registered one by one,
# because the folder registers them where they can run (in an X server, on a session bus) or
# another test starts them as its helper process; here they would only skip.
#
# In a sanitized build a test program takes a second or two to start and to check for leaks at its
# end, longer than most of its tests: there the tests go to CTest in groups instead, each group at
# most OSTREL_TEST_GROUP_SIZE tests of one suite, run by one process (cmake/OstrelTestGroups.cmake).
# The tests do not depend on their order or on a process of their own; those that own the
# application object (OWN_APPLICATION) still go one by one.
set(OSTREL_TEST_GROUP_SIZE 8)
function(ostrel_test_suite name)
    cmake_parse_arguments(ARG "OWN_APPLICATION" "" "DEPS;RUN_ELSEWHERE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    set(support ostrel_test_support)
    if(ARG_OWN_APPLICATION)
        set(support ostrel_test_support_own_application)
    endif()
    target_link_libraries(${name} PRIVATE ${support} ${ARG_DEPS} ostrel_warnings)
    ostrel_sanitizer_defaults_for(${name})
    ostrel_precompile_test_headers(${name})
    set(elsewhere)
    if(ARG_RUN_ELSEWHERE)
        list(JOIN ARG_RUN_ELSEWHERE ":" elsewhere)
        set(elsewhere "-${elsewhere}")
    endif()
    if(MEDIAOSTREL_SANITIZE AND NOT ARG_OWN_APPLICATION)
        set(groups_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake)
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}>
                -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${groups_file}
                -D GROUP_SIZE=${OSTREL_TEST_GROUP_SIZE} -D TIMEOUT=600 "-D TEST_FILTER=${elsewhere}"
                -P ${PROJECT_SOURCE_DIR}/cmake/OstrelTestGroups.cmake
            VERBATIM)
        # Until the program is built there are no groups: a stand-in says so, as the one test
        # discovery adds does.
        set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups_include.cmake)
        file(WRITE ${include_file}
            "if(EXISTS \"${groups_file}\")\n"
            "    include(\"${groups_file}\")\n"
            "else()\n"
            "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
        return()
    endif()
    set(filter)
    if(elsewhere)
        set(filter TEST_FILTER "${elsewhere}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60 ${filter}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
