# The Debian package a lab installs: the plug-ins, the runner, the tools, the examples
# and the documentation, i.e. the "Runtime" component. scripts/package builds it.
set(TAVRIN_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)
install(FILES README.md DESTINATION ${TAVRIN_DOC_INSTALL_DIR} COMPONENT Runtime)
install(DIRECTORY docs/ DESTINATION ${TAVRIN_DOC_INSTALL_DIR}/docs COMPONENT Runtime)
install(FILES tools/observer/README.md DESTINATION ${TAVRIN_DOC_INSTALL_DIR}/observer COMPONENT Runtime)
install(FILES tools/terminal/README.md DESTINATION ${TAVRIN_DOC_INSTALL_DIR}/terminal COMPONENT Runtime)
include(${CMAKE_CURRENT_LIST_DIR}/package/DebianFiles.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package/ManualPages.cmake)

# Packing takes what is built: scripts/package builds first, and the package test packs
# a tree the test command has built, without starting a build of its own in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VELK GmbH <support@velk.example>")
# Debian shows the summary beside the package name: at most 80 characters, not repeating
# the name.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "plug-ins that drive a Tavrin Dader robot, with a host runner and tools")
# Lines as Debian shows them, each within 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "The device, units and GUI plug-ins that drive a Tavrin Dader robot from a host
program, with tavrin-host (a stand-in host that loads them), tavrin-observer (a
simulated camera observer), tavrin-terminal (a command terminal), tavrin-demo
and tavrin-soak, the example scripts and the documentation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# dpkg-shlibdeps names the Debian libraries the programs and plug-ins load; the host
# stand-in's own libraries come with the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The runner's window and its pictures draw text.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)

include(CPack)
