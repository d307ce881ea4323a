#include "demo_run.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "child_process.h"
#include "free_ports.h"
#include "map_receiver.h"
#include "workspace_picture.h"

namespace tavrin::demo {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int RobotId = 0;
constexpr int TerminalId = 1;
// The default start pose and ball target of terminal 1; the square starts at the first.
constexpr float StartX = 1000, StartY = 1500;
constexpr float TargetX = 3500, TargetY = 700;
// A ball within the robot's reach of the target counts as delivered: the robot carries
// it wherever under its disc (radius 210) it picked it up.
constexpr float DeliveredWithin = 250;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string point(float x, float y) {
    std::ostringstream text;
    text << static_cast<int>(x) << "," << static_cast<int>(y);
    return text.str();
}

}  // namespace

DemoRun::DemoRun(DemoOptions options, LineBoard& board, std::ostream& out)
    : options_(std::move(options)), board_(board), out_(out) {}

std::string DemoRun::errorLog(const std::string& program) const {
    return (std::filesystem::path(options_.outputFolder) / (program + ".log")).string();
}

void DemoRun::say(const std::string& text) {
    out_ << "demo: " << text << std::endl;
}

bool DemoRun::await(const std::string& phase, const std::function<bool(const Line&)>& done) {
    const auto deadline = Clock::now() + options_.phaseTimeout;
    while (auto line = board_.next(deadline)) {
        if (line->ended) {
            say("FAILED " + phase + ": " + line->from + " ended");
            return false;
        }
        // The runner's own chatter stays out of the way; what the program and the peers
        // say is the story of the run.
        if (line->from != "runner" || startsWith(line->text, "program:") ||
            startsWith(line->text, "log:") || startsWith(line->text, "error"))
            out_ << line->from << ": " << line->text << std::endl;
        if (startsWith(line->text, "program: waypoint ")) ++waypointsReached_;
        if (done(*line)) return true;
    }
    say(board_.interrupted() ? "interrupted during " + phase
                             : "FAILED " + phase + ": nothing after " +
                                   std::to_string(options_.phaseTimeout.count()) + " s");
    return false;
}

