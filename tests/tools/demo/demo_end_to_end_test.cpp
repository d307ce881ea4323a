// The whole system as a user meets it: tavrin-demo starts the observer and, per robot, the
// host runner with the device, the units and the sample program, and a terminal, on free
// ports, and reports what the peers saw; and what it says when the user or a program got
// something wrong. A shorter square than the default keeps it quick.

#include <gmock/gmock.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tavrin/launch/child_process.h"
#include "tavrin/launch/line_board.h"
#include "tavrin/launch/output_lock.h"
#include "workspace_picture.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

constexpr float Side = 300;
// The camera's view of a waypoint the program reported reached: the controller stops
// within 25 of its fused pose, which drifts from the camera's by a little more.
constexpr float ReachedWithin = 80;

struct Corner {
    float x, y;
};

// The square a robot's terminal sends: from its start pose at (1000 + 1000 N, 1500).
std::vector<Corner> squareOf(int robot) {
    const float x = 1000 + 1000.f * robot, y = 1500;
    return {{x + Side, y}, {x + Side, y + Side}, {x, y + Side}, {x, y}};
}

class DemoEndToEnd : public ::testing::Test {
  protected:
    DemoEndToEnd() : out_(fs::temp_directory_path() / ("tavrin-demo-" + std::to_string(getpid()))) {
        fs::remove_all(out_);
    }
    ~DemoEndToEnd() override { fs::remove_all(out_); }

    // Runs the demo to its end; its exit status, with every line it printed in `lines_`.
    std::optional<int> runDemo(std::vector<std::string> options) {
        std::vector<std::string> args{"--square", std::to_string(static_cast<int>(Side)),
                                      "--phase-timeout", "60"};
        args.insert(args.end(), options.begin(), options.end());
        return run(args);
    }

    // Runs tavrin-demo with `options` on the test's output folder; `onLine` sees each line
    // as it comes, on standard output or standard error.
    std::optional<int> run(const std::vector<std::string>& options,
                           const std::function<void(tavrin::launch::ChildProcess&,
                                                    const std::string&)>& onLine = nullptr) {
        std::vector<std::string> args{"/bin/sh",       "-c",    "exec \"$@\" 2>&1", "sh",
                                      TAVRIN_DEMO_EXE, "--out", out_.string()};
        args.insert(args.end(), options.begin(), options.end());
        tavrin::launch::LineBoard board;
        tavrin::launch::ChildProcess demo("demo", args, board);
        while (auto line = board.next(std::chrono::steady_clock::now() + 300s)) {
            if (line->ended) break;
            lines_.push_back(line->text);
            all_ += line->text + "\n";
            if (onLine) onLine(demo, line->text);
        }
        return demo.waitExit(30s);
    }

    std::string picture() const {
        std::ifstream file(out_ / "demo.svg");
        std::stringstream svg;
        svg << file.rdbuf();
        return svg.str();
    }

    // Where the observer saw robot `id`, from its recording of every map it sent.
    std::vector<tavrin::demo::Vector2f> cameraTrack(int id) const {
        std::vector<tavrin::demo::Vector2f> track;
        std::ifstream recording(out_ / "observer.rec");
        for (std::string line; std::getline(recording, line);) {
            const auto map = tavrin::demo::readMap(line.substr(line.find('\t') + 1));
            if (!map) continue;
            const auto robot = map->objects().find(id);
            if (robot != map->objects().end()) track.push_back(robot->second->position());
        }
        return track;
    }

    void expectTheCameraSawEveryCornerReached(int robot) const {
        const auto track = cameraTrack(robot);
        ASSERT_FALSE(track.empty()) << "robot " << robot;
        for (const Corner& corner : squareOf(robot)) {
            float closest = INFINITY;
            for (const auto& p : track)
                closest = std::min(closest, std::hypot(p[0] - corner.x, p[1] - corner.y));
            EXPECT_LE(closest, ReachedWithin)
                << "robot " << robot << " at (" << corner.x << ", " << corner.y << ")";
        }
    }

