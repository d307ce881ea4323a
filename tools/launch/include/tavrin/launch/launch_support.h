#pragma once
// What a program that starts the system's other programs needs around them: where those
// programs and the observer's scenarios are, and Ctrl-C and SIGTERM turned into a clean stop.

#include <atomic>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tavrin/launch/line_board.h"
#include "tavrin/program_info.h"

namespace tavrin::launch {

// The folder of the running program, where tavrin-host, tavrin-observer and tavrin-terminal
// are built and installed beside it.
std::string programsFolder();

// The path of a scenario shipped with the observer: installed beside bin/, else (in the
// build tree) in the sources.
std::string observerScenario(const std::string& file);

// Takes Ctrl-C and SIGTERM on a thread of its own and interrupts `board`, so that the
// program stops its children in order. The signals are blocked from construction on, so
// construct it before any other thread starts; no other thread takes them then.
// Threads: constructed and destroyed on the main thread; destruction joins within 200 ms.
class StopSignalsInterrupt {
  public:
    explicit StopSignalsInterrupt(LineBoard& board);
    ~StopSignalsInterrupt();
    StopSignalsInterrupt(const StopSignalsInterrupt&) = delete;
    StopSignalsInterrupt& operator=(const StopSignalsInterrupt&) = delete;

  private:
    sigset_t signals_;
    std::atomic<bool> finished_{false};
    std::thread waiter_;
};

// A command line the program cannot use; the message says why.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole number above 0 that `text`, the value of `option`, spells; a UsageError naming
// both otherwise.
long positiveWholeNumber(const std::string& option, const std::string& text);

// The main of a program that launches others: answers --version and --help (`help`); parses
// the options (a UsageError ends with status 2); then returns what
// `Run(options, board, std::cout).run()` returns, with Ctrl-C and SIGTERM interrupting the
// board (the run then returns 130), or 1 when it throws.
template <class Run, class Options>
int launcherMain(int argc, char** argv, const std::string& name, const char* help,
                 Options (*parse)(int, char**)) {
    if (answeredVersion(argc, argv, name.c_str(), std::cout)) return exit_status::Done;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::cout << help;
            return exit_status::Done;
        }
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << name << ": " << e.what() << "\n(see " << name << " --help)\n";
        return exit_status::BadCommandLine;
    }
    LineBoard board;
    const StopSignalsInterrupt stopSignals(board);
    try {
        return Run(options, board, std::cout).run();
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << '\n';
        return exit_status::Failed;
    }
}

}  // namespace tavrin::launch
