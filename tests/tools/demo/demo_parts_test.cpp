// The demo's own parts: the programs it starts, where their lines meet, and the picture.

#include <gmock/gmock.h>

#include <thread>

#include "child_process.h"
#include "line_board.h"
#include "workspace_picture.h"

namespace {

using namespace std::chrono_literals;
using tavrin::demo::ChildProcess;
using tavrin::demo::Line;
using tavrin::demo::LineBoard;
using testing::HasSubstr;

std::vector<Line> linesUntilEnded(LineBoard& board) {
    std::vector<Line> lines;
    while (auto line = board.next(std::chrono::steady_clock::now() + 5s)) {
        lines.push_back(*line);
        if (line->ended) break;
    }
    return lines;
}

TEST(ChildProcess, ItsLinesArriveInOrderThenItsEnd) {
    LineBoard board;
    ChildProcess child(
        "echo", {"/bin/sh", "-c", "read word; echo one; echo \"$word\"; printf tail"}, board);
    ASSERT_TRUE(child.send("two"));
    const auto lines = linesUntilEnded(board);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "one");
    EXPECT_EQ(lines[1].text, "two");
    EXPECT_EQ(lines[2].text, "tail");
    EXPECT_TRUE(lines[3].ended);
    EXPECT_EQ(lines[3].from, "echo");
    EXPECT_EQ(child.waitExit(5s), 0);
}

TEST(ChildProcess, ALongCommandLineArrivesWhole) {
    std::vector<std::string> given;
    for (int i = 0; i < 2000; ++i) given.push_back("argument " + std::to_string(i));
    given[7] = "";
    given[1999] = std::string(4000, 'x');
    std::vector<std::string> args{"/bin/sh", "-c", R"(printf '%s\n' "$@")", "sh"};
    args.insert(args.end(), given.begin(), given.end());
    LineBoard board;
    ChildProcess child("printf", args, board);
    std::vector<std::string> received;
    for (const Line& line : linesUntilEnded(board))
        if (!line.ended) received.push_back(line.text);
    EXPECT_EQ(received, given);
    EXPECT_EQ(child.waitExit(5s), 0);
}

TEST(ChildProcess, StopEndsAProgramThatWaitsAndKillsOneThatIgnoresTheRequest) {
    LineBoard board;
    ChildProcess polite("sleep", {"/bin/sleep", "600"}, board);
    ChildProcess stubborn("stubborn",
                          {"/bin/sh", "-c", "trap '' TERM; echo ready; sleep 600 & wait"}, board);
    ASSERT_TRUE(board.next(std::chrono::steady_clock::now() + 5s));  // "ready": the trap is set
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(polite.stop(), 128 + SIGTERM);
    EXPECT_EQ(stubborn.stop(200ms), 128 + SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(ChildProcess, AProgramThatCannotStartEndsAtOnce) {
    LineBoard board;
    ChildProcess missing("missing", {"/no/such/program"}, board);
    const auto lines = linesUntilEnded(board);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ended);
    EXPECT_EQ(missing.waitExit(5s), 127);
}

TEST(LineBoard, AnInterruptionWakesAWaitAtOnce) {
    LineBoard board;
    std::thread interrupter([&] { board.interrupt(); });
    EXPECT_FALSE(board.next(std::chrono::steady_clock::now() + 1h));
    interrupter.join();
    EXPECT_TRUE(board.interrupted());
}

const std::string CameraMap =
    R"(<?xml version="1.0" ?><Map id="3"><Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace>)"
    R"(<Objects><Vandrel id="0" x="400" y="400" theta="1.57" /><Puck id="5" x="1300" y="1600" />)"
    R"(<UloRect id="20" x0="3000" y0="200" x1="3900" y1="1200" /></Objects></Map>)";

TEST(WorkspacePicture, ReadsMapsWithOrWithoutTheTerminatorAndNothingElse) {
    EXPECT_TRUE(tavrin::demo::readMap(CameraMap));
    EXPECT_TRUE(tavrin::demo::readMap(CameraMap + "<!-- END -->"));
    EXPECT_FALSE(tavrin::demo::readMap("<Map><Workspace"));
    EXPECT_FALSE(tavrin::demo::readMap(""));
}

TEST(WorkspacePicture, DrawsTheWorkspaceZonesBallsAndBothTracks) {
    tavrin::demo::WorkspacePicture picture;
    picture.addCameraMap(*tavrin::demo::readMap(CameraMap));
    picture.addFusedPosition(0, {410, 420});
    picture.addFusedPosition(0, {500, 700});
    picture.addFusedPosition(1, {1000, 400});
    const std::string svg = picture.svg("the run");
    EXPECT_THAT(svg, HasSubstr(R"(<rect x="0.0" y="0.0" width="4000.0" height="2500.0")"));
    EXPECT_THAT(svg, HasSubstr(R"(<rect x="3000.0" y="200.0" width="900.0" height="1000.0")"));
    EXPECT_THAT(svg, HasSubstr(R"(points="400.0,400.0 ")"));
    EXPECT_THAT(svg, HasSubstr(R"(points="410.0,420.0 500.0,700.0 ")"));
    EXPECT_THAT(svg, HasSubstr(R"(points="1000.0,400.0 ")"));  // each device's track apart
    EXPECT_THAT(svg, HasSubstr(R"(cx="1300.0" cy="1600.0")"));
    EXPECT_THAT(svg, HasSubstr("the run"));
    ASSERT_TRUE(picture.lastBallPosition(5));
    EXPECT_EQ((*picture.lastBallPosition(5))[0], 1300.f);
    EXPECT_FALSE(picture.lastBallPosition(6));
}

}  // namespace
