#include "demo_run.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "free_ports.h"
#include "workspace_picture.h"

namespace tavrin::demo {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Robot N is acquired by terminal N + 1, which wants it at its post. The posts stand far
// enough apart that the robots' squares never meet.
constexpr TerminalPost Posts[DemoRun::MaxRobots] = {
    {1, 1000, 1500, 3500, 700}, {2, 2000, 1500, 3500, 1400}, {3, 3000, 1500, 3500, 2100}};
// A ball within the robot's reach of the target counts as delivered: the robot carries
// it wherever under its disc (radius 210) it picked it up.
constexpr float DeliveredWithin = 250;
constexpr int WaypointsOfASquare = 4;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

struct Delivery {
    int ball = -1;
    float distance = INFINITY;
    bool done() const { return distance <= DeliveredWithin; }
};

// The ball closest to the target at the end of the run.
Delivery deliveryTo(const WorkspacePicture& drawing, float targetX, float targetY) {
    Delivery best;
    for (int id = 0; id < 100; ++id)
        if (const auto ball = drawing.lastBallPosition(id)) {
            const float d = std::hypot((*ball)[0] - targetX, (*ball)[1] - targetY);
            if (d < best.distance) best = {id, d};
        }
    return best;
}

}  // namespace

DemoRun::DemoRun(DemoOptions options, LineBoard& board, std::ostream& out)
    : options_(std::move(options)), board_(board), out_(out) {}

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
        // The runners' own chatter stays out of the way; what the programs and the peers
        // say is the story of the run.
        const bool fromRunner = startsWith(line->from, "runner");
        if (!fromRunner || startsWith(line->text, "program:") || startsWith(line->text, "log:") ||
            startsWith(line->text, "error"))
            out_ << line->from << ": " << line->text << std::endl;
        if (fromRunner && startsWith(line->text, "program: waypoint "))
            ++waypointsReached_[line->from];
        if (done(*line)) return true;
    }
    say(board_.interrupted() ? "interrupted during " + phase
                             : "FAILED " + phase + ": nothing after " +
                                   std::to_string(options_.phaseTimeout.count()) + " s");
    return false;
}

bool DemoRun::awaitEveryRunner(const std::string& phase, const std::string& words) {
    std::set<std::string> waiting;
    for (const auto& crew : crews_) waiting.insert(crew->runnerName());
    return await(phase, [&](const Line& line) {
        if (startsWith(line.text, words)) waiting.erase(line.from);
        return waiting.empty();
    });
}

void DemoRun::tellEach(const std::function<std::string(const RobotCrew&)>& commandOf) {
    for (const auto& crew : crews_) crew->tell(commandOf(*crew));
}

int DemoRun::run() {
    started_ = Clock::now();
    fs::create_directories(options_.outputFolder);
    const fs::path folder(options_.outputFolder);
    const std::string recording = (folder / "observer.rec").string();
    const bool alone = options_.robots == 1;

    const std::uint16_t observerPort = freeTcpPort();
    // The observer listens for robot N's status text on the base port + N.
    const std::uint16_t statusBase = freeUdpPorts(options_.robots);
    say("starting the observer on port " + std::to_string(observerPort) + " with " +
        options_.scenario);
    ChildProcess observer(
        "observer",
        {(fs::path(options_.programs) / "tavrin-observer").string(), "--port",
         std::to_string(observerPort), "--status-base", std::to_string(statusBase), "--scenario",
         options_.scenario, "--record", recording},
        board_, (folder / "observer.log").string());
    if (!await("starting the observer", [](const Line& l) {
            return l.from == "observer" && l.text.find("links on port") != std::string::npos;
        }))
        return 1;

    for (int robot = 0; robot < options_.robots; ++robot)
        crews_.push_back(std::make_unique<RobotCrew>(
            robot, Posts[robot], observerPort, statusBase + robot, options_.outputFolder, alone));
    say(alone ? "starting the host runner with the device, the units and the sample program"
              : "starting " + std::to_string(options_.robots) +
                    " host runners, each with a device, the units and the sample program");
    std::vector<std::string> runnerOptions{"--program", "demo"};
    if (options_.gui) runnerOptions.insert(runnerOptions.end(), {"--gui", "--debug-views"});
    for (const auto& crew : crews_)
        crew->startRunner(options_.programs, runnerOptions, board_, options_.outputFolder);
    if (!awaitEveryRunner("linking the devices", "event: connected")) return 1;

    for (const auto& crew : crews_) {
        say("a terminal acquires robot " + std::to_string(crew->robotId()) + " as terminal " +
            std::to_string(crew->post().terminalId));
        crew->startTerminal(options_.programs, board_, options_.outputFolder);
    }
    tellEach([](const RobotCrew& crew) {
        return "acquire --id " + std::to_string(crew.post().terminalId);
    });
    if (!awaitEveryRunner("acquiring", "program: at the start pose")) return 1;

    say(alone ? "the terminal sends a square path" : "each terminal sends a square path");
    tellEach([&](const RobotCrew& crew) { return "drive " + crew.squarePath(options_.square); });
    if (!awaitEveryRunner("driving the square", "program: path done")) return 1;

    if (alone) {
        say("the terminal asks for a ball");
        tellEach([](const RobotCrew&) { return "fetch"; });
        if (!awaitEveryRunner("fetching a ball", "program: ball delivered")) return 1;
    }

    say(alone ? "the terminal releases the robot" : "each terminal releases its robot");
    tellEach([](const RobotCrew&) { return "release"; });
    if (!awaitEveryRunner("driving home", "program: home at")) return 1;
    std::vector<std::optional<int>> terminals;
    for (const auto& crew : crews_)
        terminals.push_back(crew->finishTerminal(std::chrono::seconds(10)));

    for (const auto& crew : crews_) crew->stopRunner();
    observer.stop();
    return finish(recording, terminals);
}

