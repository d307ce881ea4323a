/*
 * Turns the terminal's arguments, or one line of standard input, into Options and an ordered list
 * of Commands. Leading words that begin with "--" are options; the first other word starts the
 * commands. parseCommands reads the commands in turn, and each parseCommand consumes its own
 * arguments and returns the index where the next command starts. Every number goes through
 * parseNumber, which accepts a word only when all of it is a number. Only parseCommandLine refuses
 * a command other than watch after release.
 */
#include "velk/terminal/command_line.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace velk::terminal {
namespace {

using Words = std::vector<std::string>;

// Whole-word numbers only: "12abc" or "" are refused, so a typo never reaches the device
// as some other value. from_chars ignores the locale.
template <class Number>
std::optional<Number> parseNumber(const std::string& word) {
    Number value{};
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // In "12abc", from_chars stops at 'a', so stop differs from end and the word is refused; a
    // number too big for Number gives an error code and is refused too.
    if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars reads "inf" and "nan" for floating types; refusing them lets only finite
        // coordinates and seconds through.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

std::uint16_t parsePort(const std::string& option, const std::string& word) {
    // Read as long so that "70000" or "-1" fail the range check with a clear message instead of
    // wrapping into 16 bits.
    const auto value = parseNumber<long>(word);
    if (!value || *value < 1 || *value > 65535)
        throw UsageError(option + " needs a port from 1 to 65535, not '" + word + "'");
    return static_cast<std::uint16_t>(*value);
}

std::optional<Point> parsePoint(const std::string& word) {
    // Splits at the first comma: "10,20" gives (10, 20); "10,20,30" fails because "20,30" is not a
    // whole number; ",5" fails on the empty x.
    const auto comma = word.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto x = parseNumber<float>(word.substr(0, comma));
    const auto y = parseNumber<float>(word.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

bool isCommandName(const std::string& word) {
    for (const char* name : {"acquire", "drive", "fetch", "stop", "release", "keepalive", "watch"})
        if (word == name) return true;
    return false;
}

std::string joined(const Words& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t at = from; at < to; ++at) text += (at == from ? "" : " ") + words[at];
    return text;
}

// Reads the command that starts at words[at]; returns the index after it.
std::size_t parseCommand(const Words& words, std::size_t at, Command& command) {
    const std::string& name = words[at];
    std::size_t next = at + 1;
    if (name == "acquire") {
        command.kind = Command::Kind::Acquire;
        if (next >= words.size() || words[next] != "--id") throw UsageError("acquire needs --id N");
        const auto id = next + 1 < words.size() ? parseNumber<int>(words[next + 1]) : std::nullopt;
        if (!id)
            throw UsageError(
                "acquire --id needs an integer terminal id" +
                (next + 1 < words.size() ? ", not '" + words[next + 1] + "'" : std::string()));
        command.terminalId = *id;
        next += 2;
    } else if (name == "drive") {
        command.kind = Command::Kind::Drive;
        // A point is a word with a comma; the next command name ends the path.
        while (next < words.size() && words[next].find(',') != std::string::npos) {
            const auto point = parsePoint(words[next]);
            if (!point) throw UsageError("drive: '" + words[next] + "' is not a point X,Y");
            command.points.push_back(*point);
            ++next;
        }
        if (command.points.empty()) throw UsageError("drive needs at least one point X,Y");
    } else if (name == "watch") {
        command.kind = Command::Kind::Watch;
        // A word after watch that is not a command name must be its seconds: "watch 2.5 stop"
        // gives 2.5 s, "watch stop" gives none, and "watch foo" is an error.
        if (next < words.size() && !isCommandName(words[next])) {
            const auto seconds = parseNumber<double>(words[next]);
            // 604800 s is seven days, the same ceiling as --timeout's 604800000 ms.
            if (!seconds || *seconds < 0 || *seconds > 604800)
                throw UsageError("watch takes a number of seconds from 0 to 604800, not '" +
                                 words[next] + "'");
            command.seconds = *seconds;
            ++next;
        }
    } else if (name == "fetch") {
        command.kind = Command::Kind::Fetch;
    } else if (name == "stop") {
        command.kind = Command::Kind::Stop;
    } else if (name == "release") {
        command.kind = Command::Kind::Release;
    } else if (name == "keepalive") {
        command.kind = Command::Kind::KeepAlive;
    } else {
        throw UsageError("unknown command '" + name + "'");
    }
    // Joins exactly the words this command consumed, such as "acquire --id 2", for later messages.
    command.text = joined(words, at, next);
    return next;
}

std::vector<Command> parseCommands(const Words& words, std::size_t at) {
    std::vector<Command> commands;
    while (at < words.size()) {
        Command command;
        at = parseCommand(words, at, command);
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    std::size_t at = 0;
    // Options end at the first word without "--", so "--host" after a command reaches parseCommand
    // and is refused as an unknown command.
    for (; at < arguments.size() && arguments[at].rfind("--", 0) == 0; ++at) {
        const std::string& option = arguments[at];
        if (option == "--help") {
            options.help = true;
            // --help takes no value, and parsing goes on, so later bad words still raise
            // UsageError.
            continue;
        }
        if (option != "--host" && option != "--port" && option != "--map-port" &&
            option != "--timeout")
            throw UsageError("unknown option '" + option + "'");
        if (at + 1 >= arguments.size()) throw UsageError(option + " needs a value");
        const std::string& value = arguments[++at];
        if (option == "--host") {
            if (value.empty()) throw UsageError("--host needs an address");
            options.host = value;
        } else if (option == "--port") {
            options.port = parsePort(option, value);
        } else if (option == "--map-port") {
            options.mapPort = parsePort(option, value);
        } else {
            const auto ms = parseNumber<long>(value);
            if (!ms || *ms < 1 || *ms > 604800000)
                throw UsageError("--timeout needs milliseconds from 1 to 604800000, not '" + value +
                                 "'");
            options.timeout = std::chrono::milliseconds(*ms);
        }
    }
    options.commands = parseCommands(arguments, at);
    bool released = false;
    // "release watch 5" is accepted; "release keepalive" throws on keepalive.
    for (const Command& command : options.commands) {
        if (released && command.kind != Command::Kind::Watch)
            throw UsageError("'" + command.text +
                             "' after release: the device ends the connection on release");
        released = released || command.kind == Command::Kind::Release;
    }
    return options;
}

std::vector<Command> parseCommandText(const std::string& line) {
    // Everything from the first '#' is dropped before the words are split on whitespace, so "drive
    // 1,2 # go" gives one command and a comment-only line gives none.
    std::istringstream stream(line.substr(0, line.find('#')));
    Words words;
    for (std::string word; stream >> word;) words.push_back(word);
    return parseCommands(words, 0);
}

const char* usageText() {
    return R"(Usage: tavrin-terminal [OPTIONS] [COMMAND...]

A command terminal for the device "VELK GmbH Tavrin Dader". All commands run in order in
one connection to the device's command port; the device releases the robot when that
connection ends. Without commands on the command line, reads one command per line from
standard input (blank lines and # comments are skipped).

Options:
  --host ADDR      the device's address (default 127.0.0.1)
  --port N         the device's command port (default 46300, robot 0)
  --map-port N     the port on which `watch` receives the device's maps (default 46400)
  --timeout MS     how long to wait for a reply (default 3000)
  --help           this text
  --version        the program's version

Commands:
  acquire --id N   take the robot as terminal N (the device answers); terminals 1 to 3
                   have a start pose and a ball target, other ids neither
  drive X,Y ...    drive along the points
  fetch            fetch a ball
  stop             stop driving
  keepalive        ask the device to answer
  release          give the robot back; the device ends the connection
  watch [SECONDS]  print a line per map received (default: until interrupted, or until
                   standard input has more when commands come from it)

Before release and at the end, commands the device does not answer are confirmed with a
keepalive. The device serves one terminal at a time: while another terminal holds the
robot, this one gets no answer.

Exit status:
  0    done: every command went through (Ctrl-C ending a watch without SECONDS is its
       normal end and counts as done)
  1    failed: the device refused a command, could not be reached, ended the connection
       or did not answer in time
  2    bad command line
  130  stopped by Ctrl-C
)";
}

}  // namespace velk::terminal
