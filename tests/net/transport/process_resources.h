#pragma once
// What a process holds that a leak would grow: open file descriptors and threads.

#include <cstddef>
#include <filesystem>

inline std::size_t entriesOf(const char* directory) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++count;
    }
    return count;
}
inline std::size_t openDescriptors() {
    return entriesOf("/proc/self/fd");
}
inline std::size_t runningThreads() {
    return entriesOf("/proc/self/task");
}
