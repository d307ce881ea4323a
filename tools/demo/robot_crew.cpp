#include "robot_crew.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "free_ports.h"

namespace tavrin::demo {

namespace {

namespace fs = std::filesystem;

std::string point(float x, float y) {
    std::ostringstream text;
    text << static_cast<int>(x) << "," << static_cast<int>(y);
    return text.str();
}

std::string pose(float x, float y) {
    std::ostringstream text;
    text << "pose(" << static_cast<int>(x) << ", " << static_cast<int>(y) << ", 0)";
    return text.str();
}

std::string errorLog(const std::string& folder, const std::string& program) {
    return (fs::path(folder) / (program + ".log")).string();
}

}  // namespace

RobotCrew::RobotCrew(int robotId, const TerminalPost& post, std::uint16_t observerPort,
                     std::uint16_t statusPort, const std::string& outputFolder, bool alone)
    : robotId_(robotId),
      post_(post),
      runnerName_(alone ? "runner" : "runner" + std::to_string(robotId)),
      terminalName_(alone ? "terminal" : "terminal" + std::to_string(robotId)),
      config_((fs::path(outputFolder) / ("robot" + std::to_string(robotId) + ".cfg")).string()),
      commandPort_(freeTcpPort()),
      terminalMapPort_(freeUdpPorts()),
      terminalMaps_(terminalMapPort_, robotId) {
    const std::string terminal = std::to_string(post.terminalId);
    std::ofstream(config_) << "RobotId = " << robotId << "\n"
                           << "ZezovizorCommandPort = " << observerPort << "\n"
                           << "StatusReceiverPort = " << statusPort << "\n"
                           << "UpdaterServerPort = " << freeUdpPorts() << "\n"
                           << "CommandPort = " << commandPort_ << "\n"
                           << "TerminalMapPort = " << terminalMapPort_ << "\n"
                           << "MapWaitTime = 50\n"
                           << "StartPose" << terminal << " = " << pose(post.startX, post.startY)
                           << "\n"
                           << "BallTarget" << terminal << " = " << pose(post.targetX, post.targetY)
                           << "\n";
}

// The terminal goes first: while it is connected the device holds the robot for it.
RobotCrew::~RobotCrew() {
    terminal_.reset();
    runner_.reset();
}

void RobotCrew::startRunner(const std::string& programs, const std::vector<std::string>& options,
                            LineBoard& board, const std::string& errorFolder) {
    std::vector<std::string> args{(fs::path(programs) / "tavrin-host").string(), "--config",
                                  config_};
    args.insert(args.end(), options.begin(), options.end());
    runner_ = std::make_unique<ChildProcess>(runnerName_, args, board,
                                             errorLog(errorFolder, runnerName_));
}

void RobotCrew::startTerminal(const std::string& programs, LineBoard& board,
                              const std::string& errorFolder) {
    terminal_ = std::make_unique<ChildProcess>(
        terminalName_,
        std::vector<std::string>{(fs::path(programs) / "tavrin-terminal").string(), "--port",
                                 std::to_string(commandPort_), "--map-port",
                                 std::to_string(terminalMapPort_)},
        board, errorLog(errorFolder, terminalName_));
}

void RobotCrew::tell(const std::string& command) {
    terminal_->send(command);
}

std::optional<int> RobotCrew::finishTerminal(std::chrono::milliseconds timeout) {
    terminal_->closeInput();
    return terminal_->waitExit(timeout);
}

void RobotCrew::stopRunner() {
    runner_->stop();
}

std::string RobotCrew::squarePath(float side) const {
    const float x = post_.startX, y = post_.startY;
    return point(x + side, y) + " " + point(x + side, y + side) + " " + point(x, y + side) + " " +
           point(x, y);
}

}  // namespace tavrin::demo
