#pragma once
// A path in the test's temporary folder that no other test process uses: ctest runs the cases
// of one suite as separate processes at the same time, so a fixed file name lets one case read
// what another just wrote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string uniqueTempPath(const std::string& stem, const std::string& extension) {
    return ::testing::TempDir() + stem + "_" + std::to_string(getpid()) + extension;
}
