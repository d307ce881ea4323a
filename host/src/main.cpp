// tavrin-host: loads the device plug-in (and, on demand, the units plug-in) into the host
// stand-in and drives them from a script.

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tavrin/host/catalogue.h"
#include "tavrin/host/config_file.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/dialog_session.h"
#include "tavrin/host/input_file.h"
#include "tavrin/host/plugin_library.h"
#include "tavrin/host/program/demo_program.h"
#include "tavrin/host/script_commands.h"
#include "tavrin/host/script_runner.h"
#include "tavrin/host/simulation_thread.h"
#include "tavrin/host/unit_host.h"
#include "tavrin/program_info.h"
#include "velk/core/log.h"

namespace {

using namespace tavrin::host;

// File stem of the device plug-in: pluginPath appends the platform suffix and joins it to the
// --plugins folder, e.g. "plugins/device_tavrinforum_simulation.so" on POSIX.
constexpr const char* kDevicePlugin = "device_tavrinforum_simulation";
constexpr const char* kName = "tavrin-host";

// The script commands come between the two parts, from the table the runner reads.
const char* const kHelpOptions =
    R"(Usage: tavrin-host [options] --script FILE
       tavrin-host [options] --gui [--script FILE] [--screenshot DIR]
       tavrin-host [options] --program demo [--script FILE | --gui]
       tavrin-host --print-configuration | --version | --help

Loads the device "VELK GmbH Tavrin Dader" from its plug-in and runs a script against it
and against the units the script loads from the units plug-in. With --gui it also shows
the device's dialog and, after the script (or at once, starting a program run), keeps
cycling in real time until the window is closed. With --program it runs a built-in host
program on the units every cycle; without a script it connects the device, starts a
program run and cycles in real time until interrupted (Ctrl-C) or, with --gui, until the
window is closed. An observer that does not answer yet is tried again every 2 s, so the
runner may start before it.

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
  --print-configuration
                    print the reference of every configuration setting (Markdown)
  --version         print "tavrin-host VERSION"
  --help            this text

Script commands, one per line, each answered by one line (ok where none is shown, or
error: MESSAGE):
)";

// Printed after the script-command table, so --help reads options, then commands, then exit
// statuses, in the order main writes them.
const char* const kHelpStatuses =
    R"(
Transport diagnostics of the device (the host log) go to standard error, each line
starting with "host log: "; they are no errors of the run.

Exit status:
  0    done: every command succeeded; or a --program run without a script that had
       begun (connected and started) was ended by Ctrl-C, its normal end
  1    failed: a command failed; the plug-in, configuration or script could not be
       loaded or read; a setting was refused; a --program run without a script could
       not begin (e.g. a port in use); standard output or a picture could not be
       written; or the window was closed before the script ended
  2    bad command line
  130  stopped by Ctrl-C: a script, or a --program run still waiting for its observer
)";

// The parsed command line; each field holds what the run uses when its option is absent, and
// plugins is computed from the running program's path when an Options is built.
struct Options {
    bool printConfiguration = false;
    std::string plugins = defaultPluginDirectory();
    std::optional<std::string> config;
    std::optional<std::string> script;
    int cycleMs = 20;
    bool gui = false;
    std::optional<std::string> screenshots;
    bool debugViews = false;
    std::optional<std::string> program;
    // A set, so naming the same kind twice with --trace has the effect of naming it once.
    std::set<VariableKind> traced;
};

// Kept apart from other errors so main can answer a bad command line with BadCommandLine and a
// pointer to --help; it must be caught before std::exception, which it derives from.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Arguments are read left to right and a repeated option overwrites the earlier value, except
// --trace, which accumulates; the rules between options are checked only after the loop, so
// "--screenshot DIR --gui" is accepted in that order. --help is answered in main before this runs.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop does not read it again as an
        // option; throws when the option is the last argument.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--print-configuration") {
            options.printConfiguration = true;
        } else if (arg == "--plugins") {
            options.plugins = value();
        } else if (arg == "--config") {
            options.config = value();
        } else if (arg == "--script") {
            options.script = value();
        } else if (arg == "--program") {
            options.program = value();
            // Checked while parsing, so a wrong program name is a usage error before any plug-in
            // is loaded.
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
            // std::stoi throws on non-numbers and out-of-range values and reports in used how many
            // characters it read: "20ms" reads 2 of 4 and is refused, "abc" throws and leaves 0,
            // "-5" is refused as not positive.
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
    // --print-configuration alone is enough; every other run needs something to do.
    if (!options.script && !options.gui && !options.program && !options.printConfiguration)
        throw UsageError(
            "nothing to run: give --script FILE (- for standard input), --gui or --program");
    return options;
}

