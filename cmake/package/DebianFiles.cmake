# The files Debian asks of every package beside its contents: the copyright, the history
# (a native package's changelog.gz) and the lintian overrides, each with its reason.
set(TAVRIN_PACKAGE_FILES ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${TAVRIN_PACKAGE_FILES}/copyright DESTINATION ${TAVRIN_DOC_INSTALL_DIR} COMPONENT Runtime)

# Compressed at build time without a name or a time stamp, so that two builds give the
# same bytes.
set(TAVRIN_CHANGELOG ${PROJECT_BINARY_DIR}/package/changelog)
configure_file(${TAVRIN_PACKAGE_FILES}/changelog ${TAVRIN_CHANGELOG} COPYONLY)
add_custom_command(OUTPUT ${TAVRIN_CHANGELOG}.gz
    COMMAND gzip -9nkf ${TAVRIN_CHANGELOG}
    DEPENDS ${TAVRIN_CHANGELOG}
    VERBATIM)
add_custom_target(tavrin_changelog ALL DEPENDS ${TAVRIN_CHANGELOG}.gz)
install(FILES ${TAVRIN_CHANGELOG}.gz DESTINATION ${TAVRIN_DOC_INSTALL_DIR} COMPONENT Runtime)

install(FILES ${TAVRIN_PACKAGE_FILES}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tavrin COMPONENT Runtime)
