// tavrin-demo: the whole system on one machine. Starts the simulated observer and, for each
// robot, the host runner with the device, the units and the sample program, and a terminal,
// and lets the terminal acquire the robot, drive a square (a lone robot also fetches a ball)
// and release it.

#include "demo_run.h"
#include "launch_support.h"

namespace {

using tavrin::demo::DemoRun;

const char* const Help = R"(Usage: tavrin-demo [options]

Runs the observer, the host runner (device, units, sample program) and a terminal on free
ports of 127.0.0.1: the terminal acquires robot 0, drives a square path, fetches a ball and
releases the robot. With --robots 3, three runners (robots 0, 1 and 2) share one observer
and each robot is acquired by a terminal of its own, drives a square and goes home. Prints
a line per phase and a summary, writes the picture of the run (OUT/demo.svg) and exits 0
only when every phase succeeded. Ctrl-C stops every program it started.

Options:
  --gui              show the device dialog while the demo runs (needs a display)
  --out DIR          where the picture, the observer's recording and the device's
                     configuration go (default: out)
  --robots N         how many robots take part, 1 to 3 (default 1)
  --scenario FILE    the observer's world (default: the one-robot scenario, or the
                     three-robot one for more than one robot)
  --programs DIR     where tavrin-host, tavrin-observer and tavrin-terminal are
                     (default: beside tavrin-demo)
  --square SIDE      the side of the square path, in workspace units (default 800)
  --phase-timeout S  the longest one phase may take, in seconds (default 90)
  --help             this text
)";

using tavrin::demo::UsageError;

tavrin::demo::DemoOptions parse(int argc, char** argv) {
    tavrin::demo::DemoOptions options;
    options.programs = tavrin::demo::programsFolder();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
            if (text.size() != 1 || text[0] < '1' || text[0] > '0' + DemoRun::MaxRobots)
                throw UsageError("--robots needs 1, 2 or 3, not \"" + text + "\"");
            options.robots = text[0] - '0';
        } else if (arg == "--scenario") {
            options.scenario = value();
        } else if (arg == "--programs") {
            options.programs = value();
        } else if (arg == "--square") {
            const std::string text = value();
            try {
                options.square = std::stof(text);
            } catch (const std::exception&) {
                options.square = 0;
            }
            if (!(options.square > 0 && options.square <= 2000))
                throw UsageError("--square needs a side from 1 to 2000, not \"" + text + "\"");
        } else if (arg == "--phase-timeout") {
            const std::string text = value();
            try {
                options.phaseTimeout = std::chrono::seconds(std::stoi(text));
            } catch (const std::exception&) {
                throw UsageError("--phase-timeout needs a number of seconds, not \"" + text + "\"");
            }
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    if (options.scenario.empty())
        options.scenario = tavrin::demo::observerScenario(options.robots == 1 ? "one_robot.xml"
                                                                              : "three_robots.xml");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    return tavrin::demo::launcherMain<tavrin::demo::DemoRun>(argc, argv, "tavrin-demo", Help,
                                                             parse);
}