    // The task kinds the summary says one terminal's maps carried.
    std::string tasksSeen(std::size_t from = 0) const {
        const auto tasks = all_.find("tasks in the terminal's maps: ", from);
        if (tasks == std::string::npos) return {};
        return all_.substr(tasks, all_.find(';', tasks) - tasks);
    }

    const fs::path out_;
    std::vector<std::string> lines_;
    std::string all_;
};

TEST_F(DemoEndToEnd, TheTerminalsRobotDrivesTheSquareFetchesTheBallAndGoesHome) {
    ASSERT_EQ(runDemo({}), 0) << all_;
    EXPECT_THAT(lines_, Contains("terminal: reply: ok")) << all_;
    for (int waypoint = 1; waypoint <= 4; ++waypoint)
        EXPECT_THAT(
            all_, HasSubstr("runner: program: waypoint " + std::to_string(waypoint) + " reached"));
    expectTheCameraSawEveryCornerReached(0);
    EXPECT_THAT(all_, HasSubstr("program: ball delivered"));
    EXPECT_THAT(all_, HasSubstr("program: home at"));
    EXPECT_THAT(all_, HasSubstr("summary: waypoints reached 4 of 4; ball delivered (puck "));
    EXPECT_THAT(all_, HasSubstr("the one the program fetched"));
    EXPECT_THAT(all_, HasSubstr("within 250 counts as delivered"));
    // The maps the terminal received carried the robot's tasks as they changed.
    EXPECT_THAT(tasksSeen(), HasSubstr("LeaveGarage"));
    EXPECT_THAT(tasksSeen(), HasSubstr("DrivePath"));

    EXPECT_THAT(picture(), HasSubstr("<polyline"));
    EXPECT_THAT(picture(), HasSubstr("</svg>"));
    EXPECT_THAT(picture(), Not(HasSubstr("FAILED")));
}

TEST_F(DemoEndToEnd, ThreeRobotsOfOneObserverAreEachAcquiredByATerminalOfTheirOwnAndMove) {
    ASSERT_EQ(runDemo({"--robots", "3"}), 0) << all_;
    for (int robot = 0; robot < 3; ++robot) {
        const std::string id = std::to_string(robot);
        EXPECT_THAT(lines_, Contains("terminal" + id + ": reply: ok")) << all_;
        EXPECT_THAT(all_, HasSubstr("runner" + id + ": program: at the start pose"));
        EXPECT_THAT(all_, HasSubstr("runner" + id + ": program: home at"));
        EXPECT_THAT(all_, HasSubstr("robot " + id + ": waypoints reached 4 of 4; terminal done"));
        expectTheCameraSawEveryCornerReached(robot);
    }
    EXPECT_THAT(all_, Not(HasSubstr("fetch")));
}

TEST_F(DemoEndToEnd, OptionsThatCannotWorkAreRefusedBeforeAnythingStarts) {
    const std::string oneRobot = std::string(TAVRIN_SCENARIOS) + "/one_robot.xml";
    struct Case {
        std::vector<std::string> options;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--phase-timeout", "0"}, "--phase-timeout needs a whole number above 0, not \"0\""},
        {{"--phase-timeout", "-5"}, "--phase-timeout needs a whole number above 0"},
        {{"--phase-timeout", "ten"}, "--phase-timeout needs a whole number above 0"},
        {{"--robots", "3", "--scenario", oneRobot}, "has no robot 1 and no robot 2"},
        {{"--square", "2000"},
         "--square 2000 does not fit: robot 0's square would leave the workspace. The largest "
         "side that fits is 750"},
        {{"--robots", "3", "--square", "700"}, "The largest side that fits is 580"},
        {{"--scenario", "/no/such/world.xml"}, "/no/such/world.xml cannot be read as a world"},
    };
    for (const Case& c : cases) {
        all_.clear();
        EXPECT_EQ(run(c.options), 2) << all_;
        EXPECT_THAT(all_, HasSubstr(c.says));
        EXPECT_FALSE(fs::exists(out_)) << c.says;
    }
}

