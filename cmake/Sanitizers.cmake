# MEDIAOSTREL_SANITIZE=ON instruments every target of this build - the program, its tests and the
# fuzzing harness - with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer. It is
# meant for a build folder of its own (scripts/test --sanitize, what CI runs, uses build-asan).
# FFmpeg, Qt and the other Debian libraries stay uninstrumented, so only our own code is checked.
option(MEDIAOSTREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(MEDIAOSTREL_SANITIZE AND MEDIAOSTREL_BUILD_BENCH)
    # Instrumented code runs several times slower: its figures would say nothing about the program.
    message(FATAL_ERROR "The benchmarks measure the plain program: build them in a folder without "
        "MEDIAOSTREL_SANITIZE (bench/run-transcode-bench uses build-bench).")
endif()

if(MEDIAOSTREL_SANITIZE)
    set(ostrel_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer
        # Any undefined behaviour ends the process, so that a test or a fuzz run fails on it.
        -fno-sanitize-recover=undefined
        # GCC's flow analysis sees uninitialised values in instrumented std::variant and
        # std::optional code that the plain build compiles without a word; the plain build keeps
        # the warning.
        -Wno-maybe-uninitialized)
    add_compile_options(${ostrel_sanitize_flags}
        # Line tables are all that the sanitizers' reports need; full debug information of
        # instrumented Qt and GoogleTest code doubles the compile time.
        -g1)
    add_link_options(-fsanitize=address,undefined)
    # Each check of UBSan keeps a pointer to its place in the source: a test program holds millions
    # of them. Position-independent, the loader would relocate every one at each start, a second
    # of each of the hundreds of test processes; at a fixed address the linker resolves them.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)

    # The sanitizers' default options and the leak suppressions are compiled into each program, so
    # a test binary behaves the same under ctest, at test discovery and when started by hand; the
    # usual *SAN_OPTIONS variables still override them.
    set(OSTREL_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OSTREL_LSAN_SUPPRESSIONS})
    file(READ ${OSTREL_LSAN_SUPPRESSIONS} OSTREL_LSAN_SUPPRESSIONS_TEXT)
    # A raw string keeps the file's lines as they are.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizers/SanitizerDefaults.cpp.in
        ${CMAKE_BINARY_DIR}/sanitizers/SanitizerDefaults.cpp @ONLY)
    add_library(ostrel_sanitizer_defaults OBJECT ${CMAKE_BINARY_DIR}/sanitizers/SanitizerDefaults.cpp)
endif()

# ostrel_sanitizer_defaults_for(<executable>): links the defaults above into a program of a
# sanitized build; does nothing otherwise.
function(ostrel_sanitizer_defaults_for target)
    if(TARGET ostrel_sanitizer_defaults)
        target_link_libraries(${target} PRIVATE ostrel_sanitizer_defaults)
    endif()
endfunction()

# ostrel_sanitized_quick_compile(): in a sanitized build, compiles the targets of the calling folder
# without optimisation. Instrumented code takes twice as long to optimise as plain code; the tests
# and the window spend their time in FFmpeg and Qt, which stay optimised, while the conversion core
# under platform/ keeps the optimisation that its timing-sensitive tests and the fuzz round need.
macro(ostrel_sanitized_quick_compile)
    if(MEDIAOSTREL_SANITIZE)
        add_compile_options(-O0)
    endif()
endmacro()
