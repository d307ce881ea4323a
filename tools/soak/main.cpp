// tavrin-soak: the demo's programs under steady load for a long time, watching the
// runner's and the observer's memory, threads and descriptors for growth.

#include "soak_run.h"
#include "tavrin/launch/launch_support.h"

namespace {

// Printed for --help. Each option it lists other than --version and --help has a branch in parse.
const char* const Help = R"(Usage: tavrin-soak [options]

Runs the observer (maps at 50 Hz), the host runner (device, units, sample program) and a
terminal (a command every 100 ms) on free ports of 127.0.0.1, and disconnects and connects
the device once a round. At the end of each round it prints the runner's and the
observer's resident memory, threads and descriptors; it exits 0 when every round holds the
first round's threads and descriptors and the runner's memory grew by no more than the
slack after the first round.

Options:
  --minutes N      how long to soak (default 20)
  --seconds N      how long to soak, in seconds
  --round S        seconds between reconnections (default 60)
  --slack KIB      resident memory the runner may gain after the first round (default 4096)
  --out DIR        where the programs' diagnostics go (default out/soak)
  --scenario FILE  the observer's world (default: the one-robot scenario)
  --programs DIR   where tavrin-host, tavrin-observer and tavrin-terminal are
                   (default: beside tavrin-soak)
  --version        the version
  --help           this text

Exit status: 0 every round succeeded and the run stayed flat; 1 failed or growing (or
another run already writing into --out); 2 bad command line; 130 stopped by Ctrl-C.
)";

using tavrin::launch::UsageError;

// Starts from the default programs folder and scenario and overwrites fields option by option, so
// a repeated option's last value wins; an unknown word, a missing value or a number that
// positiveWholeNumber refuses raises UsageError.
tavrin::soak::SoakOptions parse(int argc, char** argv) {
    tavrin::soak::SoakOptions options;
    options.programs = tavrin::launch::programsFolder();
    options.scenario = tavrin::launch::observerScenario("one_robot.xml");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value so the loop does not read it again as an option; at the end of
        // argv the option has no value and this throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        // --minutes and --seconds set the same field, so "--minutes 2 --seconds 30" soaks for 30
        // s.
        if (arg == "--minutes") {
            options.duration =
                std::chrono::minutes(tavrin::launch::positiveWholeNumber(arg, value()));
        } else if (arg == "--seconds") {
            options.duration =
                std::chrono::seconds(tavrin::launch::positiveWholeNumber(arg, value()));
        } else if (arg == "--round") {
            options.round = std::chrono::seconds(tavrin::launch::positiveWholeNumber(arg, value()));
            // With this floor, the run that keepBusy asks of the runner, the round less one
            // second, lasts at least 4 s.
            if (options.round < std::chrono::seconds(5))
                throw UsageError("--round needs 5 s at least");
        } else if (arg == "--slack") {
            options.residentSlackKiB = tavrin::launch::positiveWholeNumber(arg, value());
        } else if (arg == "--out") {
            options.outputFolder = value();
        } else if (arg == "--scenario") {
            options.scenario = value();
        } else if (arg == "--programs") {
            options.programs = value();
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return options;
}

}  // namespace

// Hands the program name, the help text and parse to launcherMain, templated on SoakRun; its
// result is the process's exit status.
int main(int argc, char** argv) {
    return tavrin::launch::launcherMain<tavrin::soak::SoakRun>(argc, argv, "tavrin-soak", Help,
                                                             parse);
}
