#pragma once
// Device configuration files for the runner: one `NAME = VALUE` per line, VALUE in the
// literal syntax (a text may go without quotes), '#' starting a comment outside a string.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tavrin/host/catalogue.h"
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

// The declared type of a configuration variable, or none for a name the host does not know.
using SettingTypes = std::function<std::optional<ValueType>(const std::string& name)>;

// Reads and parses every entry, each value as its setting's type says (see parseValueAs);
// throws ConfigError at the first bad line, InputError when the file cannot be opened or
// read to its end. Names are not checked here: the host knows its variables.
std::vector<ConfigEntry> readConfigFile(const std::string& path,
                                        const SettingTypes& typeOf = SettingTypes());

}  // namespace tavrin::host
