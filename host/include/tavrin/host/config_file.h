#pragma once
// Device configuration files for the runner: one `NAME = VALUE` per line, VALUE in the
// literal syntax, '#' starting a comment outside a string.

#include <string>
#include <vector>

#include "tavrin/host/input_file.h"
#include "tavrin/host/literal.h"

namespace tavrin::host {

struct ConfigEntry {
    std::string name;
    Variant value;
    int line;
};

// Message reads "FILE:LINE: what is wrong".
struct ConfigError : InputError {
    using InputError::InputError;
};

// Reads and parses every entry; throws ConfigError at the first bad line, InputError when
// the file cannot be opened or read to its end. Names are not checked here: the host
// knows its variables.
std::vector<ConfigEntry> readConfigFile(const std::string& path);

}  // namespace tavrin::host
