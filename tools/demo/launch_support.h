#pragma once
// What a program that starts the system's other programs needs around them: where those
// programs and the observer's scenarios are, and Ctrl-C and SIGTERM turned into a clean stop.

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "line_board.h"

namespace tavrin::demo {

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

}  // namespace tavrin::demo
