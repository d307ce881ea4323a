#pragma once
// Runs runner scripts against one device and the units bound to it: one command per line,
// each answered by exactly one line ("ok", a value line or "error: MESSAGE"). Commands are
// read, run and answered one at a time, so another program can drive the runner
// interactively through a pipe. The commands are listed in script_commands.h.
//
// Threads: the runner's simulation thread only. While it waits (run, wait, sleep) and
// between commands it serves the requests other threads post to the host (HostJobs);
// once those are stopped, the command under way and the script end with an error.

#include <chrono>
#include <istream>
#include <string>
#include <vector>

#include "tavrin/host/console.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/unit_host.h"

namespace tavrin::host {

struct ScriptCommand;

class ScriptRunner {
  public:
    ScriptRunner(DeviceHost& host, UnitHost& units, Console& console,
                 std::chrono::milliseconds cyclePeriod);

    // Returns true when every command succeeded (or `quit` was reached), false at the
    // first failing command or the first answer that could not be written, which ends
    // the script. Reading stops at the end of `commands` or at a read error, which the
    // caller tells apart by the stream's state.
    bool run(std::istream& commands);

    enum class Outcome { Continue, Quit };

  private:
    // The table names the commands below.
    friend const std::vector<ScriptCommand>& scriptCommands();

    // Runs one command and prints its answer; throws on failure.
    Outcome execute(const std::string& line);

    // The commands; each reads its arguments from what follows its words.
    Outcome setVariable(std::string& arguments);
    Outcome getVariable(std::string& arguments);
    Outcome countInput(std::string& arguments);
    Outcome loadUnit(std::string& arguments);
    Outcome setUnit(std::string& arguments);
    Outcome getUnit(std::string& arguments);
    Outcome countUnit(std::string& arguments);
    Outcome resetUnit(std::string& arguments);
    Outcome connect(std::string& arguments);
    Outcome disconnect(std::string& arguments);
    Outcome start(std::string& arguments);
    Outcome stop(std::string& arguments);
    Outcome connected(std::string& arguments);
    Outcome exec(std::string& arguments);
    Outcome cycles(std::string& arguments);
    Outcome runFor(std::string& arguments);
    Outcome waitUntil(std::string& arguments);
    Outcome sleep(std::string& arguments);
    Outcome echo(std::string& arguments);
    Outcome quit(std::string& arguments);

    // One host cycle, the units stepping between the device's publish and process.
    void cycle();
    void runRealTime(std::chrono::milliseconds duration);
    // Serves the host's requests until `until`; throws once the host is stopped.
    void pause(std::chrono::steady_clock::time_point until);
    // Cycles in real time until the variable matches; false on timeout.
    bool waitFor(VariableKind kind, const std::string& name, const Variant& expected,
                 std::chrono::milliseconds timeout);
    // The answer of a command that has nothing else to tell.
    Outcome ok();

    DeviceHost& host_;
    UnitHost& units_;
    Console& console_;
    std::chrono::milliseconds cyclePeriod_;
};

}  // namespace tavrin::host