TEST_F(DemoEndToEnd, AFailedProgramIsNamedWithTheEndOfItsLogAndThePictureSaysFailed) {
    // A runner that cannot start, as a broken installation has it; the other programs are
    // the real ones.
    const fs::path programs = out_.string() + "-programs";
    fs::create_directories(programs);
    for (const char* name : {"tavrin-observer", "tavrin-terminal"})
        fs::create_symlink(fs::path(TAVRIN_PROGRAMS) / name, programs / name);
    std::ofstream(programs / "tavrin-host") << "#!/bin/sh\necho 'starting' >&2\necho 'tavrin-host: "
                                               "cannot open the device' >&2\nexit 1\n";
    fs::permissions(programs / "tavrin-host", fs::perms::owner_all);
    // The last run's picture must not survive beside this run's logs.
    fs::create_directories(out_);
    std::ofstream(out_ / "demo.svg") << "<svg>the last run</svg>";

    EXPECT_EQ(run({"--programs", programs.string()}), 1) << all_;
    fs::remove_all(programs);
    EXPECT_THAT(all_, HasSubstr("FAILED linking the devices: runner ended with status 1"));
    EXPECT_THAT(lines_, Contains("    tavrin-host: cannot open the device")) << all_;
    EXPECT_THAT(picture(), Not(HasSubstr("the last run")));
    EXPECT_THAT(picture(), HasSubstr("FAILED linking the devices"));
    EXPECT_THAT(picture(), HasSubstr("tavrin-host: cannot open the device"));
    // Each program names itself once.
    EXPECT_THAT(all_, HasSubstr("\nobserver: links on port"));
    EXPECT_THAT(all_, Not(HasSubstr("observer: observer:")));
}

TEST_F(DemoEndToEnd, ASecondDemoOnTheSameOutputFolderIsRefusedBeforeAnythingStarts) {
    const tavrin::launch::OutputLock firstDemo(out_.string());
    EXPECT_EQ(run({}), 1) << all_;
    EXPECT_THAT(all_, HasSubstr("another run is writing into " + out_.string()));
    EXPECT_FALSE(fs::exists(out_ / "observer.log"));
}

TEST_F(DemoEndToEnd, CtrlCStopsTheRunWith130AndAPictureMarkedAsSuch) {
    const auto status =
        run({"--square", "300"}, [](tavrin::launch::ChildProcess& demo, const std::string& line) {
            if (line.rfind("demo: starting the host runner", 0) == 0) kill(demo.pid(), SIGINT);
        });
    EXPECT_EQ(status, 130) << all_;
    EXPECT_THAT(all_, HasSubstr("demo: interrupted during linking the devices"));
    EXPECT_THAT(picture(), HasSubstr("FAILED linking the devices"));
    EXPECT_THAT(picture(), HasSubstr("interrupted"));
}

TEST(Programs, AnswerTheirVersionAndStateTheirExitStatuses) {
    struct Case {
        std::string name;
        std::string path;
        std::string ctrlC;
    };
    const std::vector<Case> cases = {
        {"tavrin-demo", TAVRIN_DEMO_EXE, "130 stopped by Ctrl-C"},
        {"tavrin-observer", std::string(TAVRIN_PROGRAMS) + "/tavrin-observer",
         "0 done (also when stopped by Ctrl-C"},
    };
    for (const Case& c : cases)
        for (const std::string option : {"--version", "--help"}) {
            tavrin::launch::LineBoard board;
            tavrin::launch::ChildProcess program(c.name, {c.path, option}, board);
            std::string said;
            while (auto line = board.next(std::chrono::steady_clock::now() + 10s)) {
                if (line->ended) break;
                said += line->text + "\n";
            }
            EXPECT_EQ(program.waitExit(10s), 0) << c.name << " " << option;
            if (option == "--version") {
                EXPECT_THAT(said, testing::MatchesRegex(c.name + " [0-9]+\\.[0-9]+\\.[0-9]+\n"));
            } else {
                EXPECT_THAT(said, HasSubstr(c.ctrlC)) << c.name;
                EXPECT_THAT(said, HasSubstr("2 bad command line")) << c.name;
            }
        }
}

}  // namespace
