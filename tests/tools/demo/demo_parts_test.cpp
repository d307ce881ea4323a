// The demo's own parts: the programs it starts, where their lines meet, the lock on its
// output folder, the tasks it saw in a terminal's maps and the ball the program fetched.

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "child_process.h"
#include "fetched_ball.h"
#include "free_ports.h"
#include "line_board.h"
#include "map_receiver.h"
#include "output_lock.h"
#include "support/wait_for.h"
#include "workspace_picture.h"

namespace {

using namespace std::chrono_literals;
using tavrin::demo::ChildProcess;
using tavrin::demo::Line;
using tavrin::demo::LineBoard;
using testing::ElementsAre;
using testing::HasSubstr;
using velk::math::Vector2f;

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

TEST(OutputLock, ASecondHolderOfTheFolderIsRefusedUntilTheFirstEnds) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tavrin-lock-" + std::to_string(getpid()));
    {
        const tavrin::demo::OutputLock first(folder.string());
        try {
            tavrin::demo::OutputLock second(folder.string());
            ADD_FAILURE() << "a second holder was let in";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(folder.string()));
        }
    }
    // The lock file stays behind and must not keep out the next run.
    EXPECT_NO_THROW(tavrin::demo::OutputLock again(folder.string()));
    std::filesystem::remove_all(folder);
}

TEST(MapReceiver, ListsTheTasksInTheOrderOfAJobWhateverOrderTheMapsCame) {
    const std::uint16_t port = tavrin::demo::freeUdpPorts();
    tavrin::demo::MapReceiver receiver(port, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const std::string task : {"DriveHome", "Idle", "DriveHome", "LeaveGarage"}) {
        const std::string map =
            R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace>)"
            R"(<Objects><Vandrel id="0" x="400" y="400" theta="0" /></Objects><Task><)" +
            task + R"( /></Task></Map><!-- END -->)";
        sendto(sender, map.data(), map.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(sender);
    ASSERT_TRUE(waitFor([&] { return receiver.maps() == 4; }));
    EXPECT_THAT(receiver.tasks(), ElementsAre("Idle", "LeaveGarage", "DriveHome"));
}

TEST(FetchedBall, TheProgramsWordsGiveWhereItSawTheBall) {
    struct Case {
        std::string line;
        std::optional<Vector2f> seenAt;
    };
    const std::vector<Case> cases = {
        {"program: ball seen at (400, 1300), fetching it", Vector2f(400, 1300)},
        {"program: ball seen at (-12, 7)", Vector2f(-12, 7)},
        {"program: ball taken at (400, 1300), bringing it to (3500, 700)", std::nullopt},
        {"runner: program: ball seen at (400, 1300)", std::nullopt},
        {"program: ball seen at (400, fetching it", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto seen = tavrin::demo::ballSeenAt(c.line);
        EXPECT_EQ(seen.has_value(), c.seenAt.has_value()) << c.line;
        if (seen && c.seenAt) {
            EXPECT_EQ(*seen, *c.seenAt) << c.line;
        }
    }
}

// A map the camera saw with the balls where `pucks` puts them.
velk::vandrel::math::geometry2d::MapPtr cameraMap(const std::string& pucks) {
    return tavrin::demo::readMap(
        R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace>)"
        R"(<Objects><Vandrel id="0" x="400" y="400" theta="0" />)" +
        pucks + "</Objects></Map>");
}

TEST(FetchedBall, IsTheBallSeenWhereTheProgramSawItNotTheOneNearestTheTarget) {
    const Vector2f target(3500, 700);
    tavrin::demo::FetchedBall fetched(Vector2f(400, 1300));
    EXPECT_FALSE(fetched.id());
    // Ball 13 lies by the target all along; ball 10, the one fetched, is pushed a little
    // and then carried most of the way.
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="400" y="1300" /><Puck id="13" x="3450" y="700" />)"));
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="420" y="1310" /><Puck id="13" x="3450" y="700" />)"));
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="2500" y="700" /><Puck id="13" x="3450" y="700" />)"));
    ASSERT_EQ(fetched.id(), 10);
    EXPECT_FLOAT_EQ(*fetched.distanceFrom(target), 1000);
}

}  // namespace
