/*
 * Runs the demo end to end: an observer, then one crew per robot (a host runner and a terminal),
 * driven through acquire, square path, optional ball fetch and release. Every phase sends commands
 * and then waits on the board's lines until each runner reports, a program ends, a failure line
 * appears, the phase times out or the user interrupts. While waiting it counts waypoints per
 * runner, keeps the last ball sighting, and records the first failure in failedPhase_ and
 * failure_. finish then reads the observer's recording into an SVG picture, prints a summary and
 * maps the outcome to an exit status.
 */
#include "demo_run.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fetched_ball.h"
#include "tavrin/launch/free_ports.h"
#include "tavrin/launch/output_lock.h"
#include "tavrin/program_info.h"
#include "workspace_picture.h"

namespace tavrin::demo {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each runner must report exactly this many waypoints for the run to count as a success.
constexpr int WaypointsOfASquare = 4;
// Enough of a log to hold the cause of a failure and what led to it.
constexpr std::size_t LogLinesShown = 10;

// rfind starting at position 0 can only match at the very start, so this is a plain prefix test.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::deque<std::string> lastLines(const std::string& path) {
    std::deque<std::string> lines;
    std::ifstream log(path);
    for (std::string line; std::getline(log, line);) {
        if (line.empty()) continue;
        lines.push_back(line);
        if (lines.size() > LogLinesShown) lines.pop_front();
    }
    return lines;
}

// The observer's log is opened under this same name, which lets fail find it later.
std::string logOf(const std::string& folder, const std::string& program) {
    return (fs::path(folder) / (program + ".log")).string();
}

}  // namespace

DemoRun::DemoRun(DemoOptions options, launch::LineBoard& board, std::ostream& out)
    : options_(std::move(options)), board_(board), out_(out) {}

void DemoRun::say(const std::string& text) {
    out_ << "demo: " << text << std::endl;
}

// Some programs name themselves in their lines already; one name is enough.
void DemoRun::echo(const launch::Line& line) {
    // Adds the sender's name only when the text does not already begin with "name: ".
    if (!startsWith(line.text, line.from + ": ")) out_ << line.from << ": ";
    out_ << line.text << std::endl;
}

// Looks up the observer by name, then asks each crew in turn; returns nullptr when no program has
// that name.
launch::ChildProcess* DemoRun::program(const std::string& name) {
    if (name == "observer") return observer_.get();
    for (const auto& crew : crews_)
        if (launch::ChildProcess* found = crew->program(name)) return found;
    return nullptr;
}

// Records the phase and cause, prints the tail of each named program's log, and returns false so
// callers can return its result directly. An empty log is reported and adds nothing to the failure
// text.
bool DemoRun::fail(const std::string& phase, const std::string& cause,
                   const std::set<std::string>& programs, bool ended) {
    failedPhase_ = phase;
    failure_ = cause;
    say("FAILED " + phase + ": " + cause);
    for (const std::string& name : programs) {
        const std::string log = logOf(options_.outputFolder, name);
        const auto lines = lastLines(log);
        if (lines.empty()) {
            say(log + " is empty");
            continue;
        }
        say("the last lines of " + log + ":");
        for (const std::string& line : lines) out_ << "    " << line << std::endl;
        // A program that ended said why last; the picture carries those words.
        if (ended) *failure_ += " (" + name + ": " + lines.back() + ")";
    }
    return false;
}

