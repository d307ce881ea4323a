# Every dependency comes from a Debian 12 package; scripts/install-deps lists them. The
# Windows cross build takes its own (cmake/windows/Dependencies.cmake).
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/Dependencies.cmake)
else()
    find_package(Threads REQUIRED)
    find_package(Boost 1.74 REQUIRED COMPONENTS thread system date_time)
    include(${CMAKE_CURRENT_LIST_DIR}/TinyXML.cmake)
endif()
# The device dialog and the runner's window; Qt Test drives the dialog in the tests.
if(TAVRIN_BUILD_GUI)
    include(${CMAKE_CURRENT_LIST_DIR}/Qt.cmake)
endif()
