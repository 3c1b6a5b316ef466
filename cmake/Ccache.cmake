# ccache keyed on paths relative to the clone, so a fresh clone reuses the cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(ostrel_ccache_env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1)
    if(MEDIAOSTREL_PRECOMPILED_HEADERS)
        # Without these, ccache hands every file built with a precompiled header to the compiler
        # uncached.
        list(APPEND ostrel_ccache_env CCACHE_SLOPPINESS=pch_defines,time_macros)
    endif()
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${ostrel_ccache_env} ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
