/*
 * Splits a command's argument text into words and turns them into checked values. Every parse
 * failure becomes a CommandError, so the runner reports it as one error line. nextWord consumes
 * the front of `rest`, and the other readers build on it: requireWord for a word that must be
 * there, requireEnd once all words are read, and the parse functions for a word's meaning.
 */
#include "script_arguments.h"

#include "tavrin/host/literal.h"

namespace tavrin::host {

std::string nextWord(std::string& rest) {
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) {
        rest.clear();
        return std::string();
    }
    const auto end = rest.find_first_of(" \t", start);
    std::string word =
        rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // After a word, rest starts at the next non-blank or is empty: "  get input x" yields "get"
    // and leaves "input x". Blanks after the last word are dropped too, so requireEnd then passes.
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    const auto tail = rest.find_first_not_of(" \t");
    rest = tail == std::string::npos ? std::string() : rest.substr(tail);
    return word;
}

std::string requireWord(std::string& rest, const char* what) {
    std::string word = nextWord(rest);
    if (word.empty()) throw CommandError(std::string("missing ") + what);
    return word;
}

void requireEnd(const std::string& rest) {
    if (!rest.empty()) throw CommandError("unexpected \"" + rest + "\"");
}

VariableKind parseKind(const std::string& word) {
    if (word == "config") return VariableKind::Config;
    if (word == "input") return VariableKind::Input;
    if (word == "output") return VariableKind::Output;
    if (word == "state") return VariableKind::State;
    throw CommandError("unknown variable kind \"" + word + "\" (config, input, output or state)");
}

// long long: long has 32 bits on Windows, too few for a week in milliseconds.
long long parseCount(const std::string& word, const char* what) {
    std::size_t used = 0;
    long long value = -1;
    try {
        // stoll failures are swallowed; value stays -1 and the check below reports them as "bad
        // WHAT".
        value = std::stoll(word, &used);
    } catch (const std::exception&) {
    }
    // used catches trailing characters: "12ms" stops after 2 of its 4 characters. value < 0
    // rejects negative numbers.
    if (word.empty() || used != word.size() || value < 0)
        throw CommandError(std::string("bad ") + what + " \"" + word + "\"");
    return value;
}

namespace {
// The upper bound that parseDuration enforces: seven days in milliseconds.
constexpr long long kLongestDurationMs = 7LL * 24 * 60 * 60 * 1000;
}  // namespace

std::chrono::milliseconds parseDuration(const std::string& word, const char* what) {
    const long long ms = parseCount(word, what);
    if (ms > kLongestDurationMs)
        throw CommandError(std::string(what) + " " + word + " ms is longer than a week (" +
                           std::to_string(kLongestDurationMs) + " ms)");
    return std::chrono::milliseconds(ms);
}

Variant parseValue(const std::string& text) {
    try {
        return parseLiteral(text);
    } catch (const LiteralError& e) {
        // Only the literal parser's message is kept, so a bad value shows as "error: MESSAGE" like
        // any other command error.
        throw CommandError(e.what());
    }
}

Variant parseValue(const std::string& text, ValueType type) {
    try {
        return parseValueAs(text, type);
    } catch (const LiteralError& e) {
        throw CommandError(e.what());
    }
}

std::size_t unitNumber(std::string& rest) {
    // Negative and non-numeric words already fail in parseCount, so the cast never sees a negative
    // value.
    return static_cast<std::size_t>(parseCount(requireWord(rest, "unit number"), "unit number"));
}

}  // namespace tavrin::host
