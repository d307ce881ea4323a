// tavrin-host: loads the device plug-in (and, on demand, the units plug-in) into the host
// stand-in and drives them from a script.

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tavrin/host/catalogue.h"
#include "tavrin/host/config_file.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/dialog_session.h"
#include "tavrin/host/input_file.h"
#include "tavrin/host/plugin_library.h"
#include "tavrin/host/program/demo_program.h"
#include "tavrin/host/script_runner.h"
#include "tavrin/host/simulation_thread.h"
#include "tavrin/host/unit_host.h"

namespace {

using namespace tavrin::host;

constexpr const char* kDevicePlugin = "device_tavrinforum_simulation";
constexpr int kUsageError = 2;

const char* const kHelp =
    R"(Usage: tavrin-host [options] --script FILE
       tavrin-host [options] --gui [--script FILE] [--screenshot DIR]
       tavrin-host [options] --program demo [--script FILE | --gui]

Loads the device "VELK GmbH Tavrin Dader" from its plug-in and runs a script against it
and against the units the script loads from the units plug-in. With --gui it also shows
the device's dialog and, after the script (or at once, starting a program run), keeps
cycling in real time until the window is closed. With --program it runs a built-in host
program on the units every cycle; without a script it connects the device, starts a
program run and cycles in real time until interrupted (Ctrl-C) or, with --gui, until the
window is closed.

Options:
  --plugins DIR     folder holding the plug-ins (default: lib/tavrin/plugins beside bin/)
  --config FILE     device configuration, one NAME = VALUE per line
  --script FILE     commands to run, one per line; - reads standard input
  --cycle-ms N      real-time host cycle period in milliseconds (default 20)
  --gui             show the device dialog
  --program demo    run the sample robot program (built from the ten units)
  --screenshot DIR  with --gui: after the script, write one PNG per dialog page into DIR
                    (debug pages switched on) and end; needs no screen
  --debug-views     with --gui: switch the map and pose debug pages on from the start
  --trace KIND      print "trace: KIND NAME = VALUE" for every write of a variable of
                    KIND (state, input or output) as it happens; may be repeated
  --help            this text

Exit status: 0 when every command succeeded, 1 at the first failing command, when the
plug-in, configuration or script cannot be loaded or read, when standard output or a
picture cannot be written, or when the window was closed before the script ended, 2 for
a bad command line.
)";

struct Options {
    std::string plugins = defaultPluginDirectory();
    std::optional<std::string> config;
    std::optional<std::string> script;
    int cycleMs = 20;
    bool gui = false;
    std::optional<std::string> screenshots;
    bool debugViews = false;
    std::optional<std::string> program;
    std::set<VariableKind> traced;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--plugins") {
            options.plugins = value();
        } else if (arg == "--config") {
            options.config = value();
        } else if (arg == "--script") {
            options.script = value();
        } else if (arg == "--program") {
            options.program = value();
            if (*options.program != DemoProgram::Name)
                throw UsageError("unknown program \"" + *options.program +
                                 "\" (the one program is \"" + DemoProgram::Name + "\")");
        } else if (arg == "--trace") {
            const std::string kind = value();
            if (kind == "state")
                options.traced.insert(VariableKind::State);
            else if (kind == "input")
                options.traced.insert(VariableKind::Input);
            else if (kind == "output")
                options.traced.insert(VariableKind::Output);
            else
                throw UsageError("--trace needs state, input or output, not \"" + kind + "\"");
        } else if (arg == "--gui") {
            options.gui = true;
        } else if (arg == "--debug-views") {
            options.debugViews = true;
        } else if (arg == "--screenshot") {
            options.screenshots = value();
        } else if (arg == "--cycle-ms") {
            const std::string text = value();
            std::size_t used = 0;
            try {
                options.cycleMs = std::stoi(text, &used);
            } catch (const std::exception&) {
                options.cycleMs = 0;
            }
            if (used != text.size() || options.cycleMs <= 0)
                throw UsageError("--cycle-ms needs a positive number of milliseconds, not \"" +
                                 text + "\"");
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    if (options.screenshots && !options.gui) throw UsageError("--screenshot needs --gui");
    if (options.debugViews && !options.gui) throw UsageError("--debug-views needs --gui");
    if (!options.script && !options.gui && !options.program)
        throw UsageError(
            "nothing to run: give --script FILE (- for standard input), --gui or --program");
    return options;
}

