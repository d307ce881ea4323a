#pragma once
// One run of the demo: the observer with a scenario and, for each robot, the host runner
// with the device, the units and the sample program, and a terminal that acquires the
// robot, drives a square and releases the robot; a lone robot also fetches a ball on the
// way. Prints a line per phase as it happens, a summary at the end, and leaves the
// picture of the run in the output folder, a failed or interrupted run's marked as such.
// When a program ends or a phase fails, it prints the last lines of the log of the
// program at fault, where the cause is.
//
// Threads: run() on the demo's main thread; it starts a receiver of each device's maps
// and one reader per program, and ends them all before it returns.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "demo_world.h"
#include "robot_crew.h"
#include "tavrin/launch/child_process.h"
#include "tavrin/launch/line_board.h"

namespace tavrin::demo {

struct DemoOptions {
    // Where tavrin-host, tavrin-observer and tavrin-terminal are.
    std::string programs;
    // The command that starts the runner, if not tavrin-host in `programs`: a program and
    // its leading arguments, e.g. wine64 and the Windows build's tavrin-host.exe.
    std::vector<std::string> runner;
    std::string scenario;
    // What the scenario holds, read before anything starts.
    DemoWorld world;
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
    static constexpr int MaxRobots = demo::MaxRobots;

    DemoRun(DemoOptions options, launch::LineBoard& board, std::ostream& out);
    // 0 when every phase succeeded, 130 when interrupted, 1 otherwise. Throws
    // std::runtime_error, starting nothing, when another run holds the output folder.
    int run();

  private:
    // Starts the programs and takes them through the job; false when a phase failed.
    bool runPhases(const std::string& recording);
    // Waits for a line that `done` accepts, echoing every line; false on a line `failed`
    // accepts, a time-out, an interruption, or the end of a program's output. A time-out
    // blames the programs still in `waitingFor`.
    bool await(const std::string& phase, const std::set<std::string>& waitingFor,
               const std::function<bool(const launch::Line&)>& done,
               const std::function<bool(const launch::Line&)>& failed = nullptr);
    // Waits until every robot's runner printed a line that begins with `words`.
    bool awaitEveryRunner(const std::string& phase, const std::string& words,
                          const std::function<bool(const launch::Line&)>& failed = nullptr);
    // Says why `phase` failed and shows the last lines of the logs of `programs`, which
    // hold the cause when they `ended`.
    bool fail(const std::string& phase, const std::string& cause,
              const std::set<std::string>& programs, bool ended);
    void say(const std::string& text);
    void echo(const launch::Line& line);
    launch::ChildProcess* program(const std::string& name);
    // Tells every robot's terminal the command `commandOf` gives for its crew.
    void tellEach(const std::function<std::string(const RobotCrew&)>& commandOf);
    // Stops every program still running: the terminals, the runners, the observer.
    void stopPrograms();
    // Draws the run into OUT/demo.svg and prints the summary; the demo's exit status.
    int finish(const std::string& recording);

    DemoOptions options_;
    launch::LineBoard& board_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<launch::ChildProcess> observer_;
    std::vector<std::unique_ptr<RobotCrew>> crews_;
    // Each terminal's exit status, once the job ran to its end.
    std::vector<std::optional<int>> terminals_;
    // Waypoints each runner's program reported reached.
    std::map<std::string, int> waypointsReached_;
    // Where the program said it saw the ball it fetches.
    std::optional<velk::math::Vector2f> ballSeenAt_;
    // The phase that failed and why; none while every phase succeeded.
    std::optional<std::string> failedPhase_, failure_;
};

}  // namespace tavrin::demo
