// The whole system as a user meets it: tavrin-demo starts the observer, the host runner
// with the device, the units and the sample program, and a terminal, on free ports, and
// reports what the peers saw. A shorter square than the default keeps it quick.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "line_board.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
namespace fs = std::filesystem;

TEST(DemoEndToEnd, TheTerminalsRobotDrivesTheSquareFetchesTheBallAndGoesHome) {
    const fs::path out = fs::temp_directory_path() / ("tavrin-demo-" + std::to_string(getpid()));
    fs::remove_all(out);
    tavrin::demo::LineBoard board;
    tavrin::demo::ChildProcess demo("demo",
                                    {TAVRIN_DEMO_EXE, "--out", out.string(), "--square", "300",
                                     "--phase-timeout", "60"},
                                    board);
    std::vector<std::string> lines;
    while (auto line = board.next(std::chrono::steady_clock::now() + 300s)) {
        if (line->ended) break;
        lines.push_back(line->text);
    }
    const auto status = demo.waitExit(30s);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";

    ASSERT_EQ(status, 0) << all;
    EXPECT_THAT(lines, Contains("terminal: reply: ok")) << all;
    for (int waypoint = 1; waypoint <= 4; ++waypoint)
        EXPECT_THAT(all, HasSubstr("program: waypoint " + std::to_string(waypoint) + " reached"));
    EXPECT_THAT(all, HasSubstr("program: ball delivered"));
    EXPECT_THAT(all, HasSubstr("program: home at"));
    EXPECT_THAT(all, HasSubstr("summary: waypoints reached 4 of 4; ball delivered"));
    // The maps the terminal received carried the robot's tasks as they changed.
    const auto tasks = all.find("tasks in the terminal's maps: ");
    ASSERT_NE(tasks, std::string::npos) << all;
    const std::string seen = all.substr(tasks, all.find(';', tasks) - tasks);
    EXPECT_THAT(seen, HasSubstr("LeaveGarage"));
    EXPECT_THAT(seen, HasSubstr("DrivePath"));

    std::ifstream picture(out / "demo.svg");
    std::stringstream svg;
    svg << picture.rdbuf();
    EXPECT_THAT(svg.str(), HasSubstr("<polyline"));
    EXPECT_THAT(svg.str(), HasSubstr("</svg>"));
    fs::remove_all(out);
}

}  // namespace
