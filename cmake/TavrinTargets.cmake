# The plug-ins and the libraries they are made of are standard C++17 without compiler
# extensions, so that a host's own compiler builds them too: what -Wpedantic warns of is an
# error.
set(TAVRIN_STRICT_OPTIONS -pedantic-errors)

# tavrin_library(NAME <target> ALIAS <alias> [SHARED] SOURCES ... LINKS ...)
# A library of one subsystem: public headers in <folder>/include, exported as tavrin::<alias>.
function(tavrin_library)
    cmake_parse_arguments(ARG "SHARED" "NAME;ALIAS" "SOURCES;LINKS" ${ARGN})
    if(ARG_SHARED)
        add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
    else()
        add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    endif()
    add_library(tavrin::${ARG_ALIAS} ALIAS ${ARG_NAME})
    set_target_properties(${ARG_NAME} PROPERTIES EXPORT_NAME ${ARG_ALIAS})
    target_include_directories(${ARG_NAME} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS})
    target_compile_options(${ARG_NAME} PRIVATE ${TAVRIN_STRICT_OPTIONS})
    if(ARG_SHARED)
        target_link_options(${ARG_NAME} PRIVATE ${TAVRIN_LINK_NO_UNDEFINED})
        # Installed side by side: each finds the others in its own folder.
        set_target_properties(${ARG_NAME} PROPERTIES INSTALL_RPATH "$ORIGIN")
        # On Windows a host's libraries are named without the "lib" of the Unix custom.
        if(WIN32)
            set_target_properties(${ARG_NAME} PROPERTIES PREFIX "" IMPORT_PREFIX "")
        endif()
    endif()
    # A Windows DLL is a runtime file: beside the programs, where Windows looks for it.
    install(TARGETS ${ARG_NAME} EXPORT TavrinTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
        LIBRARY DESTINATION ${TAVRIN_LIBRARY_INSTALL_DIR} COMPONENT Runtime
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
        install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    endif()
endfunction()

# tavrin_plugin(<target> SOURCES ... LINKS ...)
# A host plug-in: a module with no "lib" prefix, only its entry symbols visible,
# placed where the runner looks for plug-ins in both the build and the install tree.
function(tavrin_plugin NAME)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${NAME} MODULE ${ARG_SOURCES})
    target_link_libraries(${NAME} PRIVATE ${ARG_LINKS})
    target_compile_options(${NAME} PRIVATE ${TAVRIN_STRICT_OPTIONS})
    file(RELATIVE_PATH build_libraries ${TAVRIN_PLUGIN_OUTPUT_DIRECTORY} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
    file(RELATIVE_PATH installed_libraries /${TAVRIN_PLUGIN_INSTALL_DIR} /${TAVRIN_LIBRARY_INSTALL_DIR})
    set_target_properties(${NAME} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${TAVRIN_PLUGIN_OUTPUT_DIRECTORY}
        BUILD_RPATH "$ORIGIN/${build_libraries}"
        INSTALL_RPATH "$ORIGIN/${installed_libraries}")
    target_link_options(${NAME} PRIVATE ${TAVRIN_LINK_NO_UNDEFINED})
    install(TARGETS ${NAME} LIBRARY DESTINATION ${TAVRIN_PLUGIN_INSTALL_DIR} COMPONENT Runtime)
endfunction()

# tavrin_test(<target> SOURCES ... LINKS ...): a GoogleTest binary registered with CTest,
# with the shared test helpers ("support/...", tests/support).
function(tavrin_test NAME)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${NAME} ${ARG_SOURCES})
    target_link_libraries(${NAME} PRIVATE ${ARG_LINKS} tavrin_test_support GTest::gmock
        GTest::gtest_main)
    if(WIN32)
        tavrin_wine_suite(${NAME})
    else()
        gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()
