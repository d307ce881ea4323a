/*
 * Says why /proc and /dev files are absent on Windows, and gives null for other paths.
 */
#include "support/system_files.h"

const char* missingSystemFile(const std::string& path) {
    if (path.rfind("/proc/", 0) == 0)
        return "Windows has no /proc: no file that opens but cannot be read";
    if (path.rfind("/dev/", 0) == 0) return "Windows has no /dev: no device that takes no writes";
    return nullptr;
}
