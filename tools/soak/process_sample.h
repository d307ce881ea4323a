#pragma once
// What a running process holds, as /proc shows it: resident memory, threads and open
// descriptors. A soak takes one now and then and looks for growth.

#include <sys/types.h>

#include <optional>
#include <string>

namespace tavrin::soak {

struct ProcessSample {
    long residentKiB = 0;
    int threads = 0;
    int descriptors = 0;

    std::string text() const;
};

// None when the process is gone or /proc cannot be read.
std::optional<ProcessSample> sampleProcess(pid_t pid);

}  // namespace tavrin::soak
