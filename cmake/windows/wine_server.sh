#!/usr/bin/env bash
# The Wine server of a CTest run of the Windows suites:
#   wine_server.sh start WINESERVER WINE64 SUMMARY_DIR   makes the prefix once, keeps a server
#   wine_server.sh stop WINESERVER                       ends the server and its programs
# WINEPREFIX and the rest of Wine's environment come from CTest.
# Wine's server and the services it starts keep the output handles of the program that
# started them: started from here with the test's output, they would keep CTest waiting
# for its end. So they get a log file instead.
set -euo pipefail
case $1 in
start)
    rm -rf "$4"
    mkdir -p "$4"
    log=$4/wine.log
    "$2" -k >>"$log" 2>&1 || true  # a server an interrupted run left behind
    "$3" wineboot --init </dev/null >>"$log" 2>&1  # makes the prefix the first time
    "$2" -w  # until wineboot's server is gone with its services
    # Persistent: stays until told to stop, however long between programs; its services
    # start now, so that no test's output is held by them.
    "$2" -p </dev/null >>"$log" 2>&1
    "$3" wineboot </dev/null >>"$log" 2>&1
    ;;
stop)
    "$2" -k || true  # none running is fine
    ;;
esac