// RobotId chooses the catalogue's per-robot defaults, so it is looked up before the rest.
// A later entry overrides an earlier one, so the defaults follow the last RobotId, the one
// the device reads; one that is no int is refused when it is set.
int robotIdOf(const std::vector<ConfigEntry>& entries, const std::string& path) {
    const auto last = std::find_if(entries.rbegin(), entries.rend(), [](const ConfigEntry& entry) {
        return entry.name == "RobotId";
    });
    if (last == entries.rend() || !last->value.holds<int>()) return 0;
    try {
        checkRobotId(last->value.value<int>());
    } catch (const std::out_of_range& e) {
        throw ConfigError(path + ":" + std::to_string(last->line) + ": " + e.what());
    }
    return last->value.value<int>();
}

// How a program run without a script begins, as a user would begin it.
constexpr const char* kProgramBegin = "connect\nstart\n";

// Connects the device, starts a program run and cycles until SIGINT or SIGTERM.
int runUntilInterrupted(DeviceHost& host, UnitHost& units, Console& console,
                        std::chrono::milliseconds cyclePeriod) {
    // Blocked before the simulation thread starts, so it inherits the mask and the
    // signals wait here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::istringstream begin(kProgramBegin);
    std::atomic<bool> begun{false};
    {
        SimulationThread simulation(host, units, console, cyclePeriod, &begin,
                                    [&](bool succeeded) { begun = succeeded; });
        int signal = 0;
        sigwait(&stopSignals, &signal);
        console.line(std::string("stopping: ") + (signal == SIGINT ? "interrupted" : "terminated"));
        simulation.stop();
    }
    return begun ? 0 : 1;
}

int run(int& argc, char** argv, const Options& options, Console& console) {
    const std::vector<ConfigEntry> config =
        options.config ? readConfigFile(*options.config) : std::vector<ConfigEntry>();

    DeviceHost host(robotIdOf(config, options.config.value_or("")), console);
    host.traceWrites(options.traced);
    for (const ConfigEntry& entry : config) {
        try {
            host.set(VariableKind::Config, entry.name, entry.value);
        } catch (const HostError& e) {
            throw ConfigError(*options.config + ":" + std::to_string(entry.line) + ": " + e.what());
        }
    }

    constexpr const char* what = "the script";
    const bool fromStdin = options.script == "-";
    std::ifstream file =
        options.script && !fromStdin ? openInput(*options.script, what) : std::ifstream();
    std::istream* commands = !options.script ? nullptr : fromStdin ? &std::cin : &file;

    host.createDevice(std::make_unique<PluginLibrary>(pluginPath(options.plugins, kDevicePlugin)));
    // After the host: the units' variables hold values the device wrote, so they go first.
    UnitHost units(host, pluginPath(options.plugins, UnitHost::PluginName));
    const std::chrono::milliseconds cyclePeriod(options.cycleMs);
    if (options.program)
        units.setProgram(std::make_unique<DemoProgram>(units, console),
                         std::chrono::duration<double>(cyclePeriod).count());
    int status = 0;
    if (options.gui) {
        std::istringstream programBegin(kProgramBegin);
        std::istream* script = commands ? commands : options.program ? &programBegin : nullptr;
        status = runDialogSession(
            argc, argv, host, units, console,
            {options.plugins, cyclePeriod, script, options.screenshots, options.debugViews});
    } else if (commands) {
        status = ScriptRunner(host, units, console, cyclePeriod).run(*commands) ? 0 : 1;
    } else {
        status = runUntilInterrupted(host, units, console, cyclePeriod);
    }
    if (commands) requireReadToEnd(*commands, fromStdin ? "standard input" : *options.script, what);
    return status;
}

// Answers that never reached standard output are lost: such a run has not succeeded.
int checkedOutput(int status) {
    if (std::cout.flush()) return status;
    std::cerr << "tavrin-host: cannot write standard output\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << kHelp;
            return checkedOutput(0);
        }
    }
    Console console(std::cout);
    try {
        return checkedOutput(run(argc, argv, parseOptions(argc, argv), console));
    } catch (const UsageError& e) {
        std::cerr << "tavrin-host: " << e.what() << "\n(see tavrin-host --help)\n";
        return kUsageError;
    } catch (const std::exception& e) {
        std::cerr << "tavrin-host: " << e.what() << '\n';
        return 1;
    }
}
