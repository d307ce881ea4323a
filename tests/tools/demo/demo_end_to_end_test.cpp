// The whole system as a user meets it: tavrin-demo starts the observer and, per robot, the
// host runner with the device, the units and the sample program, and a terminal, on free
// ports, and reports what the peers saw. A shorter square than the default keeps it quick.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "line_board.h"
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
        std::vector<std::string> args{TAVRIN_DEMO_EXE,
                                      "--out",
                                      out_.string(),
                                      "--square",
                                      std::to_string(static_cast<int>(Side)),
                                      "--phase-timeout",
                                      "60"};
        args.insert(args.end(), options.begin(), options.end());
        tavrin::demo::LineBoard board;
        tavrin::demo::ChildProcess demo("demo", args, board);
        while (auto line = board.next(std::chrono::steady_clock::now() + 300s)) {
            if (line->ended) break;
            lines_.push_back(line->text);
            all_ += line->text + "\n";
        }
        return demo.waitExit(30s);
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
    EXPECT_THAT(all_, HasSubstr("summary: waypoints reached 4 of 4; ball delivered"));
    // The maps the terminal received carried the robot's tasks as they changed.
    EXPECT_THAT(tasksSeen(), HasSubstr("LeaveGarage"));
    EXPECT_THAT(tasksSeen(), HasSubstr("DrivePath"));

    std::ifstream picture(out_ / "demo.svg");
    std::stringstream svg;
    svg << picture.rdbuf();
    EXPECT_THAT(svg.str(), HasSubstr("<polyline"));
    EXPECT_THAT(svg.str(), HasSubstr("</svg>"));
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

}  // namespace
