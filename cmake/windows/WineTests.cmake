# The test suites of the Windows build, run under Wine by CTest. Each suite runs as a few
# shards of one program start each, not one start per test: a start of a Windows program
# costs Wine far more than a fork costs Linux. run_wine_suite.sh checks that a shard really
# ran its tests (Wine exits 53 without a word when a DLL is missing, and a crash may exit
# 0) and records what ran and what was skipped for the summary scripts/test prints.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows tests run under wine64, which is not installed "
        "(scripts/install-deps installs it)")
endif()
get_filename_component(wine_folder ${CMAKE_CROSSCOMPILING_EMULATOR} DIRECTORY)
find_program(TAVRIN_WINESERVER NAMES wineserver64 wineserver
    PATHS ${wine_folder} NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# One Wine prefix for the build, made once and kept; its server runs for the whole CTest
# run (the fixture), so that a program's start does not wait for a new server.
set(TAVRIN_WINE_ENVIRONMENT
    WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix
    WINEDEBUG=-all
    # Without a display or the installers for .NET and HTML, a new prefix would ask for them.
    WINEDLLOVERRIDES=mscoree,mshtml=
    DISPLAY=)
set(TAVRIN_WINE_SUMMARY ${PROJECT_BINARY_DIR}/wine-summary)
add_test(NAME wine.start
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh start ${TAVRIN_WINESERVER}
            ${CMAKE_CROSSCOMPILING_EMULATOR} ${TAVRIN_WINE_SUMMARY})
add_test(NAME wine.stop COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh stop ${TAVRIN_WINESERVER})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${TAVRIN_WINE_ENVIRONMENT}"
    TIMEOUT 180)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${TAVRIN_WINE_ENVIRONMENT}"
    TIMEOUT 60)

# How many shards a suite runs as: the suites that wait long on peers and timers get more,
# so that they run side by side.
set(tavrin_wine_shards_device_tests 6)
set(tavrin_wine_shards_net_transport_tests 3)
set(tavrin_wine_shards_net_session_tests 3)
set(tavrin_wine_shards_host_runner_tests 4)

# What Wine does otherwise than Windows: these tests are left out under Wine, each with
# the reason, which the stage's summary prints beside the skips. A peer's reset (RST) that
# arrives while no receive is pending reads as an end of stream under Wine (a reset during
# a receive is reported, and the takeovers that rest on that pass); Windows reports
# WSAECONNRESET to the next receive, which Asio gives as connection_reset, as on Linux.
set(tavrin_wine_left_out_net_transport_tests
    "ServerTest.ANewConnectionFromTheSameAddressWithinTheWaitTakesTheSessionOver"
    "ServerTest.AConnectionFromAnotherAddressGetsANewSessionInsteadOfTakingOver"
    "ServerTest.ClosingEndsEverySessionAtOnceAndJoinsEveryThread"
    "ServerTest.AfterTheWaitALostSessionEndsAndANewConnectionGetsANewSession")
set(tavrin_wine_left_out_reason_net_transport_tests
    "under Wine a reset that comes while no receive is pending reads as a graceful end")

# tavrin_wine_suite(<test target>): registers the suite's shards.
function(tavrin_wine_suite target)
    set(shards 1)
    if(DEFINED tavrin_wine_shards_${target})
        set(shards ${tavrin_wine_shards_${target}})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        set(test ${target}.shard${shard})
        set(open "")
        if(DEFINED tavrin_wine_left_out_${target})
            list(JOIN tavrin_wine_left_out_${target} ":" open)
        endif()
        add_test(NAME ${test}
            COMMAND ${PROJECT_SOURCE_DIR}/cmake/windows/run_wine_suite.sh
                    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>
                    ${TAVRIN_WINE_SUMMARY}/${test} "${open}"
                    "${tavrin_wine_left_out_reason_${target}}")
        set_tests_properties(${test} PROPERTIES
            FIXTURES_REQUIRED wine TIMEOUT 600 LABELS wine
            ENVIRONMENT "${TAVRIN_WINE_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()
