// tavrin-observer: the simulated camera observer the devices link to. See --help.
//
// Threads: main parses the options, starts the observer and then only waits for SIGINT or
// SIGTERM, which every thread has blocked, so the signal is taken here by sigwait() and the
// shutdown runs as ordinary code on main.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tavrin/observer/observer.h"
#include "tavrin/observer/scenario.h"
#include "tavrin/program_info.h"
#include "velk/core/log.h"

namespace {

using namespace tavrin::observer;

// Printed as is for --help or -h; the defaults it names are those of ObserverOptions.
const char* const Usage =
    R"(Usage: tavrin-observer [OPTIONS]

The simulated camera observer: devices link to it, announce their robot, send their
status text, and receive maps of the simulated workspace.

  --scenario FILE   the world to start from, a Map document (default: the shipped
                    three_robots.xml)
  --port N          TCP port for the devices' links (default 46000)
  --status-base N   UDP status port of robot 0; robot i uses N + i (default 46100)
  --rate HZ         maps sent per second, also the simulation tick (default 20)
  --noise SIGMA     camera noise on robot poses, in workspace units (default 0)
  --seed N          seed of the camera noise (default 0)
  --record FILE     write every map sent, one line each: milliseconds, tab, map
  --replay FILE     send the maps of a recording at their times instead of simulating
  --version         the version
  --help            this text

Port 0 lets the system pick a port. Stop with Ctrl-C (SIGINT) or SIGTERM: that is its
normal end.

Exit status: 0 done (also when stopped by Ctrl-C or SIGTERM); 1 failed (a scenario or a
recording that cannot be read, a port that cannot be opened); 2 bad command line.
)";

// The observer options plus the two inputs that choose between simulating and replaying. An empty
// scenario means the shipped default, and an empty replay means simulate.
struct Arguments {
    ObserverOptions options;
    std::string scenario;
    std::string replay;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a base-10 integer and checks it lies in [low, high]. Any failure becomes a UsageError
// naming the option and the range.
long long wholeNumber(const std::string& option, const std::string& text, long long low,
                      long long high) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // A non-terminating `end` means trailing text, so "12x" is refused. errno catches values
    // beyond long long. Without the empty check, "" would pass as 0.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// Like wholeNumber but for reals and without a range; callers check the range themselves.
double realNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0)
        throw UsageError(option + " wants a number, not \"" + text + "\"");
    return value;
}

// The shipped default scenario: installed beside the program's share folder, or, in a
// build tree, still in the sources.
std::string defaultScenario() {
    char self[4096];
    // readlink does not terminate the path, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, static_cast<std::size_t>(length));
        // Cuts off the executable's name. For example, /opt/x/bin/tavrin-observer leaves
        // /opt/x/bin, and the scenario is then looked for under /opt/x/share.
        folder.erase(folder.find_last_of('/'));
        const std::string installed =
            folder + "/../share/tavrin/observer/scenarios/three_robots.xml";
        if (::access(installed.c_str(), R_OK) == 0) return installed;
    }
    // Build-time string literal joined to the file name; used when the installed copy is missing
    // or the executable's path cannot be read.
    return TAVRIN_OBSERVER_SOURCE_SCENARIOS "/three_robots.xml";
}

// nullopt asks main to print the usage. Every other option takes exactly one value, the next
// argument.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--help" || option == "-h") return std::nullopt;
        // Any option reaching here takes a value, so a last argument without one is refused before
        // its name is checked.
        if (at + 1 >= argc) throw UsageError("unknown option or missing value: " + option);
        const std::string value = argv[++at];
        if (option == "--port") {
            arguments.options.port = static_cast<std::uint16_t>(wholeNumber(option, value, 0, 65535));
        } else if (option == "--status-base") {
            // Keeps every status port, base plus ids up to FleetSize - 1, within 65535; with
            // FleetSize 3 the base may go up to 65533.
            arguments.options.statusBase = static_cast<std::uint16_t>(
                wholeNumber(option, value, 0, 65536 - ObserverOptions::FleetSize));
        } else if (option == "--rate") {
            arguments.options.rate = realNumber(option, value);
            // Written as !(rate > 0) so that NaN, for which every comparison is false, is refused
            // too; infinity fails the upper bound.
            if (!(arguments.options.rate > 0) || arguments.options.rate > 1000)
                throw UsageError("--rate wants a number above 0 and at most 1000");
        } else if (option == "--noise") {
            arguments.options.noiseSigma = realNumber(option, value);
            if (!(arguments.options.noiseSigma >= 0) || arguments.options.noiseSigma > 1e6)
                throw UsageError("--noise wants a number from 0 to 1000000");
        } else if (option == "--seed") {
            arguments.options.seed =
                static_cast<std::uint32_t>(wholeNumber(option, value, 0, 4294967295LL));
        } else if (option == "--scenario") {
            arguments.scenario = value;
        } else if (option == "--record") {
            arguments.options.recordPath = value;
        } else if (option == "--replay") {
            arguments.replay = value;
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    // The replay branch in main never reads a scenario, so giving both is a usage error rather
    // than a silent choice.
    if (!arguments.replay.empty() && !arguments.scenario.empty())
        throw UsageError("--scenario and --replay exclude each other");
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    if (tavrin::answeredVersion(argc, argv, "tavrin-observer", std::cout))
        return tavrin::exit_status::Done;
    std::optional<Arguments> arguments;
    try {
        arguments = parse(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "tavrin-observer: " << error.what() << "\n(see --help)\n";
        return tavrin::exit_status::BadCommandLine;
    }
    // parse returns nothing only for --help, so the usage goes to standard output with a success
    // status.
    if (!arguments) {
        std::cout << Usage;
        return tavrin::exit_status::Done;
    }

    // Blocked before any thread starts, so that every thread inherits the mask and only
    // sigwait() below takes the signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The observer calls its log from several threads; the mutex keeps each printed line whole.
    std::mutex outputMutex;
    const auto print = [&outputMutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(outputMutex);
        std::cout << line << std::endl;
    };

    // The transport's own diagnostics (a socket option refused, say) go to standard error.
    velk::core::Log::singleton().setSink(
        [](const std::string& line) { std::cerr << "net: " << line << std::endl; });

    try {
        // Built inside the try, so an exception after emplace destroys it, which stops it, before
        // the handler reports the error.
        std::optional<Observer> observer;
        if (!arguments->replay.empty()) {
            // A recording that cannot be read raises RecordingError, which ends the program with
            // status Failed below.
            observer.emplace(arguments->options, loadRecording(arguments->replay), print);
        } else {
            const std::string scenario =
                arguments->scenario.empty() ? defaultScenario() : arguments->scenario;
            // A scenario that cannot be read raises ScenarioError, which is handled the same way.
            observer.emplace(arguments->options, World(*loadScenario(scenario)), print);
            print("scenario: " + scenario);
        }
        observer->start();
        int signal = 0;
        // The signal number is only used to name which signal arrived in the line below.
        sigwait(&signals, &signal);
        print(std::string("observer: ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
              ", stopping");
        // Joins every observer thread and closes its sockets before main returns Done.
        observer->stop();
    } catch (const std::exception& error) {
        std::cerr << "tavrin-observer: " << error.what() << "\n";
        return tavrin::exit_status::Failed;
    }
    return tavrin::exit_status::Done;
}