bool DemoRun::await(const std::string& phase, const std::set<std::string>& waitingFor,
                    const std::function<bool(const launch::Line&)>& done,
                    const std::function<bool(const launch::Line&)>& failed) {
    // One deadline covers the whole phase, not each line, so steady chatter that never satisfies
    // done still ends in a timeout.
    const auto deadline = Clock::now() + options_.phaseTimeout;
    while (auto line = board_.next(deadline)) {
        // A program ending fails the phase at once. Its exit status is waited for up to a second
        // and added only if it arrives.
        if (line->ended) {
            std::string ended = line->from + " ended";
            if (launch::ChildProcess* child = program(line->from))
                if (const auto status = child->waitExit(std::chrono::seconds(1)))
                    ended += " with status " + std::to_string(*status);
            return fail(phase, ended, {line->from}, true);
        }
        // The runners' own chatter stays out of the way; what the programs and the peers
        // say is the story of the run, and what a runner says of itself ("runner: ...", on
        // its standard output, not in its log) may be why it ends.
        const bool fromRunner = startsWith(line->from, "runner");
        if (!fromRunner || startsWith(line->text, "program:") || startsWith(line->text, "log:") ||
            startsWith(line->text, "error") || startsWith(line->text, "runner:"))
            echo(*line);
        // Counted per runner name; finish reads these counts back through each crew's runnerName.
        if (fromRunner && startsWith(line->text, "program: waypoint "))
            ++waypointsReached_[line->from];
        // Each later sighting replaces the earlier one, so finish works from the last position
        // reported.
        if (fromRunner)
            if (const auto seen = ballSeenAt(line->text)) ballSeenAt_ = seen;
        // failed is checked before done, so a line matching both ends the phase as a failure.
        if (failed && failed(*line))
            return fail(phase, line->from + " said \"" + line->text + "\"", {}, false);
        if (done(*line)) return true;
    }
    // An interrupt is recorded as a failure, but without printing any logs.
    if (board_.interrupted()) {
        failedPhase_ = phase;
        failure_ = "interrupted (Ctrl-C)";
        say("interrupted during " + phase);
        return false;
    }
    // In awaitEveryRunner, waitingFor is the same set the done callback shrinks. If runners A and
    // B are awaited and only A reports, the timeout names B alone.
    std::string silent;
    for (const std::string& name : waitingFor) silent += (silent.empty() ? "" : ", ") + name;
    return fail(
        phase,
        "nothing after " + std::to_string(options_.phaseTimeout.count()) + " s from " + silent,
        waitingFor, false);
}

bool DemoRun::awaitEveryRunner(const std::string& phase, const std::string& words,
                               const std::function<bool(const launch::Line&)>& failed) {
    std::set<std::string> waiting;
    for (const auto& crew : crews_) waiting.insert(crew->runnerName());
    return await(
        phase, waiting,
        [&](const launch::Line& line) {
            // A runner that repeats its words is harmless, since erasing a name that is already
            // gone changes nothing.
            if (startsWith(line.text, words)) waiting.erase(line.from);
            return waiting.empty();
        },
        failed);
}

void DemoRun::tellEach(const std::function<std::string(const RobotCrew&)>& commandOf) {
    for (const auto& crew : crews_) crew->tell(commandOf(*crew));
}

void DemoRun::stopPrograms() {
    for (const auto& crew : crews_) crew->stopPrograms();
    if (observer_) observer_->stop();
}

int DemoRun::run() {
    started_ = Clock::now();
    // The lock is held until run returns, which covers the phases, stopping the programs and
    // writing the picture.
    const launch::OutputLock lock(options_.outputFolder);
    const fs::path folder(options_.outputFolder);
    // An old picture beside the new logs would pass for this run's.
    fs::remove(folder / "demo.svg");
    const std::string recording = (folder / "observer.rec").string();
    // The result is not needed here: any failure is already stored in failure_, and the programs
    // are stopped either way.
    runPhases(recording);
    stopPrograms();
    return finish(recording);
}

