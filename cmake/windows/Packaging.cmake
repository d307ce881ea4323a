# The zip a lab unpacks on Windows: the runner, the host stand-in's DLLs, the device and
# units plug-ins where the runner looks for them, the example scripts with their expected
# output, and README-windows.md. scripts/package --windows builds it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/README-windows.md DESTINATION . COMPONENT Runtime)

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tavrin-${PROJECT_VERSION}-win64)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Unpacks into a folder of its own, named as the zip.
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
