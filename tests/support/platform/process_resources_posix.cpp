#include <filesystem>
#include <thread>

#include "support/process_resources.h"

namespace {

std::size_t entriesOf(const char* directory) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

std::size_t openDescriptors() {
    return entriesOf("/proc/self/fd");
}

// ThreadSanitizer starts a helper thread of its own at the process's first thread
// creation; one throwaway thread first keeps that out of the count.
std::size_t runningThreads() {
    static const bool runtimeThreadsStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)runtimeThreadsStarted;
    return entriesOf("/proc/self/task");
}