// Printed once the run has begun: from then on Ctrl-C is its normal end.
constexpr const char* kRunning = "runner: the program runs; Ctrl-C ends it";

// Connects the device (waiting for the observer), starts a program run and cycles until
// SIGINT or SIGTERM (Ctrl-C, on Windows too); ends at once when the run cannot begin.
int runUntilInterrupted(DeviceHost& host, UnitHost& units, Console& console,
                        std::chrono::milliseconds cyclePeriod) {
    // The context only waits for the signals: io.run returns once the wait's handler has run,
    // either on a signal or because the wait was cancelled.
    boost::asio::io_context io;
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    int signal = 0;
    // A cancelled wait arrives with an error, so signal stays 0; that is how a run that could not
    // begin is told apart from one ended by a signal.
    signals.async_wait([&signal](const boost::system::error_code& error, int number) {
        if (!error) signal = number;
    });
    // Atomic because the begin callback runs on the simulation thread while the main thread reads
    // the flag after the block.
    std::atomic<bool> begun{false};
    {
        SimulationThread simulation(
            host, units, console, cyclePeriod, nullptr,
            [&](bool succeeded) {
                // The callback is on the simulation thread, so the cancel is posted to io and runs
                // on the thread inside io.run, which then returns with no signal.
                begun = succeeded;
                if (succeeded) console.line(kRunning);
                // Not begun because stopped: the main thread knows already.
                else if (!host.jobs().stopped())
                    boost::asio::post(io, [&signals] { signals.cancel(); });
            },
            SimulationThread::Begin::ConnectThenStart);
        io.run();  // until a signal came or the wait was cancelled
        if (signal != 0)
            console.line(std::string("stopping: ") +
                         (signal == SIGINT ? "interrupted" : "terminated"));
        // The simulation is stopped after the stop reason is printed, and is destroyed at the end
        // of the block before begun is read.
        simulation.stop();
    }
    // No signal means the wait was cancelled because the run could not begin: Failed. A signal
    // after begin is the normal end (Done); one while still waiting for the observer gives
    // Stopped.
    if (signal == 0) return tavrin::exit_status::Failed;
    return begun ? tavrin::exit_status::Done : tavrin::exit_status::Stopped;
}

// The declared type of a configuration variable, none for a name the host does not know.
SettingTypes settingTypes(const DeviceHost& host) {
    // The lambda holds host by reference, so host must outlive it; it is used only while the
    // configuration file is read. typeOf throwing HostError marks an unknown name, answered with
    // no type.
    return [&host](const std::string& name) -> std::optional<ValueType> {
        try {
            return host.typeOf(VariableKind::Config, name);
        } catch (const HostError&) {
            return std::nullopt;
        }
    };
}

