// tavrin-host as users run it: shipped examples, bad input, and interactive driving
// through a pipe.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "runner_process.h"

namespace {

const std::string kRunner = TAVRIN_HOST_EXE;
const std::string kExamples = TAVRIN_EXAMPLES_DIR;

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A file in the test's temporary folder, removed afterwards.
class TempFile {
  public:
    TempFile(const std::string& name, const std::string& content)
        : path_(::testing::TempDir() + name) {
        std::ofstream(path_) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

// Each example has a golden copy of its output next to it.
class ShippedExample : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedExample, RunsAndPrintsItsExpectedOutput) {
    const std::string base = kExamples + "/" + GetParam();
    const RunResult result = runRunner({kRunner, "--script", base + ".tavrin", "--cycle-ms", "5"});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines, linesOf(base + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedExample,
                         ::testing::Values("variables", "debug_switches"));

struct BadScript {
    const char* label;
    const char* script;
    const char* lastLine;
};

class BadScriptLine : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptLine, StopsWithOneClearErrorLine) {
    TempFile script(std::string("bad_") + GetParam().label + ".tavrin",
                    std::string("echo before\n") + GetParam().script + "\necho never\n");
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "before");
    EXPECT_EQ(result.lines[1], GetParam().lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScriptLine,
    ::testing::Values(
        BadScript{"unknown_command", "jump 3", "error: unknown command \"jump\""},
        BadScript{"unknown_variable", "get config Nope", "error: unknown config variable \"Nope\""},
        BadScript{"wrong_type", "set output task \"four\"",
                  "error: output variable \"task\" expects a int value"},
        BadScript{"input_not_settable", "set input pose_i null",
                  "error: only config and output variables can be set"},
        BadScript{"bad_kind", "get thing x",
                  "error: unknown variable kind \"thing\" (config, input, output or state)"},
        BadScript{"bad_count", "cycle many", "error: bad count \"many\""},
        BadScript{"wait_timeout", "wait output task 3 30",
                  "error: timeout after 30 ms waiting for output task = 3; last value 0"},
        BadScript{"negative_duration", "run -1", "error: bad duration \"-1\""},
        BadScript{"run_beyond_a_week", "run 9223372036854775807",
                  "error: duration 9223372036854775807 ms is longer than a week (604800000 ms)"},
        BadScript{"wait_beyond_a_week", "wait output task 3 604800001",
                  "error: timeout 604800001 ms is longer than a week (604800000 ms)"},
        BadScript{"sleep_beyond_a_week", "sleep 9223372036854775807",
                  "error: duration 9223372036854775807 ms is longer than a week (604800000 ms)"},
        BadScript{"duration_beyond_long", "run 99999999999999999999",
                  "error: bad duration \"99999999999999999999\""},
        BadScript{"doubled_sign", "set output task +-1",
                  "error: malformed number at column 4 of '+-1'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Runner, ReportsAMissingPluginFolderNamingTheLibrary) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", "/nonexistent", "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.errorText.rfind(
            "tavrin-host: cannot load plug-in /nonexistent/device_tavrinforum_simulation.so: ", 0),
        0u)
        << result.errorText;
}

TEST(Runner, ReportsALibraryWithoutTheEntry) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", TAVRIN_NO_ENTRY_DIR, "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, std::string("tavrin-host: plug-in ") + TAVRIN_NO_ENTRY_DIR +
                                    "/device_tavrinforum_simulation.so does not export "
                                    "pluginSimulationInterface\n");
}

// Values the device wrote, and an exception its loader threw, hold code of the plug-in:
// the runner must be done with them before it unloads the library.
TEST(Runner, ExitsCleanlyAfterTheDeviceWroteVariables) {
    TempFile script("written.tavrin", "cycle 2\nget input connected\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines, (std::vector<std::string>{"ok", "input connected = true"}));
}

TEST(Runner, ReportsALoaderThatThrows) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", TAVRIN_REFUSING_DIR, "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, std::string("tavrin-host: plug-in ") + TAVRIN_REFUSING_DIR +
                                    "/device_tavrinforum_simulation.so failed to create the "
                                    "device \"VELK GmbH Tavrin Dader\": the test device "
                                    "refuses to load\n");
}