bool DemoRun::runPhases(const std::string& recording) {
    const fs::path folder(options_.outputFolder);
    // With one robot the run adds the ball phase and the delivery check; with several, each robot
    // only drives its square.
    const bool alone = options_.robots == 1;
    const std::uint16_t observerPort = launch::freeTcpPort();
    // The observer listens for robot N's status text on the base port + N.
    const std::uint16_t statusBase = launch::freeUdpPorts(options_.robots);
    say("starting the observer on port " + std::to_string(observerPort) + " with " +
        options_.scenario);
    observer_ = std::make_unique<launch::ChildProcess>(
        "observer",
        std::vector<std::string>{(fs::path(options_.programs) / "tavrin-observer").string(),
                                 "--port", std::to_string(observerPort), "--status-base",
                                 std::to_string(statusBase), "--scenario", options_.scenario,
                                 "--record", recording},
        board_, logOf(options_.outputFolder, "observer"));
    // Crews are not started until the observer announces that it is listening, so they have a port
    // to connect to.
    if (!await("starting the observer", {"observer"}, [](const launch::Line& l) {
            return l.from == "observer" && l.text.find("links on port") != std::string::npos;
        }))
        return false;

    // Posts and the world's robot list are both indexed by robot number; world.robots.at throws if
    // the world describes fewer robots than requested.
    for (int robot = 0; robot < options_.robots; ++robot)
        crews_.push_back(std::make_unique<RobotCrew>(robot, Posts[robot], observerPort,
                                                     statusBase + robot, options_.outputFolder,
                                                     alone, options_.world.robots.at(robot)));
    say(alone ? "starting the host runner with the device, the units and the sample program"
              : "starting " + std::to_string(options_.robots) +
                    " host runners, each with a device, the units and the sample program");
    // An empty runner option falls back to tavrin-host in the programs folder.
    const std::vector<std::string> runner =
        options_.runner.empty()
            ? std::vector<std::string>{(fs::path(options_.programs) / "tavrin-host").string()}
            : options_.runner;
    std::vector<std::string> runnerOptions{"--program", "demo"};
    if (options_.gui) runnerOptions.insert(runnerOptions.end(), {"--gui", "--debug-views"});
    for (const auto& crew : crews_)
        crew->startRunner(runner, runnerOptions, board_, options_.outputFolder);
    // Not the link alone: a terminal that acquires before the program run has started
    // loses its command to the run's start, and the robot would wait in its garage.
    if (!awaitEveryRunner("linking the devices", "runner: the program runs")) return false;

    for (const auto& crew : crews_) {
        say("a terminal acquires robot " + std::to_string(crew->robotId()) + " as terminal " +
            std::to_string(crew->post().terminalId));
        crew->startTerminal(options_.programs, board_, options_.outputFolder);
    }
    tellEach([](const RobotCrew& crew) {
        return "acquire --id " + std::to_string(crew.post().terminalId);
    });
    if (!awaitEveryRunner("acquiring", "program: at the start pose")) return false;

    say(alone ? "the terminal sends a square path" : "each terminal sends a square path");
    tellEach([&](const RobotCrew& crew) { return "drive " + crew.squarePath(options_.square); });
    if (!awaitEveryRunner("driving the square", "program: path done")) return false;

    // Only a single robot fetches a ball; a runner line starting "program: ball NOT" fails the
    // phase at once instead of waiting for the timeout.
    if (alone) {
        say("the terminal asks for a ball");
        tellEach([](const RobotCrew&) { return "fetch"; });
        if (!awaitEveryRunner("fetching a ball", "program: ball delivered",
                              [](const launch::Line& line) {
                                  return startsWith(line.text, "program: ball NOT");
                              }))
            return false;
    }

    say(alone ? "the terminal releases the robot" : "each terminal releases its robot");
    tellEach([](const RobotCrew&) { return "release"; });
    if (!awaitEveryRunner("driving home", "program: home at")) return false;
    // Crews were created in robot order, so the index in terminals_ equals the robot id that
    // finish looks it up by. terminals_ is filled only when every phase has passed.
    for (const auto& crew : crews_)
        terminals_.push_back(crew->finishTerminal(std::chrono::seconds(10)));
    return true;
}

