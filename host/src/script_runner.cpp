#include "tavrin/host/script_runner.h"

#include <sstream>
#include <stdexcept>

#include "tavrin/host/literal.h"

namespace tavrin::host {

namespace {

using Clock = std::chrono::steady_clock;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr const char* kStopped = "stopped: the host is shutting down";

// Splits off the first blank-separated word; `rest` keeps the remainder, trimmed.
std::string nextWord(std::string& rest) {
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) {
        rest.clear();
        return std::string();
    }
    const auto end = rest.find_first_of(" \t", start);
    std::string word =
        rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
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

VariableKind parseKind(const std::string& word) {
    if (word == "config") return VariableKind::Config;
    if (word == "input") return VariableKind::Input;
    if (word == "output") return VariableKind::Output;
    if (word == "state") return VariableKind::State;
    throw CommandError("unknown variable kind \"" + word + "\" (config, input, output or state)");
}

long parseCount(const std::string& word, const char* what) {
    std::size_t used = 0;
    long value = -1;
    try {
        value = std::stol(word, &used);
    } catch (const std::exception&) {
    }
    if (word.empty() || used != word.size() || value < 0)
        throw CommandError(std::string("bad ") + what + " \"" + word + "\"");
    return value;
}

// Durations stay far inside the clock's range, so deadlines computed from them cannot
// overflow.
constexpr long kLongestDurationMs = 7L * 24 * 60 * 60 * 1000;

std::chrono::milliseconds parseDuration(const std::string& word, const char* what) {
    const long ms = parseCount(word, what);
    if (ms > kLongestDurationMs)
        throw CommandError(std::string(what) + " " + word + " ms is longer than a week (" +
                           std::to_string(kLongestDurationMs) + " ms)");
    return std::chrono::milliseconds(ms);
}

Variant parseValue(const std::string& text) {
    try {
        return parseLiteral(text);
    } catch (const LiteralError& e) {
        throw CommandError(e.what());
    }
}

// As a configuration file reads it: a text may go without quotes.
Variant parseValue(const std::string& text, ValueType type) {
    try {
        return parseValueAs(text, type);
    } catch (const LiteralError& e) {
        throw CommandError(e.what());
    }
}

// Unit numbers count from 1; 0 parses, and the unit host reports it as no unit.
std::size_t unitNumber(std::string& rest) {
    return static_cast<std::size_t>(parseCount(requireWord(rest, "unit number"), "unit number"));
}

void requireEnd(const std::string& rest) {
    if (!rest.empty()) throw CommandError("unexpected \"" + rest + "\"");
}

}  // namespace

ScriptRunner::ScriptRunner(DeviceHost& host, UnitHost& units, Console& console,
                           std::chrono::milliseconds cyclePeriod)
    : host_(host), units_(units), console_(console), cyclePeriod_(cyclePeriod) {}

void ScriptRunner::cycle() {
    host_.cycle([this] { units_.step(); });
}

bool ScriptRunner::run(std::istream& commands) {
    std::string line;
    while (std::getline(commands, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        Outcome outcome = Outcome::Continue;
        try {
            // Requests of the dialog are served between commands as well as between cycles.
            host_.jobs().runPending();
            if (host_.jobs().stopped()) throw CommandError(kStopped);
            outcome = execute(line.substr(first));
        } catch (const std::exception& e) {
            console_.line(std::string("error: ") + e.what());
            return false;
        }
        // Nobody sees the answers any more: running on would act unobserved.
        if (console_.failed()) return false;
        if (outcome == Outcome::Quit) return true;
    }
    return true;
}

ScriptRunner::Outcome ScriptRunner::execute(const std::string& line) {
    std::string rest = line;
    const std::string command = nextWord(rest);
    auto& device = host_.device();

    if (command == "unit") {
        loadUnit(rest);
    } else if (command == "set") {
        const std::string kindWord = requireWord(rest, "variable kind");
        if (kindWord == "unit") {
            setUnit(rest);
            return Outcome::Continue;
        }
        const VariableKind kind = parseKind(kindWord);
        // Inputs are the device's to write; a script sets one as the device would, to
        // drive the units without a network.
        if (kind == VariableKind::State)
            throw CommandError("only config, input and output variables can be set");
        const std::string name = requireWord(rest, "variable name");
        host_.set(kind, name, parseValue(rest, host_.typeOf(kind, name)));
        console_.line("ok");
    } else if (command == "get") {
        const std::string kindWord = requireWord(rest, "variable kind");
        if (kindWord == "unit") {
            getUnit(rest);
            return Outcome::Continue;
        }
        const std::string name = requireWord(rest, "variable name");
        requireEnd(rest);
        console_.line(kindWord + " " + name + " = " +
                      printLiteral(host_.get(parseKind(kindWord), name)));
    } else if (command == "count") {
        const std::string kindWord = requireWord(rest, "variable kind");
        if (kindWord == "unit") {
            countUnit(rest);
            return Outcome::Continue;
        }
        if (kindWord != "input")
            throw CommandError("only device inputs and unit outputs are counted");
        const std::string name = requireWord(rest, "variable name");
        requireEnd(rest);
        console_.line("count input " + name + " = " +
                      std::to_string(host_.writeCount(VariableKind::Input, name)));
    } else if (command == "reset") {
        if (requireWord(rest, "what to reset") != "unit")
            throw CommandError("only units are reset: reset unit K");
        resetUnit(rest);
    } else if (command == "connect" || command == "disconnect" || command == "start" ||
               command == "stop") {
        requireEnd(rest);
        if (command == "connect") host_.connect();
        if (command == "disconnect") device.disconnectDevice();
        // A program run starts and ends for the units as it does for the device.
        if (command == "start") {
            device.start();
            units_.resetAll();
        }
        if (command == "stop") {
            units_.stopAll();
            device.stop();
        }
        console_.line("ok");
    } else if (command == "connected") {
        requireEnd(rest);
        console_.line(device.isConnected() ? "true" : "false");
    } else if (command == "exec") {
        // COMMAND is one literal without blanks; VALUE is the rest of the line.
        const Variant code = parseValue(requireWord(rest, "command"));
        console_.line(printLiteral(device.directExec(code, parseValue(rest))));
    } else if (command == "cycle") {
        const long count = rest.empty() ? 1 : parseCount(requireWord(rest, "count"), "count");
        requireEnd(rest);
        for (long i = 0; i < count; ++i) cycle();
        console_.line("ok");
    } else if (command == "run") {
        const auto duration = parseDuration(requireWord(rest, "duration"), "duration");
        requireEnd(rest);
        runRealTime(duration);
        console_.line("ok");
    } else if (command == "wait") {
        const VariableKind kind = parseKind(requireWord(rest, "variable kind"));
        const std::string name = requireWord(rest, "variable name");
        // The timeout is the last word; the value may hold blanks, as in pose(1, 2).
        const auto split = rest.find_last_of(" \t");
        if (split == std::string::npos) throw CommandError("expected VALUE TIMEOUT_MS");
        const auto timeout = parseDuration(rest.substr(split + 1), "timeout");
        const Variant expected = host_.convert(kind, name, parseValue(rest.substr(0, split)));
        if (!waitFor(kind, name, expected, timeout))
            throw CommandError("timeout after " + std::to_string(timeout.count()) +
                               " ms waiting for " + plugin::simulation::kindName(kind) + " " +
                               name + " = " + printLiteral(expected) + "; last value " +
                               printLiteral(host_.get(kind, name)));
        console_.line("ok");
    } else if (command == "sleep") {
        const auto duration = parseDuration(requireWord(rest, "duration"), "duration");
        requireEnd(rest);
        pause(Clock::now() + duration);
        console_.line("ok");
    } else if (command == "echo") {
        console_.line(rest);
    } else if (command == "quit") {
        requireEnd(rest);
        console_.line("ok");
        return Outcome::Quit;
    } else {
        throw CommandError("unknown command \"" + command + "\"");
    }
    return Outcome::Continue;
}

void ScriptRunner::loadUnit(const std::string& rest) {
    Variant name;
    try {
        name = parseLiteral(rest);
    } catch (const LiteralError&) {
    }
    if (!name.holds<std::string>())
        throw CommandError("expected the unit's full name in double quotes");
    console_.line("unit " + std::to_string(units_.load(name.value<std::string>())));
}

void ScriptRunner::setUnit(std::string rest) {
    const std::size_t number = unitNumber(rest);
    const std::string name = requireWord(rest, "variable name");
    units_.set(number, name, parseValue(rest));
    console_.line("ok");
}

void ScriptRunner::getUnit(std::string rest) {
    const std::size_t number = unitNumber(rest);
    const std::string name = requireWord(rest, "variable name");
    requireEnd(rest);
    console_.line("unit " + std::to_string(number) + " " + name + " = " +
                  printLiteral(units_.get(number, name)));
}

void ScriptRunner::countUnit(std::string rest) {
    const std::size_t number = unitNumber(rest);
    const std::string name = requireWord(rest, "variable name");
    requireEnd(rest);
    console_.line("count unit " + std::to_string(number) + " " + name + " = " +
                  std::to_string(units_.writeCount(number, name)));
}

void ScriptRunner::resetUnit(std::string rest) {
    const std::size_t number = unitNumber(rest);
    requireEnd(rest);
    units_.reset(number);
    console_.line("ok");
}

void ScriptRunner::pause(Clock::time_point until) {
    if (!host_.jobs().serveUntil(until)) throw CommandError(kStopped);
}

void ScriptRunner::runRealTime(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    for (auto next = Clock::now(); next < end; next += cyclePeriod_) {
        pause(next);
        cycle();
    }
}

bool ScriptRunner::waitFor(VariableKind kind, const std::string& name, const Variant& expected,
                           std::chrono::milliseconds timeout) {
    constexpr float kTolerance = 1e-3f;
    const auto end = Clock::now() + timeout;
    for (auto next = Clock::now();; next += cyclePeriod_) {
        pause(next);
        cycle();
        if (literalMatches(host_.get(kind, name), expected, kTolerance)) return true;
        if (Clock::now() >= end) return false;
    }
}

}  // namespace tavrin::host
