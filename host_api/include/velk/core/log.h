#pragma once
// The host log: one process-wide character stream for transport and session diagnostics.
//
// Threads: any thread may write. Each thread collects its characters in a line of its
// own and hands the line to the sink when it sees '\n', so lines written by different
// threads never interleave. The sink runs under the log's mutex and must not log.

#include <functional>
#include <string>

namespace velk::core {

class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;

    static Log& singleton();

    Log& operator<<(char c);
    Log& operator<<(const char* text);
    Log& operator<<(const std::string& text);

    // Replaces where finished lines go (default: standard error) and returns the
    // previous sink. Lines arrive without their '\n'.
    Sink setSink(Sink sink);

  private:
    Log();
    void append(const char* text, std::size_t size);

    struct State;
    State* state_;
};

}  // namespace velk::core
