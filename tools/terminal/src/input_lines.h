#pragma once
// Command lines from standard input, read without read-ahead: a byte at a time, so that
// the descriptor is readable exactly when another command (or the end of input) is
// waiting, and an open-ended `watch` can end on it.
//
// Threads: the main thread only.

#include <optional>
#include <string>

namespace velk::terminal {

// The next line without its line end, or nothing at the end of input. Raises
// std::runtime_error on a read error.
std::optional<std::string> readInputLine(int descriptor);

}  // namespace velk::terminal
