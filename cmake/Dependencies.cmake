# Every dependency comes from a Debian 12 package; scripts/install-deps lists them.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread system date_time)
include(${CMAKE_CURRENT_LIST_DIR}/TinyXML.cmake)
# The device dialog and the runner's window; Qt Test drives the dialog in the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)
