// A session the observer recorded, replayed to a device as a user debugging it would: the
// device, run by tavrin-host with its debug outputs on and traced, writes the same map
// debug variables, map for map, as it did in the live session.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "tavrin/launch/child_process.h"
#include "tavrin/launch/free_ports.h"
#include "tavrin/launch/line_board.h"

namespace {

using namespace std::chrono_literals;
using tavrin::launch::ChildProcess;
using tavrin::launch::LineBoard;
namespace fs = std::filesystem;

// The debug variables each received map sets; the odometry's follow the host cycles.
const std::vector<std::string> MapDebugVariables = {
    "debugRobot0", "debugRobot1",    "debugRobot2",    "debugDrehteil",
    "debugBalls",  "debugWorkspace", "debugCameraPose"};

// Map and pose debug on, then a program run in which the robot drives and turns, so that
// the camera sees it move.
const char* const Session[] = {"exec 1 true",
                               "exec 3 true",
                               "connect",
                               "wait input connected true 5000",
                               "start",
                               "set output vx 250.0",
                               "set output omega 0.3",
                               "run 2500",
                               "stop"};

bool isMapDebugTrace(const std::string& line) {
    for (const std::string& name : MapDebugVariables)
        if (line.rfind("trace: state " + name + " = ", 0) == 0) return true;
    return false;
}

// Stopping the run clears the map debug variables (null poses, no balls); as the runs stop
// after different maps, that clear is no part of what must match.
std::vector<std::string> withoutTheFinalClear(std::vector<std::string> trace) {
    const auto cleared = [](const std::string& line) {
        return line.size() >= 6 && (line.compare(line.size() - 6, 6, "= null") == 0 ||
                                    line.compare(line.size() - 4, 4, "= []") == 0);
    };
    while (!trace.empty() && cleared(trace.back())) trace.pop_back();
    return trace;
}

class ReplayEndToEnd : public ::testing::Test {
  protected:
    ReplayEndToEnd()
        : folder_(fs::temp_directory_path() / ("tavrin-replay-" + std::to_string(getpid()))) {
        fs::create_directories(folder_);
    }
    ~ReplayEndToEnd() override { fs::remove_all(folder_); }

    // Runs the session against an observer started with `observerOptions`; the map debug
    // writes the device traced, in order.
    std::vector<std::string> traceSession(const std::vector<std::string>& observerOptions) {
        LineBoard board;
        const std::uint16_t observerPort = tavrin::launch::freeTcpPort();
        const std::uint16_t statusBase = tavrin::launch::freeUdpPorts(3);
        std::vector<std::string> args{TAVRIN_PROGRAMS "/tavrin-observer", "--port",
                                      std::to_string(observerPort), "--status-base",
                                      std::to_string(statusBase)};
        args.insert(args.end(), observerOptions.begin(), observerOptions.end());
        ChildProcess observer("observer", args, board);
        if (!awaitLine(board, "observer", "links on port")) return {};

        const std::string config = (folder_ / "robot0.cfg").string();
        std::ofstream(config) << "RobotId = 0\n"
                              << "ZezovizorCommandPort = " << observerPort << "\n"
                              << "StatusReceiverPort = " << statusBase << "\n"
                              << "UpdaterServerPort = " << tavrin::launch::freeUdpPorts() << "\n"
                              << "CommandPort = " << tavrin::launch::freeTcpPort() << "\n";
        ChildProcess runner("runner",
                            {TAVRIN_PROGRAMS "/tavrin-host", "--config", config, "--script", "-",
                             "--trace", "state"},
                            board);
        for (const char* command : Session) runner.send(command);
        runner.closeInput();

        std::vector<std::string> traces;
        while (auto line = board.next(std::chrono::steady_clock::now() + 30s)) {
            if (line->from != "runner") continue;
            if (line->ended) break;
            if (line->text.rfind("error", 0) == 0) ADD_FAILURE() << line->text;
            if (isMapDebugTrace(line->text)) traces.push_back(line->text);
        }
        EXPECT_EQ(runner.waitExit(10s), 0);
        return withoutTheFinalClear(traces);
    }

    static bool awaitLine(LineBoard& board, const std::string& from, const std::string& part) {
        while (auto line = board.next(std::chrono::steady_clock::now() + 10s))
            if (line->from == from && line->text.find(part) != std::string::npos) return true;
        ADD_FAILURE() << from << " never said \"" << part << "\"";
        return false;
    }

    const fs::path folder_;
};

TEST_F(ReplayEndToEnd, AReplayedRecordingGivesTheDeviceTheSameMapDebugVariablesAsTheLiveRun) {
    const std::string recording = (folder_ / "session.rec").string();
    const auto live = traceSession({"--scenario", TAVRIN_SCENARIOS "/one_robot.xml", "--noise", "5",
                                    "--seed", "7", "--record", recording});
    const auto replayed = traceSession({"--replay", recording});

    // Both ran as long; either may have seen a map or two more at the end.
    const std::size_t common = std::min(live.size(), replayed.size());
    ASSERT_GE(common, 20 * MapDebugVariables.size()) << "too few maps traced";
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(live[i], replayed[i]) << "write " << i << " of " << common;
}

}  // namespace
