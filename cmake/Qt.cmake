# The Qt the device dialog, the runner's window and their tests build against:
# -DTAVRIN_QT=6 (the default) or -DTAVRIN_QT=5 for Debian's Qt 5.15. Both provide the
# versionless targets Qt::Widgets and Qt::Test, which is all the rest of the build names.
set(TAVRIN_QT 6 CACHE STRING "Qt major version for the dialog and its tests: 5 or 6")
set_property(CACHE TAVRIN_QT PROPERTY STRINGS 5 6)
# The oldest release of each that the dialog's code is built and tested with.
set(tavrin_qt_minimum_5 5.15)
set(tavrin_qt_minimum_6 6.4)
if(NOT DEFINED tavrin_qt_minimum_${TAVRIN_QT})
    message(FATAL_ERROR
        "TAVRIN_QT is \"${TAVRIN_QT}\", but the dialog builds against Qt 5 or Qt 6 only: "
        "configure with -DTAVRIN_QT=5 or -DTAVRIN_QT=6 (the default).")
endif()
find_package(Qt${TAVRIN_QT} ${tavrin_qt_minimum_${TAVRIN_QT}} REQUIRED COMPONENTS Widgets Test)
