#!/usr/bin/env bash
# Builds the runner and the device plug-in with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, as the fuzz builds do, and runs an example script with them:
# the sanitizer options must link and load with either compiler.
#   clang_sanitizer_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
dir=$2
example=$src/host/examples/debug_switches
cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DTAVRIN_SANITIZE_ADDRESS=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target tavrin-host device_tavrinforum_simulation
"$dir/bin/tavrin-host" --script "$example.tavrin" | diff -u "$example.expected" -
