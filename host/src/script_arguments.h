#pragma once
// Reading a script command's arguments: words split off the front of the rest of the
// line, each checked as it is read, so that a bad one names itself in the answer.
//
// Threads: the runner's simulation thread; none of these blocks.

#include <chrono>
#include <stdexcept>
#include <string>

#include "tavrin/host/catalogue.h"

namespace tavrin::host {

// A command that failed; its message becomes the answer "error: MESSAGE".
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits off the first blank-separated word; `rest` keeps the remainder, trimmed. Empty
// when nothing is left.
std::string nextWord(std::string& rest);
// As nextWord; throws "missing WHAT" when nothing is left.
std::string requireWord(std::string& rest, const char* what);
// Throws unless every argument has been read.
void requireEnd(const std::string& rest);

VariableKind parseKind(const std::string& word);
long long parseCount(const std::string& word, const char* what);
// Durations stay far inside the clock's range, so deadlines computed from them cannot
// overflow.
std::chrono::milliseconds parseDuration(const std::string& word, const char* what);
Variant parseValue(const std::string& text);
// As a configuration file reads it: a text may go without quotes.
Variant parseValue(const std::string& text, ValueType type);
// Unit numbers count from 1; 0 parses, and the unit host reports it as no unit.
std::size_t unitNumber(std::string& rest);

}  // namespace tavrin::host
