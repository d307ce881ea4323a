/*
 * Executes a script of text commands against the device host and the unit host, one line at a
 * time, answering each on the console. run skips blank and comment lines, serves pending host
 * jobs, and passes the line to execute. execute looks the line up in the command table and calls
 * the matching member with the rest of the line. Commands that let time pass (run, wait, sleep) go
 * through pause, which keeps serving host jobs and turns a shutdown into an error. The first
 * failing command ends the script.
 */
#include "tavrin/host/script_runner.h"

#include "script_arguments.h"
#include "tavrin/host/literal.h"
#include "tavrin/host/script_commands.h"

namespace tavrin::host {

namespace {

using Clock = std::chrono::steady_clock;

// Raised as a command error whenever the host jobs report that they were stopped, so a script
// aborts instead of going on.
constexpr const char* kStopped = "stopped: the host is shutting down";

}  // namespace

ScriptRunner::ScriptRunner(DeviceHost& host, UnitHost& units, Console& console,
                           std::chrono::milliseconds cyclePeriod)
    : host_(host), units_(units), console_(console), cyclePeriod_(cyclePeriod) {}

void ScriptRunner::cycle() {
    // One host cycle, with every unit stepped inside it through the callback.
    host_.cycle([this] { units_.step(); });
}

bool ScriptRunner::run(std::istream& commands) {
    std::string line;
    while (std::getline(commands, line)) {
        // Lines ending in "\r\n" lose the carriage return, so the last word on a line compares as
        // typed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        // Blank lines and lines whose first non-blank is '#' are skipped without an answer.
        if (first == std::string::npos || line[first] == '#') continue;
        Outcome outcome = Outcome::Continue;
        try {
            // Requests of the dialog are served between commands as well as between cycles.
            host_.jobs().runPending();
            if (host_.jobs().stopped()) throw CommandError(kStopped);
            outcome = execute(line.substr(first));
        } catch (const std::exception& e) {
            console_.line(std::string("error: ") + e.what());
            // The first error ends the script with false; later lines are not read.
            return false;
        }
        // Nobody sees the answers any more: running on would act unobserved.
        if (console_.failed()) return false;
        if (outcome == Outcome::Quit) return true;
    }
    // Running out of input counts as success, like quit.
    return true;
}

ScriptRunner::Outcome ScriptRunner::execute(const std::string& line) {
    std::string arguments;
    const ScriptCommand* command = findScriptCommand(line, arguments);
    if (!command) {
        std::string rest = line;
        // Only the first word is named: "frob 1 2" answers unknown command "frob".
        throw CommandError("unknown command \"" + nextWord(rest) + "\"");
    }
    // Calls the matching member through its pointer, handing it the words after the command name.
    return (this->*command->run)(arguments);
}

ScriptRunner::Outcome ScriptRunner::ok() {
    console_.line("ok");
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::setVariable(std::string& arguments) {
    const VariableKind kind = parseKind(requireWord(arguments, "variable kind"));
    // Inputs are the device's to write; a script sets one as the device would, to drive
    // the units without a network.
    if (kind == VariableKind::State)
        throw CommandError("only config, input and output variables can be set");
    const std::string name = requireWord(arguments, "variable name");
    // Everything after the name is the value and may hold blanks, so there is no requireEnd here.
    // typeOf supplies the type, so a text value needs no quotes.
    host_.set(kind, name, parseValue(arguments, host_.typeOf(kind, name)));
    return ok();
}

ScriptRunner::Outcome ScriptRunner::getVariable(std::string& arguments) {
    const std::string kindWord = requireWord(arguments, "variable kind");
    const std::string name = requireWord(arguments, "variable name");
    requireEnd(arguments);
    // The kind is echoed as typed. parseKind still rejects an unknown kind before anything is
    // printed.
    console_.line(kindWord + " " + name + " = " +
                  printLiteral(host_.get(parseKind(kindWord), name)));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::countInput(std::string& arguments) {
    if (requireWord(arguments, "variable kind") != "input")
        throw CommandError("only device inputs and unit outputs are counted");
    const std::string name = requireWord(arguments, "variable name");
    requireEnd(arguments);
    console_.line("count input " + name + " = " +
                  std::to_string(host_.writeCount(VariableKind::Input, name)));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::loadUnit(std::string& arguments) {
    Variant name;
    try {
        // The whole rest of the line must be one literal, quotes included, since unit names are
        // full names that may hold blanks.
        name = parseLiteral(arguments);
    } catch (const LiteralError&) {
    }
    if (!name.holds<std::string>())
        throw CommandError("expected the unit's full name in double quotes");
    // Answers the 1-based number that load returns, which later unit commands take as K.
    console_.line("unit " + std::to_string(units_.load(name.value<std::string>())));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::setUnit(std::string& arguments) {
    const std::size_t number = unitNumber(arguments);
    const std::string name = requireWord(arguments, "variable name");
    // The value is parsed without a type, so text needs quotes; UnitHost::set converts it to the
    // input's declared type.
    units_.set(number, name, parseValue(arguments));
    return ok();
}

ScriptRunner::Outcome ScriptRunner::getUnit(std::string& arguments) {
    const std::size_t number = unitNumber(arguments);
    const std::string name = requireWord(arguments, "variable name");
    requireEnd(arguments);
    console_.line("unit " + std::to_string(number) + " " + name + " = " +
                  printLiteral(units_.get(number, name)));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::countUnit(std::string& arguments) {
    const std::size_t number = unitNumber(arguments);
    const std::string name = requireWord(arguments, "variable name");
    requireEnd(arguments);
    console_.line("count unit " + std::to_string(number) + " " + name + " = " +
                  std::to_string(units_.writeCount(number, name)));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::resetUnit(std::string& arguments) {
    if (requireWord(arguments, "what to reset") != "unit")
        throw CommandError("only units are reset: reset unit K");
    const std::size_t number = unitNumber(arguments);
    requireEnd(arguments);
    units_.reset(number);
    return ok();
}

ScriptRunner::Outcome ScriptRunner::connect(std::string& arguments) {
    requireEnd(arguments);
    host_.connect();
    return ok();
}

ScriptRunner::Outcome ScriptRunner::disconnect(std::string& arguments) {
    requireEnd(arguments);
    host_.device().disconnectDevice();
    return ok();
}

// A program run starts and ends for the units as it does for the device.
ScriptRunner::Outcome ScriptRunner::start(std::string& arguments) {
    requireEnd(arguments);
    // The device starts before the units are reset; stop below takes the same two steps in reverse
    // order.
    host_.device().start();
    units_.resetAll();
    return ok();
}

ScriptRunner::Outcome ScriptRunner::stop(std::string& arguments) {
    requireEnd(arguments);
    units_.stopAll();
    host_.device().stop();
    return ok();
}

ScriptRunner::Outcome ScriptRunner::connected(std::string& arguments) {
    requireEnd(arguments);
    console_.line(host_.device().isConnected() ? "true" : "false");
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::exec(std::string& arguments) {
    // COMMAND is one literal without blanks; VALUE is the rest of the line.
    const Variant code = parseValue(requireWord(arguments, "command"));
    console_.line(printLiteral(host_.device().directExec(code, parseValue(arguments))));
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::cycles(std::string& arguments) {
    // A bare "cycle" runs one cycle; "cycle 0" runs none and still answers ok.
    const long long count =
        arguments.empty() ? 1 : parseCount(requireWord(arguments, "count"), "count");
    requireEnd(arguments);
    // The cycles run back to back, without waiting for the cycle period.
    for (long long i = 0; i < count; ++i) cycle();
    return ok();
}

ScriptRunner::Outcome ScriptRunner::runFor(std::string& arguments) {
    const auto duration = parseDuration(requireWord(arguments, "duration"), "duration");
    requireEnd(arguments);
    runRealTime(duration);
    return ok();
}

ScriptRunner::Outcome ScriptRunner::waitUntil(std::string& arguments) {
    const VariableKind kind = parseKind(requireWord(arguments, "variable kind"));
    const std::string name = requireWord(arguments, "variable name");
    // The timeout is the last word; the value may hold blanks, as in pose(1, 2).
    const auto split = arguments.find_last_of(" \t");
    if (split == std::string::npos) throw CommandError("expected VALUE TIMEOUT_MS");
    const auto timeout = parseDuration(arguments.substr(split + 1), "timeout");
    // The expected value is converted for this variable's kind and name before waiting. The
    // timeout message prints that converted value.
    const Variant expected = host_.convert(kind, name, parseValue(arguments.substr(0, split)));
    if (!waitFor(kind, name, expected, timeout))
        throw CommandError("timeout after " + std::to_string(timeout.count()) + " ms waiting for " +
                           plugin::simulation::kindName(kind) + " " + name + " = " +
                           printLiteral(expected) + "; last value " +
                           printLiteral(host_.get(kind, name)));
    return ok();
}

ScriptRunner::Outcome ScriptRunner::sleep(std::string& arguments) {
    const auto duration = parseDuration(requireWord(arguments, "duration"), "duration");
    requireEnd(arguments);
    // Serves host jobs until the deadline without cycling; a shutdown while sleeping becomes the
    // stopped error.
    pause(Clock::now() + duration);
    return ok();
}

ScriptRunner::Outcome ScriptRunner::echo(std::string& arguments) {
    console_.line(arguments);
    return Outcome::Continue;
}

ScriptRunner::Outcome ScriptRunner::quit(std::string& arguments) {
    requireEnd(arguments);
    ok();
    // ok prints its answer before the script ends, so quit is answered like other commands.
    return Outcome::Quit;
}

void ScriptRunner::pause(Clock::time_point until) {
    // serveUntil returns false once the jobs are stopped. Throwing here unwinds any waiting
    // command and ends run with false.
    if (!host_.jobs().serveUntil(until)) throw CommandError(kStopped);
}

void ScriptRunner::runRealTime(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    // Cycles are due at fixed steps from the start while before the end: 100 ms with a 20 ms
    // period gives 5 cycles, at 0, 20, 40, 60 and 80 ms.
    for (auto next = Clock::now(); next < end; next += cyclePeriod_) {
        pause(next);
        cycle();
    }
}

bool ScriptRunner::waitFor(VariableKind kind, const std::string& name, const Variant& expected,
                           std::chrono::milliseconds timeout) {
    // The tolerance handed to literalMatches, so a value that settles within 1e-3 of the expected
    // one can end the wait.
    constexpr float kTolerance = 1e-3f;
    const auto end = Clock::now() + timeout;
    for (auto next = Clock::now();; next += cyclePeriod_) {
        pause(next);
        // The cycle comes before the first check and the time test after it, so even a timeout of
        // 0 runs one cycle and checks once.
        cycle();
        if (literalMatches(host_.get(kind, name), expected, kTolerance)) return true;
        if (Clock::now() >= end) return false;
    }
}

}  // namespace tavrin::host
