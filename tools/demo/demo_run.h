#pragma once
// One run of the demo: the observer with a scenario, the host runner with the device,
// the units and the sample program, and a terminal that acquires the robot, drives a
// square, fetches a ball and releases the robot. Prints a line per phase as it happens,
// a summary at the end, and leaves the picture of the run in the output folder.
//
// Threads: run() on the demo's main thread; it starts a receiver of the device's maps
// and one reader per program, and ends them all before it returns.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "line_board.h"

namespace tavrin::demo {

struct DemoOptions {
    // Where tavrin-host, tavrin-observer and tavrin-terminal are.
    std::string programs;
    std::string scenario;
    std::string outputFolder = "out";
    bool gui = false;
    // The side of the square path, in workspace units.
    float square = 800;
    // The longest any one phase may take.
    std::chrono::seconds phaseTimeout{90};
};

class DemoRun {
  public:
    DemoRun(DemoOptions options, LineBoard& board, std::ostream& out);
    // 0 when every phase succeeded, 1 otherwise (also when interrupted).
    int run();

  private:
    // Waits for a line that `done` accepts, echoing every line; false on a time-out, an
    // interruption, or the end of a program's output (each said on `out`).
    bool await(const std::string& phase, const std::function<bool(const Line&)>& done);
    void say(const std::string& text);
    // Where a program's diagnostics go: OUT/PROGRAM.log.
    std::string errorLog(const std::string& program) const;

    DemoOptions options_;
    LineBoard& board_;
    std::ostream& out_;
    int waypointsReached_ = 0;
};

}  // namespace tavrin::demo