int DemoRun::finish(const std::string& recording) {
    const bool alone = options_.robots == 1;
    const std::string picture = (fs::path(options_.outputFolder) / "demo.svg").string();
    // The target comes from robot 0's post, since the ball is delivered only in the single-robot
    // run.
    const TerminalPost& post = Posts[0];
    const velk::math::Vector2f target(post.targetX, post.targetY);
    WorkspacePicture drawing;
    std::optional<FetchedBall> fetched;
    if (ballSeenAt_) fetched.emplace(*ballSeenAt_);
    std::ifstream recorded(recording);
    for (std::string line; std::getline(recorded, line);) {
        // A recorded line is read as a map from the text after its first tab, or in full when it
        // has no tab; lines that do not parse as a map are skipped.
        const auto tab = line.find('\t');
        if (const auto map = readMap(tab == std::string::npos ? line : line.substr(tab + 1))) {
            drawing.addCameraMap(*map);
            if (fetched) fetched->addCameraMap(*map);
        }
    }
    for (int robot = 0; robot < options_.robots; ++robot) {
        const TerminalPost& robotPost = Posts[robot];
        drawing.addStartPose(robot, {robotPost.startX, robotPost.startY});
        drawing.addWaypoints(robot, squareCorners(robotPost, options_.square));
        drawing.addGarage(robot, options_.world.robots.at(robot).position);
    }
    if (alone) drawing.addBallTarget(0, target, DeliveredWithin);
    for (const auto& crew : crews_)
        for (const auto& position : crew->terminalMaps().positions())
            drawing.addFusedPosition(crew->robotId(), position);

    // When no ball was seen or no distance can be given, the distance is infinite, which never
    // counts as delivered.
    const float ballDistance =
        fetched ? fetched->distanceFrom(target).value_or(INFINITY) : INFINITY;
    const bool delivered = ballDistance <= DeliveredWithin;
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();

    // Success needs no recorded failure and, for a single robot, a delivered ball. The loop below
    // further requires every runner to reach all waypoints and, when no failure was recorded,
    // every terminal to exit with status 0.
    bool succeeded = !failure_ && (!alone || delivered);
    std::ostringstream summary;
    summary.precision(3);
    for (const auto& crew : crews_) {
        // operator[] gives 0 for a runner that never reported a waypoint, which fails the run.
        const int reached = waypointsReached_[crew->runnerName()];
        succeeded = succeeded && reached == WaypointsOfASquare;
        if (!alone) summary << "robot " << crew->robotId() << ": ";
        summary << "waypoints reached " << reached << " of " << WaypointsOfASquare << "; ";
        if (alone) {
            if (!fetched) {
                summary << "no ball seen; ";
            } else {
                summary << "ball " << (delivered ? "delivered" : "NOT delivered");
                if (const auto puck = fetched->id())
                    summary << " (puck " << *puck << ", the one the program fetched, "
                            << static_cast<int>(ballDistance) << " from the target; within "
                            << DeliveredWithin << " counts as delivered)";
                summary << "; ";
            }
        }
        // Terminal statuses are read only without a failure, because terminals_ stays empty when a
        // phase failed.
        if (!failure_) {
            const std::optional<int> status = terminals_.at(crew->robotId());
            const bool terminalOk = status && *status == 0;
            succeeded = succeeded && terminalOk;
            summary << "terminal " << (terminalOk ? "done" : "FAILED") << "; ";
        }
        std::string tasks;
        for (const std::string& task : crew->terminalMaps().tasks())
            tasks += (tasks.empty() ? "" : ", ") + task;
        summary << "tasks in the terminal's maps: " << (tasks.empty() ? "none" : tasks) << "; ";
    }
    summary << "time taken " << seconds << " s; camera positions " << drawing.cameraPositions()
            << ", fused positions " << drawing.fusedPositions() << "; picture " << picture;

    std::ostringstream title;
    title.precision(3);
    title << (alone ? "Robot 0: " : "Robots 0 to " + std::to_string(options_.robots - 1) + ": ");
    if (failedPhase_)
        title << "FAILED " << *failedPhase_;
    else if (alone)
        title << "square path, ball " << (delivered ? "delivered" : "NOT delivered")
              << ", home again";
    else
        title << "a square each, home again";
    title << " (" << seconds << " s)";
    // The picture shows the recorded failure or, when the checks alone failed, a general note
    // pointing to the summary.
    std::optional<std::string> failure = failure_;
    if (!failure && !succeeded) failure = "the job did not end as it should: see the summary";
    std::ofstream(picture) << drawing.svg(title.str(), failure);

    say("summary: " + summary.str());
    // An interrupt wins over both success and failure when choosing the exit status.
    if (board_.interrupted()) return exit_status::Stopped;
    return succeeded ? exit_status::Done : exit_status::Failed;
}

}  // namespace tavrin::demo
