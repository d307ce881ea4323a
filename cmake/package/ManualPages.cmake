# Manual pages made from the programs' own --help and --version, so that they cannot say
# other than the programs do. help2man runs each program once it is built, through
# manual-help.sh; the pages go gzipped into the Runtime component.

# A sanitizer build is never packed, and its programs would run here without the
# sanitizer settings the tests give them.
if(TAVRIN_SANITIZE_ADDRESS OR TAVRIN_SANITIZE_THREAD)
    return()
endif()
find_program(TAVRIN_HELP2MAN help2man)
if(NOT TAVRIN_HELP2MAN)
    message(WARNING "help2man is missing (scripts/install-deps installs it): the package "
                    "will carry no manual pages")
    return()
endif()

set(TAVRIN_MANUAL_DIR ${PROJECT_BINARY_DIR}/man)
set(TAVRIN_MANUAL_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/manual.h2m)
set(TAVRIN_MANUAL_HELP ${CMAKE_CURRENT_LIST_DIR}/manual-help.sh)
set(TAVRIN_MANUAL_PAGES)

# tavrin_manual_page(<program target> <what the program does, for the NAME section>)
function(tavrin_manual_page program summary)
    set(page ${TAVRIN_MANUAL_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E env TAVRIN_MANUAL_PROGRAM=$<TARGET_FILE:${program}>
                ${TAVRIN_HELP2MAN} --no-info --section=1 --name=${summary}
                --include=${TAVRIN_MANUAL_INCLUDE} --output=${page} ${TAVRIN_MANUAL_HELP}
        COMMAND gzip -9nf ${page}
        DEPENDS ${program} ${TAVRIN_MANUAL_INCLUDE} ${TAVRIN_MANUAL_HELP}
        COMMENT "Writing the manual page of ${program}"
        VERBATIM)
    set(TAVRIN_MANUAL_PAGES ${TAVRIN_MANUAL_PAGES} ${page}.gz PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${TAVRIN_MANUAL_DIR})
tavrin_manual_page(tavrin-host "run the Tavrin Dader device and units plug-ins from a script or a window")
tavrin_manual_page(tavrin-observer "simulated camera observer for Tavrin Dader robots")
tavrin_manual_page(tavrin-terminal "command terminal for the Tavrin Dader device")
tavrin_manual_page(tavrin-demo "run the observer, the host runner and a terminal through a whole job")
tavrin_manual_page(tavrin-soak "run the demo's programs under steady load and watch for growth")

add_custom_target(tavrin_manual_pages ALL DEPENDS ${TAVRIN_MANUAL_PAGES})
install(FILES ${TAVRIN_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