// Configuration and script are read before the device plug-in is loaded, so a bad configuration
// value or an unopenable script fails before any plug-in code runs; argc goes by reference on to
// the dialog session.
int run(int& argc, char** argv, const Options& options, Console& console) {
    // Declared with robot 0's defaults; a RobotId in the configuration moves them.
    DeviceHost host(0, console);
    const std::vector<ConfigEntry> config =
        options.config ? readConfigFile(*options.config, settingTypes(host))
                       : std::vector<ConfigEntry>();
    host.traceWrites(options.traced);
    // Entries are applied in file order; a refused value is rethrown with the file and its line in
    // front, e.g. "robot.cfg:7: " and the host's message.
    for (const ConfigEntry& entry : config) {
        try {
            host.set(VariableKind::Config, entry.name, entry.value);
        } catch (const HostError& e) {
            throw ConfigError(*options.config + ":" + std::to_string(entry.line) + ": " + e.what());
        }
    }

    constexpr const char* what = "the script";
    // Comparing the optional with "-" is false when there is no --script.
    const bool fromStdin = options.script == "-";
    std::ifstream file =
        options.script && !fromStdin ? openInput(*options.script, what) : std::ifstream();
    // Null when there is no script: then the GUI runs alone, or, with --program only, the run
    // cycles until interrupted.
    std::istream* commands = !options.script ? nullptr : fromStdin ? &std::cin : &file;

    host.createDevice(std::make_unique<PluginLibrary>(pluginPath(options.plugins, kDevicePlugin)));
    // After the host: the units' variables hold values the device wrote, so they go first.
    UnitHost units(host, pluginPath(options.plugins, UnitHost::PluginName));
    // The program gets the period in seconds: 20 ms becomes 0.02.
    const std::chrono::milliseconds cyclePeriod(options.cycleMs);
    if (options.program)
        units.setProgram(std::make_unique<DemoProgram>(units, console),
                         std::chrono::duration<double>(cyclePeriod).count());
    int status = 0;
    if (options.gui) {
        // With --program the dialog session first connects the device; otherwise it only starts.
        const auto begin = options.program ? SimulationThread::Begin::ConnectThenStart
                                           : SimulationThread::Begin::Start;
        status = runDialogSession(argc, argv, host, units, console,
                                  {options.plugins, cyclePeriod, commands, options.screenshots,
                                   options.debugViews, begin});
    } else if (commands) {
        status = ScriptRunner(host, units, console, cyclePeriod).run(*commands) ? 0 : 1;
    } else {
        // Reached only with --program and no script, since parseOptions demands a script, --gui or
        // --program.
        status = runUntilInterrupted(host, units, console, cyclePeriod);
    }
    // Names the input in its messages as "standard input" for - and as the script's path
    // otherwise.
    if (commands) requireReadToEnd(*commands, fromStdin ? "standard input" : *options.script, what);
    return status;
}

// Answers that never reached standard output are lost: such a run has not succeeded.
int checkedOutput(int status) {
    // A failed flush leaves the stream failed, so answers may not have reached their reader and
    // even a successful run reports Failed.
    if (std::cout.flush()) return status;
    std::cerr << "tavrin-host: cannot write standard output\n";
    return tavrin::exit_status::Failed;
}

// Every line is flushed as it is printed, so nothing is lost by ending at once.
extern "C" void endStopped(int) {
    // std::_Exit runs no destructors or atexit handlers and flushes no stream buffers, hence the
    // need for each line to be flushed when printed.
    std::_Exit(tavrin::exit_status::Stopped);
}

}  // namespace

int main(int argc, char** argv) {
    if (tavrin::answeredVersion(argc, argv, kName, std::cout)) return checkedOutput(0);
    // --help anywhere on the command line wins, even next to options parseOptions would refuse.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << kHelpOptions;
            printScriptCommands(std::cout);
            std::cout << kHelpStatuses;
            return checkedOutput(0);
        }
    }
    // A program run without a script waits for the signal itself instead.
    std::signal(SIGINT, endStopped);
    // The device's transport diagnostics are not the run's errors: they say where they
    // come from.
    velk::core::Log::singleton().setSink(
        [](const std::string& line) { std::cerr << "host log: " << line << std::endl; });
    // Wraps std::cout; it is handed to the host, the units and the runners for every answer line.
    Console console(std::cout);
    try {
        // Parsed inside the try so that a UsageError becomes exit status BadCommandLine rather
        // than Failed.
        const Options options = parseOptions(argc, argv);
        // Only prints the reference; no plug-in is loaded and the other options take no effect.
        if (options.printConfiguration) {
            printConfigurationReference(std::cout);
            return checkedOutput(tavrin::exit_status::Done);
        }
        return checkedOutput(run(argc, argv, options, console));
    } catch (const UsageError& e) {
        std::cerr << "tavrin-host: " << e.what() << "\n(see tavrin-host --help)\n";
        return tavrin::exit_status::BadCommandLine;
    } catch (const std::exception& e) {
        // Any other failure derived from std::exception ends the run with Failed and its message
        // on standard error.
        std::cerr << "tavrin-host: " << e.what() << '\n';
        return tavrin::exit_status::Failed;
    }
}
