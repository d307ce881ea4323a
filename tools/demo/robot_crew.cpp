/*
 * Sets up one robot's programs for the demo. The constructor picks free command and map ports,
 * starts the MapReceiver on the map port and writes the device configuration as "name = value"
 * lines. startRunner and startTerminal then launch the two child processes, pointed at that
 * configuration and those ports. tell and finishTerminal drive the terminal, while the stop
 * methods and the destructor end the programs, the terminal first.
 */
#include "robot_crew.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "tavrin/launch/free_ports.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::demo {

namespace {

namespace fs = std::filesystem;
namespace config = vocabulary::config;

// Truncates each coordinate toward zero, e.g. (1000.7, 1500.2) becomes "1000,1500".
std::string point(const velk::math::Vector2f& p) {
    return std::to_string(static_cast<int>(p[0])) + "," + std::to_string(static_cast<int>(p[1]));
}

// x and y are truncated to whole units and the heading gets up to eight significant digits in the
// classic locale, e.g. "pose(1000, 1500, 0)".
std::string pose(float x, float y, float heading = 0) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(8) << "pose(" << static_cast<int>(x) << ", " << static_cast<int>(y)
         << ", " << heading << ")";
    return text.str();
}

std::string errorLog(const std::string& folder, const std::string& program) {
    return (fs::path(folder) / (program + ".log")).string();
}

}  // namespace

// Members are initialised in declaration order, so terminalMapPort_ is chosen before terminalMaps_
// binds it. Reordering the members would hand the receiver an uninitialised port.
RobotCrew::RobotCrew(int robotId, const TerminalPost& post, std::uint16_t observerPort,
                     std::uint16_t statusPort, const std::string& outputFolder, bool alone,
                     const std::optional<RobotPlace>& garage)
    : robotId_(robotId),
      post_(post),
      runnerName_(alone ? "runner" : "runner" + std::to_string(robotId)),
      terminalName_(alone ? "terminal" : "terminal" + std::to_string(robotId)),
      config_((fs::path(outputFolder) / ("robot" + std::to_string(robotId) + ".cfg")).string()),
      commandPort_(launch::freeTcpPort()),
      terminalMapPort_(launch::freeUdpPorts()),
      terminalMaps_(terminalMapPort_, robotId) {
    std::ofstream file(config_);
    const auto setting = [&file](const std::string& name, const auto& value) {
        file << name << " = " << value << "\n";
    };
    setting(config::RobotId, robotId);
    setting(config::ZezovizorCommandPort, observerPort);
    setting(config::StatusReceiverPort, statusPort);
    // The updater port is written only into the configuration and kept nowhere else.
    setting(config::UpdaterServerPort, launch::freeUdpPorts());
    setting(config::CommandPort, commandPort_);
    setting(config::TerminalMapPort, terminalMapPort_);
    setting(config::MapWaitTime, 50);
    // Start pose and ball target are keyed by the terminal's id, the garage pose by the robot's.
    setting(config::startPose(post.terminalId), pose(post.startX, post.startY));
    setting(config::ballTarget(post.terminalId), pose(post.targetX, post.targetY));
    setting(config::WorkspaceMargin, WorkspaceMargin);
    if (garage)
        setting(config::garagePose(robotId),
                pose(garage->position[0], garage->position[1], garage->heading));
}

// The terminal goes first: while it is connected the device holds the robot for it.
RobotCrew::~RobotCrew() {
    terminal_.reset();
    runner_.reset();
}

void RobotCrew::startRunner(const std::vector<std::string>& runner,
                            const std::vector<std::string>& options, launch::LineBoard& board,
                            const std::string& errorFolder) {
    std::vector<std::string> args = runner;
    // The configuration comes after the runner's own leading arguments and before `options`.
    args.insert(args.end(), {"--config", config_});
    args.insert(args.end(), options.begin(), options.end());
    runner_ = std::make_unique<launch::ChildProcess>(runnerName_, args, board,
                                                     errorLog(errorFolder, runnerName_));
}

void RobotCrew::startTerminal(const std::string& programs, launch::LineBoard& board,
                              const std::string& errorFolder) {
    terminal_ = std::make_unique<launch::ChildProcess>(
        terminalName_,
        std::vector<std::string>{(fs::path(programs) / "tavrin-terminal").string(), "--port",
                                 std::to_string(commandPort_), "--map-port",
                                 std::to_string(terminalMapPort_)},
        board, errorLog(errorFolder, terminalName_));
}

void RobotCrew::tell(const std::string& command) {
    // Precondition: startTerminal has run, since terminal_ is used directly.
    terminal_->send(command);
}

std::optional<int> RobotCrew::finishTerminal(std::chrono::milliseconds timeout) {
    // Closing its input ends the terminal's commands so it can finish. The result is empty when it
    // did not exit within `timeout`.
    terminal_->closeInput();
    return terminal_->waitExit(timeout);
}

void RobotCrew::stopRunner() {
    runner_->stop();
}

void RobotCrew::stopPrograms() {
    // Each program is stopped only if it was started, the terminal first as in the destructor.
    if (terminal_) terminal_->stop();
    if (runner_) runner_->stop();
}

launch::ChildProcess* RobotCrew::program(const std::string& name) {
    // Null for a name of neither program, and for one not yet started.
    if (name == runnerName_) return runner_.get();
    if (name == terminalName_) return terminal_.get();
    return nullptr;
}

std::string RobotCrew::squarePath(float side) const {
    std::string path;
    for (const auto& corner : squareCorners(post_, side))
        path += (path.empty() ? "" : " ") + point(corner);
    return path;
}

}  // namespace tavrin::demo
