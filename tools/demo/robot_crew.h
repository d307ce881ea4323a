#pragma once
// One robot's share of the demo: the device configuration for it, the host runner with
// the device, the units and the sample program, the terminal that acquires it, and a
// receiver of the maps its device sends to that terminal.
//
// Threads: the demo's main thread. The map receiver and each program's line reader run
// on threads of their own; the destructor ends them, the terminal before the runner.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_world.h"
#include "map_receiver.h"
#include "tavrin/launch/child_process.h"
#include "tavrin/launch/line_board.h"

namespace tavrin::demo {

class RobotCrew {
  public:
    // Robot `robotId` is acquired by the terminal of `post`. Writes OUT/robotN.cfg with
    // free ports for its device, linked to the observer on `observerPort` and sending
    // its status text to `statusPort`, and starts listening for its terminal's maps.
    // `alone` names its programs "runner" and "terminal", else "runnerN" and "terminalN".
    // A `garage` given becomes the robot's garage pose, else the device's default holds.
    RobotCrew(int robotId, const TerminalPost& post, std::uint16_t observerPort,
              std::uint16_t statusPort, const std::string& outputFolder, bool alone,
              const std::optional<RobotPlace>& garage = std::nullopt);
    ~RobotCrew();
    RobotCrew(const RobotCrew&) = delete;
    RobotCrew& operator=(const RobotCrew&) = delete;

    // `runner` starts tavrin-host (its program and leading arguments), `programs` is where
    // tavrin-terminal is; `errorFolder` gets each program's diagnostics as NAME.log. The
    // runner gets the device configuration and `options`.
    void startRunner(const std::vector<std::string>& runner,
                     const std::vector<std::string>& options, launch::LineBoard& board,
                     const std::string& errorFolder);
    void startTerminal(const std::string& programs, launch::LineBoard& board,
                       const std::string& errorFolder);
    // Tells the terminal a command, as a user types it.
    void tell(const std::string& command);
    // Ends the terminal's commands; its status once it exited within `timeout`.
    std::optional<int> finishTerminal(std::chrono::milliseconds timeout);
    void stopRunner();
    // Stops whichever of its programs still run, the terminal first.
    void stopPrograms();
    launch::ChildProcess& runner() { return *runner_; }
    // Its program called `name`, when that one was started.
    launch::ChildProcess* program(const std::string& name);

    int robotId() const { return robotId_; }
    const TerminalPost& post() const { return post_; }
    const std::string& runnerName() const { return runnerName_; }
    const std::string& terminalName() const { return terminalName_; }
    const MapReceiver& terminalMaps() const { return terminalMaps_; }
    // The terminal's path words for a square of side `side` that starts and ends at its
    // start pose.
    std::string squarePath(float side) const;

  private:
    const int robotId_;
    const TerminalPost post_;
    const std::string runnerName_, terminalName_;
    const std::string config_;
    const std::uint16_t commandPort_, terminalMapPort_;
    MapReceiver terminalMaps_;
    std::unique_ptr<launch::ChildProcess> runner_, terminal_;
};

}  // namespace tavrin::demo
