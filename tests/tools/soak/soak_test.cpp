// A minute of the soak, as its long run would go: four rounds of load with the device
// linked anew each round, and nothing growing; and what it says of itself.

#include <gmock/gmock.h>

#include <filesystem>

#include "tavrin/launch/child_process.h"
#include "tavrin/launch/line_board.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
namespace fs = std::filesystem;

// The sanitizers hold on to freed memory for a while, so only a plain build can judge the
// runner's resident memory; threads and descriptors are judged in every build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const char* const ResidentSlackKiB = "1048576";
#else
const char* const ResidentSlackKiB = "4096";
#endif

TEST(Soak, AMinuteOfLoadAndReconnectionsLeavesThreadsDescriptorsAndMemoryFlat) {
    const fs::path out = fs::temp_directory_path() / ("tavrin-soak-" + std::to_string(getpid()));
    tavrin::launch::LineBoard board;
    tavrin::launch::ChildProcess soak("soak",
                                    {TAVRIN_SOAK_EXE, "--seconds", "60", "--round", "15", "--slack",
                                     ResidentSlackKiB, "--out", out.string()},
                                    board);
    std::string all;
    while (auto line = board.next(std::chrono::steady_clock::now() + 200s)) {
        if (line->ended) break;
        all += line->text + "\n";
    }
    EXPECT_EQ(soak.waitExit(30s), 0) << all;
    EXPECT_THAT(all, HasSubstr("round 4 of 4"));
    EXPECT_THAT(all, HasSubstr("; flat"));
    fs::remove_all(out);
}

TEST(Soak, AnswersItsVersionAndStatesItsExitStatuses) {
    for (const std::string option : {"--version", "--help"}) {
        tavrin::launch::LineBoard board;
        tavrin::launch::ChildProcess soak("soak", {TAVRIN_SOAK_EXE, option}, board);
        std::string said;
        while (auto line = board.next(std::chrono::steady_clock::now() + 10s)) {
            if (line->ended) break;
            said += line->text + "\n";
        }
        EXPECT_EQ(soak.waitExit(10s), 0) << option;
        if (option == "--version")
            EXPECT_THAT(said, testing::MatchesRegex("tavrin-soak [0-9]+\\.[0-9]+\\.[0-9]+\n"));
        else
            EXPECT_THAT(said, HasSubstr("130 stopped by Ctrl-C"));
    }
}

}  // namespace
