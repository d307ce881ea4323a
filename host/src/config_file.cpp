/*
 * Reads a settings file into NAME = VALUE entries, each tagged with its line number. An unquoted
 * '#' starts a comment, surrounding blanks are trimmed, and blank lines are skipped. A value is
 * parsed as the type typeOf gives for its name, or as a free literal when typeOf is empty or knows
 * no type.
 */
#include "tavrin/host/config_file.h"

namespace tavrin::host {

namespace {

// The line without its comment; a '#' inside a string literal is kept.
std::string withoutComment(const std::string& line) {
    // A backslash inside a string skips the next character, so an escaped quote does not end the
    // string and a later '#' in it stays part of the value.
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString && c == '\\') {
            ++i;
        } else if (c == '"') {
            inString = !inString;
        } else if (c == '#' && !inString) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<ConfigEntry> readConfigFile(const std::string& path, const SettingTypes& typeOf) {
    constexpr const char* what = "the configuration file";
    std::ifstream file = openInput(path, what);

    std::vector<ConfigEntry> entries;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string content = trimmed(withoutComment(line));
        if (content.empty()) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const auto equals = content.find('=');
        if (equals == std::string::npos) throw ConfigError(where + "expected NAME = VALUE");
        const std::string name = trimmed(content.substr(0, equals));
        if (name.empty()) throw ConfigError(where + "missing variable name before '='");
        const std::string text = trimmed(content.substr(equals + 1));
        // An empty typeOf callback is allowed and means every value is read as a free literal.
        const std::optional<ValueType> type = typeOf ? typeOf(name) : std::nullopt;
        try {
            entries.push_back(
                {name, type ? parseValueAs(text, *type) : parseLiteral(text), number});
        } catch (const LiteralError& e) {
            throw ConfigError(where + "bad value for " + name + ": " + e.what());
        }
    }
    // Only a hard read failure is an error here, since getline stopping at end of file is the
    // normal way out of the loop.
    requireReadToEnd(file, path, what);
    return entries;
}

}  // namespace tavrin::host
