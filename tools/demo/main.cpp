// tavrin-demo: the whole system on one machine. Starts the simulated observer and, for each
// robot, the host runner with the device, the units and the sample program, and a terminal,
// and lets the terminal acquire the robot, drive a square (a lone robot also fetches a ball)
// and release it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "demo_run.h"
#include "demo_world.h"
#include "tavrin/launch/launch_support.h"

namespace {

using tavrin::demo::DemoRun;

// The exit statuses listed here are returned by DemoRun::run and launcherMain, not by this file.
const char* const Help = R"(Usage: tavrin-demo [options]

Runs the observer, the host runner (device, units, sample program) and a terminal on free
ports of 127.0.0.1: the terminal acquires robot 0, drives a square path, fetches a ball and
releases the robot. With --robots 3, three runners (robots 0, 1 and 2) share one observer
and each robot is acquired by a terminal of its own, drives a square and goes home. Prints
a line per phase and a summary, and writes the picture of the run (OUT/demo.svg), marked
FAILED when the run failed. When a program ends or a phase fails, it prints the last lines
of that program's log (OUT/NAME.log). Ctrl-C stops every program it started.

Options:
  --gui              show the device dialog while the demo runs (needs a display)
  --out DIR          where the picture, the logs, the observer's recording and the
                     device's configuration go (default: out); one demo at a time
  --robots N         how many robots take part, 1 to 3 (default 1); the world must hold
                     robots 0 to N - 1
  --scenario FILE    the observer's world (default: the one-robot scenario, or the
                     three-robot one for more than one robot)
  --programs DIR     where tavrin-host, tavrin-observer and tavrin-terminal are
                     (default: beside tavrin-demo)
  --runner COMMAND   start the runner with COMMAND, words split at blanks, instead of
                     tavrin-host from --programs; its program is looked up on PATH unless
                     it names a folder. E.g. the Windows build under Wine:
                     --runner "/usr/lib/wine/wine64 build-windows/bin/tavrin-host.exe"
  --square SIDE      the side of the square path, in workspace units (default: the
                     largest that fits, at most 800); a square that would leave the
                     workspace, run through the turned part or meet a neighbour's is refused
  --phase-timeout S  the longest one phase may take, in whole seconds (default 90)
  --version          the version
  --help             this text

Exit status: 0 every phase succeeded; 1 failed (a phase, a program, or another demo
already writing into OUT); 2 bad command line; 130 stopped by Ctrl-C.
)";

using tavrin::launch::UsageError;

// The upper bound of the default search; largestSquare returns at most this.
constexpr int LargestDefaultSquare = 800;

// The program of --runner as a path the launcher can start: a name without a folder is
// looked up on PATH, as a shell would. Refused before anything starts when there is none.
std::string runnerProgram(const std::string& program) {
    namespace fs = std::filesystem;
    // A path counts only as a regular file with the owner's execute bit; passing an error_code
    // turns a missing or unreadable path into "not runnable" instead of an exception.
    const auto runnable = [](const fs::path& path) {
        std::error_code error;
        return fs::is_regular_file(path, error) &&
               (fs::status(path, error).permissions() & fs::perms::owner_exec) != fs::perms::none;
    };
    // A name with any slash, relative or absolute, is taken as given and never searched for on
    // PATH.
    if (program.find('/') != std::string::npos) {
        if (runnable(program)) return program;
    } else if (const char* path = std::getenv("PATH")) {
        // PATH is split at ':' and empty entries are skipped; the first folder holding a runnable
        // file wins.
        std::istringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && runnable(fs::path(folder) / program))
                return (fs::path(folder) / program).string();
    }
    // Reached when the named path is not runnable, no PATH folder holds the program, or PATH is
    // unset.
    throw UsageError("--runner: no program \"" + program +
                     "\" to run (Debian installs Wine's as /usr/lib/wine/wine64)");
}