int DemoRun::run() {
    const auto started = Clock::now();
    fs::create_directories(options_.outputFolder);
    const fs::path folder(options_.outputFolder);
    const std::string recording = (folder / "observer.rec").string();
    const std::string picture = (folder / "demo.svg").string();

    const std::uint16_t observerPort = freeTcpPort();
    const std::uint16_t statusPort = freeUdpPorts();
    const std::uint16_t mapPort = freeUdpPorts();
    const std::uint16_t commandPort = freeTcpPort();
    const std::uint16_t terminalMapPort = freeUdpPorts();
    const std::string config = (folder / "robot0.cfg").string();
    std::ofstream(config) << "RobotId = " << RobotId << "\n"
                          << "ZezovizorCommandPort = " << observerPort << "\n"
                          << "StatusReceiverPort = " << statusPort << "\n"
                          << "UpdaterServerPort = " << mapPort << "\n"
                          << "CommandPort = " << commandPort << "\n"
                          << "TerminalMapPort = " << terminalMapPort << "\n"
                          << "MapWaitTime = 50\n";

    const fs::path programs(options_.programs);
    say("starting the observer on port " + std::to_string(observerPort) + " with " +
        options_.scenario);
    ChildProcess observer("observer",
                          {(programs / "tavrin-observer").string(), "--port",
                           std::to_string(observerPort), "--status-base",
                           std::to_string(statusPort - RobotId), "--scenario", options_.scenario,
                           "--record", recording},
                          board_, errorLog("observer"));
    if (!await("starting the observer", [](const Line& l) {
            return l.from == "observer" && l.text.find("links on port") != std::string::npos;
        }))
        return 1;

    MapReceiver fusedMaps(terminalMapPort, RobotId);
    say("starting the host runner with the device, the units and the sample program");
    std::vector<std::string> runnerArgs{(programs / "tavrin-host").string(), "--config", config,
                                        "--program", "demo"};
    if (options_.gui) runnerArgs.push_back("--gui");
    ChildProcess runner("runner", runnerArgs, board_, errorLog("runner"));
    if (!await("linking the device", [](const Line& l) {
            return l.from == "runner" && l.text == "event: connected";
        }))
        return 1;

    say("a terminal acquires robot " + std::to_string(RobotId) + " as terminal " +
        std::to_string(TerminalId));
    ChildProcess terminal("terminal",
                          {(programs / "tavrin-terminal").string(), "--port",
                           std::to_string(commandPort), "--map-port",
                           std::to_string(terminalMapPort)},
                          board_, errorLog("terminal"));
    const auto programSays = [](const std::string& words) {
        return [words](const Line& l) { return l.from == "runner" && startsWith(l.text, words); };
    };
    terminal.send("acquire --id " + std::to_string(TerminalId));
    if (!await("acquiring", programSays("program: at the start pose"))) return 1;

    say("the terminal sends a square path");
    const float Side = options_.square;
    terminal.send("drive " + point(StartX + Side, StartY) + " " + point(StartX + Side, StartY + Side) +
                  " " + point(StartX, StartY + Side) + " " + point(StartX, StartY));
    if (!await("driving the square", programSays("program: path done"))) return 1;

    say("the terminal asks for a ball");
    terminal.send("fetch");
    if (!await("fetching a ball", programSays("program: ball delivered"))) return 1;

    say("the terminal releases the robot");
    terminal.send("release");
    if (!await("driving home", programSays("program: home at"))) return 1;
    terminal.closeInput();
    const auto terminalStatus = terminal.waitExit(std::chrono::seconds(10));

    runner.stop();
    observer.stop();

    WorkspacePicture drawing;
    std::ifstream recorded(recording);
    for (std::string line; std::getline(recorded, line);) {
        const auto tab = line.find('\t');
        if (const auto map = readMap(tab == std::string::npos ? line : line.substr(tab + 1)))
            drawing.addCameraMap(*map);
    }
    for (const auto& position : fusedMaps.positions()) drawing.addFusedPosition(position);

    // Delivered: some ball lies at the target now.
    float bestDistance = INFINITY;
    int bestBall = -1;
    for (int id = 0; id < 100; ++id)
        if (const auto ball = drawing.lastBallPosition(id)) {
            const float d = std::hypot((*ball)[0] - TargetX, (*ball)[1] - TargetY);
            if (d < bestDistance) bestDistance = d, bestBall = id;
        }
    const bool delivered = bestDistance <= DeliveredWithin;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::ostringstream title;
    title.precision(3);
    title << "Robot " << RobotId << ": square path, ball " << (delivered ? "delivered" : "NOT delivered")
          << ", home again (" << seconds << " s)";
    std::ofstream(picture) << drawing.svg(title.str());

    const bool terminalOk = terminalStatus && *terminalStatus == 0;
    std::string tasks;
    for (const std::string& task : fusedMaps.tasks()) tasks += (tasks.empty() ? "" : ", ") + task;
    std::ostringstream summary;
    summary.precision(3);
    summary << "waypoints reached " << waypointsReached_ << " of 4; ball "
            << (delivered ? "delivered" : "NOT delivered");
    if (bestBall >= 0) summary << " (puck " << bestBall << ", " << static_cast<int>(bestDistance) << " from the target)";
    summary << "; terminal " << (terminalOk ? "done" : "FAILED") << "; time taken " << seconds
            << " s; camera positions " << drawing.cameraPositions() << ", fused positions "
            << drawing.fusedPositions() << "; tasks in the terminal's maps: "
            << (tasks.empty() ? "none" : tasks) << "; picture " << picture;
    say("summary: " + summary.str());
    return waypointsReached_ == 4 && delivered && terminalOk ? 0 : 1;
}

}  // namespace tavrin::demo
