#!/usr/bin/env bash
# The zip as a lab gets it: packed from this build, unpacked into a fresh folder and run
# under a fresh Wine prefix with nothing of the build on the path; its runner answers
# --version and runs each example script to its expected output.
#   zip_test.sh BUILD_DIR WINE64 WINESERVER
set -euo pipefail
build=$1
wine=$2
wineserver=$3
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
zip=$(ls "$work"/pack/tavrin-*-win64.zip)
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
unzip -q "$zip" -d "$work/unpacked"
top=$(ls -d "$work"/unpacked/tavrin-*-win64)
for file in bin/tavrin-host.exe bin/hostsim.dll bin/velk_core.dll README-windows.md \
    lib/tavrin/plugins/device_tavrinforum_simulation.dll \
    lib/tavrin/plugins/unit_tavrinforum_simulation.dll; do
    [ -f "$top/$file" ] || fail "the zip lacks $file"
done
[ -z "$(find "$top" -name '*.a' -o -name '*.h' -o -name '*_tests.exe')" ] ||
    fail "the zip holds files for building or testing"

"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1
cd "$top"
version=$("$wine" bin/tavrin-host.exe --version | tr -d '\r')
[[ $version == "tavrin-host "* ]] || fail "--version answered \"$version\""
echo "$version"
count=0
for script in share/tavrin/examples/*.tavrin; do
    "$wine" bin/tavrin-host.exe --script "$script" | tr -d '\r' >"$work/out.txt" ||
        fail "$script ended with status $?"
    diff -u "${script%.tavrin}.expected" "$work/out.txt" || fail "$script: unexpected output"
    count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "the zip holds no example script"
echo "$count example scripts ran to their expected output under a fresh Wine prefix"