// Refuses what the world cannot give the demo, and picks the default square.
void fitToWorld(tavrin::demo::DemoOptions& options, bool squareGiven) {
    // Throws UsageError when the scenario cannot be read, before any robot or square is checked.
    options.world = tavrin::demo::readDemoWorld(options.scenario);
    std::string missing;
    // Collects every absent robot into one message; e.g. --robots 3 in a world holding only robot
    // 0 gives "no robot 1 and no robot 2".
    for (int robot = 0; robot < options.robots; ++robot)
        if (!options.world.robots.count(robot))
            missing += (missing.empty() ? "no robot " : " and no robot ") + std::to_string(robot);
    if (!missing.empty())
        throw UsageError("--robots " + std::to_string(options.robots) + " needs robots 0 to " +
                         std::to_string(options.robots - 1) + ", but the world " +
                         options.scenario + " has " + missing);
    if (!squareGiven) {
        const int side =
            tavrin::demo::largestSquare(options.world, options.robots, LargestDefaultSquare);
        // A result of 0 means side 1 already fails, so squareProblem at side 1 always has a
        // reason, which the dereference relies on.
        if (side == 0)
            throw UsageError("no square path fits in the world " + options.scenario + ": " +
                             *tavrin::demo::squareProblem(options.world, options.robots, 1));
        options.square = static_cast<float>(side);
    } else if (const auto problem =
                   tavrin::demo::squareProblem(options.world, options.robots, options.square)) {
        // Because the given side fails, largestSquare stops below it, so side + 1 is at most the
        // given side and always fails too; e.g. --square 900 where 851 first fails gives side 850
        // and the reason for 851.
        const int side = tavrin::demo::largestSquare(options.world, options.robots,
                                                     static_cast<int>(options.square));
        const auto limit = tavrin::demo::squareProblem(options.world, options.robots,
                                                       static_cast<float>(side + 1));
        throw UsageError("--square " + std::to_string(static_cast<int>(options.square)) +
                         " does not fit: " + *problem + ". The largest side that fits is " +
                         std::to_string(side) +
                         (*limit == *problem ? "" : " (a longer one: " + *limit + ")"));
    }
}

tavrin::demo::DemoOptions parse(int argc, char** argv) {
    tavrin::demo::DemoOptions options;
    options.programs = tavrin::launch::programsFolder();
    bool squareGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop skips it; an option that is the
        // last argument has no value and is refused.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--gui") {
            options.gui = true;
        } else if (arg == "--out") {
            options.outputFolder = value();
        } else if (arg == "--robots") {
            const std::string text = value();
            // Accepts exactly one digit from 1 to MaxRobots, so "0", "03" and "10" are refused.
            if (text.size() != 1 || text[0] < '1' || text[0] > '0' + DemoRun::MaxRobots)
                throw UsageError("--robots needs 1, 2 or 3, not \"" + text + "\"");
            options.robots = text[0] - '0';
        } else if (arg == "--scenario") {
            options.scenario = value();
        } else if (arg == "--programs") {
            options.programs = value();
        } else if (arg == "--runner") {
            std::istringstream words(value());
            // The command is split at whitespace, with no quoting, so a word cannot hold a blank.
            options.runner.assign(std::istream_iterator<std::string>(words), {});
            if (options.runner.empty()) throw UsageError("--runner needs a command");
            // Only the program word is resolved; its arguments are passed unchanged, and a missing
            // program is refused while the options are still being read.
            options.runner.front() = runnerProgram(options.runner.front());
        } else if (arg == "--square") {
            // Marks the side as given, so fitToWorld checks it instead of choosing the largest
            // side that fits.
            options.square = static_cast<float>(tavrin::launch::positiveWholeNumber(arg, value()));
            squareGiven = true;
        } else if (arg == "--phase-timeout") {
            options.phaseTimeout =
                std::chrono::seconds(tavrin::launch::positiveWholeNumber(arg, value()));
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    // Chosen after the loop, so the default follows --robots wherever it appears on the command
    // line.
    if (options.scenario.empty())
        options.scenario = tavrin::launch::observerScenario(
            options.robots == 1 ? "one_robot.xml" : "three_robots.xml");
    // Runs after every option is read, since the world check needs the scenario, the robot count
    // and the square together.
    fitToWorld(options, squareGiven);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    return tavrin::launch::launcherMain<tavrin::demo::DemoRun>(argc, argv, "tavrin-demo", Help,
                                                               parse);
}
