#pragma once
// Runs runner scripts against one device and the units bound to it: one command per line,
// each answered by exactly one line ("ok", a value line or "error: MESSAGE"). Commands are
// read, run and answered one at a time, so another program can drive the runner
// interactively through a pipe.
//
// Threads: the runner's simulation thread only. While it waits (run, wait, sleep) and
// between commands it serves the requests other threads post to the host (HostJobs);
// once those are stopped, the command under way and the script end with an error.

#include <chrono>
#include <istream>
#include <string>

#include "tavrin/host/console.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/unit_host.h"

namespace tavrin::host {

class ScriptRunner {
  public:
    ScriptRunner(DeviceHost& host, UnitHost& units, Console& console,
                 std::chrono::milliseconds cyclePeriod);

    // Returns true when every command succeeded (or `quit` was reached), false at the
    // first failing command or the first answer that could not be written, which ends
    // the script. Reading stops at the end of `commands` or at a read error, which the
    // caller tells apart by the stream's state.
    bool run(std::istream& commands);

  private:
    enum class Outcome { Continue, Quit };
    // Runs one command and prints its answer; throws on failure.
    Outcome execute(const std::string& line);
    // The unit commands after their first word(s); `rest` holds their arguments.
    void loadUnit(const std::string& rest);
    void setUnit(std::string rest);
    void getUnit(std::string rest);
    void countUnit(std::string rest);
    void resetUnit(std::string rest);
    // One host cycle, the units stepping between the device's publish and process.
    void cycle();
    void runRealTime(std::chrono::milliseconds duration);
    // Serves the host's requests until `until`; throws once the host is stopped.
    void pause(std::chrono::steady_clock::time_point until);
    // Cycles in real time until the variable matches; false on timeout.
    bool waitFor(VariableKind kind, const std::string& name, const Variant& expected,
                 std::chrono::milliseconds timeout);

    DeviceHost& host_;
    UnitHost& units_;
    Console& console_;
    std::chrono::milliseconds cyclePeriod_;
};

}  // namespace tavrin::host
