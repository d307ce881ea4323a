#pragma once
// What a process holds that a leak would grow: open descriptors (handles on Windows) and
// threads. Each system counts them its own way (platform/process_resources_*.cpp); tests
// compare counts taken before and after, never the numbers themselves.

#include <cstddef>

std::size_t openDescriptors();
std::size_t runningThreads();
