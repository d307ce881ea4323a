// The launch helpers: the programs a launcher starts, where their lines meet, and the lock
// on its output folder.

#include <gmock/gmock.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "tavrin/launch/child_process.h"
#include "tavrin/launch/line_board.h"
#include "tavrin/launch/output_lock.h"

namespace {

using namespace std::chrono_literals;
using tavrin::launch::ChildProcess;
using tavrin::launch::Line;
using tavrin::launch::LineBoard;
using testing::HasSubstr;

// Collects lines until one is marked ended, each wait bounded to 5 s from now. An empty result
// from next ends the list early, so a hung child gives a short list instead of a hang.
std::vector<Line> linesUntilEnded(LineBoard& board) {
    std::vector<Line> lines;
    while (auto line = board.next(std::chrono::steady_clock::now() + 5s)) {
        lines.push_back(*line);
        if (line->ended) break;
    }
    return lines;
}

// The script waits on stdin, so "two" must reach it through send. The final printf has no newline
// and still arrives as "tail". The end line names the child as given.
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

// 2000 arguments, including an empty one and one of 4000 characters. "sh" fills $0, so "$@" is
// exactly `given`, printed one per line.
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

// sleep dies on SIGTERM, giving 128+15. The trapped shell ignores it, so after the 200 ms grace it
// is killed, giving 128+9. The whole stop takes under 10 s.
TEST(ChildProcess, StopEndsAProgramThatWaitsAndKillsOneThatIgnoresTheRequest) {
    LineBoard board;
    ChildProcess polite("sleep", {"/bin/sleep", "600"}, board);
    ChildProcess stubborn("stubborn",
                          {"/bin/sh", "-c", "trap '' TERM; echo ready; sleep 600 & wait"}, board);
    // Stopping before the trap is set would end the shell by SIGTERM instead.
    ASSERT_TRUE(board.next(std::chrono::steady_clock::now() + 5s));  // "ready": the trap is set
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(polite.stop(), 128 + SIGTERM);
    EXPECT_EQ(stubborn.stop(200ms), 128 + SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// A program that cannot be executed still yields an ended line, and exit status 127.
TEST(ChildProcess, AProgramThatCannotStartEndsAtOnce) {
    LineBoard board;
    ChildProcess missing("missing", {"/no/such/program"}, board);
    const auto lines = linesUntilEnded(board);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ended);
    EXPECT_EQ(missing.waitExit(5s), 127);
}

// An interrupt from another thread makes next return empty despite the one-hour deadline, and
// interrupted() stays true afterwards.
TEST(LineBoard, AnInterruptionWakesAWaitAtOnce) {
    LineBoard board;
    std::thread interrupter([&] { board.interrupt(); });
    EXPECT_FALSE(board.next(std::chrono::steady_clock::now() + 1h));
    interrupter.join();
    EXPECT_TRUE(board.interrupted());
}

// A folder per process id keeps parallel runs apart. The second lock in the same process throws,
// naming the folder; once the first is destroyed, a new lock succeeds.
TEST(OutputLock, ASecondHolderOfTheFolderIsRefusedUntilTheFirstEnds) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tavrin-lock-" + std::to_string(getpid()));
    {
        const tavrin::launch::OutputLock first(folder.string());
        try {
            tavrin::launch::OutputLock second(folder.string());
            ADD_FAILURE() << "a second holder was let in";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(folder.string()));
        }
    }
    // The lock file stays behind and must not keep out the next run.
    EXPECT_NO_THROW(tavrin::launch::OutputLock again(folder.string()));
    std::filesystem::remove_all(folder);
}

}  // namespace
