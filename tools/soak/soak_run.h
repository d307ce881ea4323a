#pragma once
// A long run of the demo's programs under steady load, watching for growth: the observer
// sends maps at 50 Hz, a terminal sends a command every 100 ms (keep-alives, and a square
// path every few seconds for the sample program to drive), and the device is disconnected
// and connected again at every round. At the end of each round, with everything linked,
// it samples the runner's and the observer's resident memory, threads and descriptors. The
// run is flat when every round holds the threads and descriptors of the first and resident
// memory grew by no more than the slack after the first round's warm-up.
//
// Threads: run() on the soak's main thread; the programs' line readers and the map
// receiver run on threads of their own and end before run() returns.

#include <chrono>
#include <ostream>
#include <string>

#include "tavrin/launch/line_board.h"

namespace tavrin::soak {

struct SoakOptions {
    // Where tavrin-host, tavrin-observer and tavrin-terminal are.
    std::string programs;
    std::string scenario;
    std::string outputFolder = "out/soak";
    std::chrono::seconds duration{20 * 60};
    std::chrono::seconds round{60};
    // Resident memory the runner may gain from the end of the first round to the last.
    long residentSlackKiB = 4096;
};

class SoakRun {
  public:
    SoakRun(SoakOptions options, launch::LineBoard& board, std::ostream& out);
    // 0 when every round succeeded and the run stayed flat, 130 when interrupted, 1
    // otherwise. Throws std::runtime_error, starting nothing, when another run holds the
    // output folder.
    int run();

  private:
    SoakOptions options_;
    launch::LineBoard& board_;
    std::ostream& out_;
};

}  // namespace tavrin::soak
