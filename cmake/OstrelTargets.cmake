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
endfunction()

# ostrel_test_suite(<name> [OWN_APPLICATION] [DEPS ...] [RUN_ELSEWHERE pattern...]): one GoogleTest
# executable from every *.cpp below the current folder, each test registered with CTest on its own
# so ctest -j runs them in parallel. OWN_APPLICATION: main makes no QApplication, the tests make
# their own. RUN_ELSEWHERE: GoogleTest patterns of the tests that are not registered one by one,
# because the folder registers them where they can run (in an X server, on a session bus) or
# another test starts them as its helper process; here they would only skip.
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
    set(filter)
    if(ARG_RUN_ELSEWHERE)
        list(JOIN ARG_RUN_ELSEWHERE ":" elsewhere)
        set(filter TEST_FILTER "-${elsewhere}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60 ${filter}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
