#include "support/system_files.h"

// Linux has them all.
const char* missingSystemFile(const std::string&) {
    return nullptr;
}