int DemoRun::finish(const std::string& recording,
                    const std::vector<std::optional<int>>& terminals) {
    const bool alone = crews_.size() == 1;
    const std::string picture = (fs::path(options_.outputFolder) / "demo.svg").string();
    WorkspacePicture drawing;
    std::ifstream recorded(recording);
    for (std::string line; std::getline(recorded, line);) {
        const auto tab = line.find('\t');
        if (const auto map = readMap(tab == std::string::npos ? line : line.substr(tab + 1)))
            drawing.addCameraMap(*map);
    }
    for (const auto& crew : crews_)
        for (const auto& position : crew->terminalMaps().positions())
            drawing.addFusedPosition(crew->robotId(), position);

    const TerminalPost& post = crews_.front()->post();
    const Delivery delivery = deliveryTo(drawing, post.targetX, post.targetY);
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    std::ostringstream title;
    title.precision(3);
    if (alone)
        title << "Robot 0: square path, ball " << (delivery.done() ? "delivered" : "NOT delivered")
              << ", home again (" << seconds << " s)";
    else
        title << "Robots 0 to " << crews_.size() - 1 << ": a square each, home again (" << seconds
              << " s)";
    std::ofstream(picture) << drawing.svg(title.str());

    bool succeeded = !alone || delivery.done();
    std::ostringstream summary;
    summary.precision(3);
    for (std::size_t i = 0; i < crews_.size(); ++i) {
        const RobotCrew& crew = *crews_[i];
        const int reached = waypointsReached_[crew.runnerName()];
        const bool terminalOk = terminals[i] && *terminals[i] == 0;
        succeeded = succeeded && reached == WaypointsOfASquare && terminalOk;
        if (!alone) summary << "robot " << crew.robotId() << ": ";
        summary << "waypoints reached " << reached << " of " << WaypointsOfASquare << "; ";
        if (alone) {
            summary << "ball " << (delivery.done() ? "delivered" : "NOT delivered");
            if (delivery.ball >= 0)
                summary << " (puck " << delivery.ball << ", " << static_cast<int>(delivery.distance)
                        << " from the target)";
            summary << "; ";
        }
        summary << "terminal " << (terminalOk ? "done" : "FAILED") << "; ";
        std::string tasks;
        for (const std::string& task : crew.terminalMaps().tasks())
            tasks += (tasks.empty() ? "" : ", ") + task;
        summary << "tasks in the terminal's maps: " << (tasks.empty() ? "none" : tasks) << "; ";
    }
    summary << "time taken " << seconds << " s; camera positions " << drawing.cameraPositions()
            << ", fused positions " << drawing.fusedPositions() << "; picture " << picture;
    say("summary: " + summary.str());
    return succeeded ? 0 : 1;
}

}  // namespace tavrin::demo
