#pragma once
// One run of the demo: the observer with a scenario and, for each robot, the host runner
// with the device, the units and the sample program, and a terminal that acquires the
// robot, drives a square and releases the robot; a lone robot also fetches a ball on the
// way. Prints a line per phase as it happens, a summary at the end, and leaves the
// picture of the run in the output folder.
//
// Threads: run() on the demo's main thread; it starts a receiver of each device's maps
// and one reader per program, and ends them all before it returns.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "line_board.h"
#include "robot_crew.h"

namespace tavrin::demo {

struct DemoOptions {
    // Where tavrin-host, tavrin-observer and tavrin-terminal are.
    std::string programs;
    std::string scenario;
    std::string outputFolder = "out";
    bool gui = false;
    // Robots 0 to robots - 1 take part, each with a runner and a terminal of its own.
    int robots = 1;
    // The side of the square path, in workspace units.
    float square = 800;
    // The longest any one phase may take.
    std::chrono::seconds phaseTimeout{90};
};

class DemoRun {
  public:
    static constexpr int MaxRobots = 3;

    DemoRun(DemoOptions options, LineBoard& board, std::ostream& out);
    // 0 when every phase succeeded, 1 otherwise (also when interrupted).
    int run();

  private:
    // Waits for a line that `done` accepts, echoing every line; false on a time-out, an
    // interruption, or the end of a program's output (each said on `out`).
    bool await(const std::string& phase, const std::function<bool(const Line&)>& done);
    // Waits until every robot's runner printed a line that begins with `words`.
    bool awaitEveryRunner(const std::string& phase, const std::string& words);
    void say(const std::string& text);
    // Tells every robot's terminal the command `commandOf` gives for its crew.
    void tellEach(const std::function<std::string(const RobotCrew&)>& commandOf);
    // Draws the run into OUT/demo.svg and prints the summary; the demo's exit status.
    int finish(const std::string& recording, const std::vector<std::optional<int>>& terminals);

    DemoOptions options_;
    LineBoard& board_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point started_;
    std::vector<std::unique_ptr<RobotCrew>> crews_;
    // Waypoints each runner's program reported reached.
    std::map<std::string, int> waypointsReached_;
};

}  // namespace tavrin::demo