TEST(Runner, ReportsABadConfigurationLine) {
    TempFile config("bad.cfg", "RobotId = 1\nCommandPorts = 5000\n");
    const RunResult result = runRunner(
        {kRunner, "--config", config.path(), "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText,
              "tavrin-host: " + config.path() + ":2: unknown config variable \"CommandPorts\"\n");
}

// RobotId offsets the per-robot default ports; ids outside the fleet stay usable as long
// as every such port is a valid port.
struct RobotIdCase {
    const char* label;
    const char* robotId;
    int status;
    const char* output;  // the first line, or standard error when the run fails
};

class ConfigRobotId : public ::testing::TestWithParam<RobotIdCase> {};

TEST_P(ConfigRobotId, SelectsThePerRobotDefaultsOrIsRejected) {
    TempFile config(
        std::string("robot_") + GetParam().label + ".cfg",
        std::string("RobotId = ") + GetParam().robotId + "  # robot\nMapWaitTime = 50\n");
    TempFile script(std::string("robot_") + GetParam().label + ".tavrin",
                    "get config CommandPort\nget config TerminalMapPort\nget config MapWaitTime\n");
    const RunResult result =
        runRunner({kRunner, "--config", config.path(), "--script", script.path()});
    EXPECT_EQ(result.status, GetParam().status) << result.errorText;
    if (GetParam().status == 0) {
        ASSERT_EQ(result.lines.size(), 3u);
        EXPECT_EQ(result.lines[0], GetParam().output);
        EXPECT_EQ(result.lines[2], "config MapWaitTime = 50");
    } else {
        EXPECT_EQ(result.errorText,
                  "tavrin-host: " + config.path() + ":1: " + GetParam().output + "\n");
        EXPECT_TRUE(result.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ids, ConfigRobotId,
    ::testing::Values(
        RobotIdCase{"third", "2", 0, "config CommandPort = 46302"},
        RobotIdCase{"beyond_fleet", "3", 0, "config CommandPort = 46303"},
        RobotIdCase{"minus_one", "-1", 0, "config CommandPort = 46299"},
        RobotIdCase{"highest", "19135", 0, "config CommandPort = 65435"},
        RobotIdCase{"lowest", "-46099", 0, "config CommandPort = 201"},
        // The device reads the last RobotId; the defaults must follow the same one.
        RobotIdCase{"set_twice", "1\nRobotId = 2", 0, "config CommandPort = 46302"},
        RobotIdCase{"past_highest", "19136", 1,
                    "RobotId 19136 is out of range: the per-robot default ports need an id "
                    "from -46099 to 19135"},
        RobotIdCase{"past_lowest", "-46100", 1,
                    "RobotId -46100 is out of range: the per-robot default ports need an id "
                    "from -46099 to 19135"},
        RobotIdCase{"int_max", "2147483647", 1,
                    "RobotId 2147483647 is out of range: the per-robot default ports need an id "
                    "from -46099 to 19135"}),
    [](const auto& info) { return std::string(info.param.label); });

class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, IsAUsageError) {
    std::vector<std::string> args{kRunner};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    const RunResult result = runRunner(args);
    EXPECT_EQ(result.status, 2) << result.errorText;
    EXPECT_NE(result.errorText.find("(see tavrin-host --help)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLine,
    ::testing::Values(std::vector<std::string>{},
                      std::vector<std::string>{"--cycle-ms", "0", "--script", "-"},
                      std::vector<std::string>{"--cycle-ms", "", "--script", "-"},
                      std::vector<std::string>{"--cycle-ms", "-5", "--script", "-"},
                      std::vector<std::string>{"--cycle-ms", "5ms", "--script", "-"},
                      std::vector<std::string>{"--cycle-ms", "99999999999", "--script", "-"},
                      std::vector<std::string>{"--script"},
                      std::vector<std::string>{"--verbose", "--script", "-"}));

TEST(Runner, HelpSucceeds) {
    EXPECT_EQ(runRunner({kRunner, "--help"}).status, 0);
}

// The runner's own files: what cannot be read is reported, never run as an empty script
// or configuration.
struct UnreadableInput {
    const char* label;
    const char* option;
    const char* path;
    const char* error;
};

class RunnerInput : public ::testing::TestWithParam<UnreadableInput> {};

TEST_P(RunnerInput, IsReportedAndFailsTheRun) {
    std::vector<std::string> args{kRunner, GetParam().option, GetParam().path};
    if (std::string(GetParam().option) == "--config")
        args.insert(args.end(), {"--script", kExamples + "/variables.tavrin"});
    const RunResult result = runRunner(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.errorText, std::string("tavrin-host: ") + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RunnerInput,
    ::testing::Values(
        UnreadableInput{"script_folder", "--script", "/",
                        "/: cannot read the script: it is a folder"},
        UnreadableInput{"config_folder", "--config", "/",
                        "/: cannot read the configuration file: it is a folder"},
        // Reading a process's memory at offset 0 fails: a file that opens but cannot be read.
        UnreadableInput{"script_read_fails", "--script", "/proc/self/mem",
                        "/proc/self/mem: cannot read the script: reading failed"},
        UnreadableInput{"config_read_fails", "--config", "/proc/self/mem",
                        "/proc/self/mem: cannot read the configuration file: reading failed"},
        UnreadableInput{"script_missing", "--script", "/nonexistent/script.tavrin",
                        "/nonexistent/script.tavrin: cannot open the script"}),
    [](const auto& info) { return std::string(info.param.label); });

// Answers that cannot be written are lost work: the run must not report success.
class RunnerOutput : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RunnerOutput, ThatCannotBeWrittenFailsTheRun) {
    std::vector<std::string> args{kRunner};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    const RunResult result = runRunner(args, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, "tavrin-host: cannot write standard output\n");
}

INSTANTIATE_TEST_SUITE_P(Full, RunnerOutput,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{
                                               "--script", kExamples + "/variables.tavrin"}));

TEST(Runner, AnswersEachCommandAsItArrivesThroughAPipe) {
    RunnerProcess runner({kRunner, "--script", "-"});
    runner.send("exec 3 true");
    EXPECT_EQ(runner.readLine(), "empty");
    runner.send("exec 2 0");
    EXPECT_EQ(runner.readLine(), "true");
    runner.send("set output pose_o pose(1.5, 2, 0.25)");
    EXPECT_EQ(runner.readLine(), "ok");
    runner.send("get output pose_o");
    EXPECT_EQ(runner.readLine(), "output pose_o = pose(1.5, 2, 0.25)");
    runner.send("quit");
    EXPECT_EQ(runner.readLine(), "ok");
    EXPECT_EQ(runner.finish(), 0);
}
