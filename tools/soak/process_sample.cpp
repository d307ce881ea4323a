/*
 * Reads a process's resident memory and thread count from /proc/PID/status and counts the entries
 * of /proc/PID/fd to get its open descriptors, returning nothing when either cannot be read.
 * text() renders one sample for the soak's round and summary lines.
 */
#include "process_sample.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrin::soak {

std::string ProcessSample::text() const {
    std::ostringstream out;
    out << "rss " << residentKiB << " KiB, threads " << threads << ", descriptors " << descriptors;
    return out.str();
}

std::optional<ProcessSample> sampleProcess(pid_t pid) {
    const std::filesystem::path folder = "/proc/" + std::to_string(pid);
    std::ifstream status(folder / "status");
    if (!status) return std::nullopt;
    ProcessSample sample;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // The number follows the key, so "VmRSS:   10240 kB" gives 10240; the unit word is left
        // unread.
        if (key == "VmRSS:") fields >> sample.residentKiB;
        if (key == "Threads:") fields >> sample.threads;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder / "fd", error), end; !error && it != end;
         it.increment(error))
        ++sample.descriptors;
    // A status file without a Threads line leaves threads at 0, and a failed walk of fd leaves
    // error set; either way there is no sample.
    if (error || sample.threads == 0) return std::nullopt;
    return sample;
}

}  // namespace tavrin::soak
