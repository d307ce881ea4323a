#pragma once
// What the user asked tavrin-terminal to do: the options, then the commands in the order
// they run. Commands come from the program's arguments or, when none are given, one line
// at a time from standard input; both are read by the same grammar.
//
// Threads: any; nothing here is shared.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk::terminal {

struct Point {
    float x = 0;
    float y = 0;
};

struct Command {
    enum class Kind { Acquire, Drive, Fetch, Stop, Release, KeepAlive, Watch };

    Kind kind = Kind::KeepAlive;
    int terminalId = 0;             // Acquire: selects the start pose and ball target
    std::vector<Point> points;      // Drive: at least one
    std::optional<double> seconds;  // Watch: none watches until stopped
    std::string text;               // the words as given, for messages to the user
};

struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 46300;     // the command port of robot 0's device
    std::uint16_t mapPort = 46400;  // where robot 0's device sends its maps
    std::chrono::milliseconds timeout{3000};
    bool help = false;
    // Empty: the commands are read from standard input.
    std::vector<Command> commands;
};

// A command line or command line text that cannot be run; exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The program's arguments without the program name: options first, then commands.
// Raises UsageError. After `release` the device ends the connection, so only `watch` may
// follow it.
Options parseCommandLine(const std::vector<std::string>& arguments);

// The commands of one line of standard input (blank lines and "#" comments give none).
// Raises UsageError.
std::vector<Command> parseCommandText(const std::string& line);

// The text of --help.
const char* usageText();

}  // namespace velk::terminal
