#pragma once
// The fuzz targets' own assertion: a property that fails is a finding, so it stops the run
// as a crash does, naming what failed, and libFuzzer keeps the input that caused it.

#include <cstdio>
#include <cstdlib>

inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
