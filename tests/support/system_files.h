#pragma once
// Files the system itself provides that some tests use for the odd way they behave: one
// that opens but cannot be read (/proc/self/mem), one that takes no writes (/dev/full).

#include <string>

// Why `path`, when it is such a file, does not exist on this system; null when it does, or
// when `path` is no such file.
const char* missingSystemFile(const std::string& path);
