/*
 * Reads one line from a descriptor a byte at a time and drops a trailing carriage return.
 */
#include "input_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace velk::terminal {

std::optional<std::string> readInputLine(int descriptor) {
    std::string line;
    for (;;) {
        char byte = 0;
        const auto count = ::read(descriptor, &byte, 1);
        // A read interrupted by a signal is simply retried.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0)
            throw std::runtime_error(std::string("cannot read standard input: ") +
                                     std::strerror(errno));
        // At the end of input a partial last line is still returned; nothing is returned only when
        // no bytes were read.
        if (count == 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (byte == '\n') break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace velk::terminal
