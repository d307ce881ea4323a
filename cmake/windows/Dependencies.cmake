# The dependencies of the Windows build, for the target: Boost's headers as the build
# machine has them (only the boost/ folder, never the rest of its /usr/include), and the
# two libraries with compiled parts, Boost.Thread and TinyXML, built here as static
# libraries from Debian's sources (scripts/windows-sources fetches them). Static, so that
# a lab drops the plug-in DLLs into a host's folder without further DLLs of ours.
set(TAVRIN_WINDOWS_SOURCES "" CACHE PATH "Folder scripts/windows-sources prints")
if(NOT EXISTS "${TAVRIN_WINDOWS_SOURCES}/.complete")
    message(FATAL_ERROR "TAVRIN_WINDOWS_SOURCES must name the folder scripts/windows-sources "
        "prints (got '${TAVRIN_WINDOWS_SOURCES}'); scripts/build-windows passes it")
endif()

find_package(Threads REQUIRED)

set(boost_headers ${PROJECT_BINARY_DIR}/boost-headers)
file(MAKE_DIRECTORY ${boost_headers})
file(CREATE_LINK /usr/include/boost ${boost_headers}/boost SYMBOLIC)
add_library(tavrin_boost_headers INTERFACE)
target_include_directories(tavrin_boost_headers SYSTEM INTERFACE ${boost_headers})
target_compile_definitions(tavrin_boost_headers INTERFACE
    _WIN32_WINNT=0x0A00          # Windows 10: what Asio may assume of the sockets
    WIN32_LEAN_AND_MEAN NOMINMAX # keep <windows.h> from defining min, max and the rest
    BOOST_ALL_NO_LIB             # no MSVC auto-linking pragmas
    BOOST_THREAD_USE_LIB)
target_link_libraries(tavrin_boost_headers INTERFACE ws2_32 mswsock)
add_library(Boost::headers ALIAS tavrin_boost_headers)
# Boost.System and Boost.DateTime are header-only for what the code uses.
add_library(Boost::system ALIAS tavrin_boost_headers)
add_library(Boost::date_time ALIAS tavrin_boost_headers)

set(thread_sources ${TAVRIN_WINDOWS_SOURCES}/boost/libs/thread/src)
add_library(tavrin_boost_thread STATIC
    ${thread_sources}/win32/thread.cpp
    ${thread_sources}/win32/tss_dll.cpp
    ${thread_sources}/win32/tss_pe.cpp
    ${thread_sources}/win32/thread_primitives.cpp
    ${thread_sources}/future.cpp)
target_compile_definitions(tavrin_boost_thread PRIVATE BOOST_THREAD_BUILD_LIB)
target_compile_options(tavrin_boost_thread PRIVATE -w)  # not our code: its warnings are not ours to mend
target_link_libraries(tavrin_boost_thread PUBLIC tavrin_boost_headers)
add_library(Boost::thread ALIAS tavrin_boost_thread)

set(tinyxml_sources ${TAVRIN_WINDOWS_SOURCES}/tinyxml)
add_library(tavrin_tinyxml STATIC
    ${tinyxml_sources}/tinyxml.cpp ${tinyxml_sources}/tinystr.cpp
    ${tinyxml_sources}/tinyxmlerror.cpp ${tinyxml_sources}/tinyxmlparser.cpp)
target_include_directories(tavrin_tinyxml SYSTEM PUBLIC ${tinyxml_sources})
# Debian builds TinyXML with its std::string interface; the code relies on it.
target_compile_definitions(tavrin_tinyxml PUBLIC TIXML_USE_STL)
target_compile_options(tavrin_tinyxml PRIVATE -w)
add_library(TinyXML::TinyXML ALIAS tavrin_tinyxml)

# The compiler's own runtime (libgcc, libstdc++, winpthreads) goes into every program and
# DLL, so that nothing but Windows' own DLLs must lie beside them. A DLL that marks no
# export exports all its symbols (the host stand-in's do): those of the static libraries
# in it stay out, or two DLLs would each offer the runtime.
add_link_options(-static -Wl,--exclude-libs,ALL)
