# Compiles through ccache when it is installed: most of a clean clone's build compiles the
# same sources an earlier clone compiled. The cache keys on paths relative to the source
# folder and not on the build folder, so a fresh clone in another folder hits it too.
# The flags the compiler sees stay as they are. -DTAVRIN_CCACHE=OFF compiles directly; a
# launcher given on the command line is kept.
option(TAVRIN_CCACHE "Compile through ccache when it is installed" ON)
find_program(TAVRIN_CCACHE_PROGRAM ccache)
if(TAVRIN_CCACHE AND TAVRIN_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${TAVRIN_CCACHE_PROGRAM})
endif()
