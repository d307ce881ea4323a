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
                  "error: timeout after 30 ms waiting for output task = 3; last value 0"}),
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

TEST(Runner, ConfigurationRobotIdSelectsPerRobotDefaults) {
    TempFile config("robot2.cfg", "RobotId = 2  # third robot\nMapWaitTime = 50\n");
    TempFile script("robot2.tavrin", "get config CommandPort\nget config MapWaitTime\n");
    const RunResult result =
        runRunner({kRunner, "--config", config.path(), "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"config CommandPort = 46302", "config MapWaitTime = 50"}));
}

TEST(Runner, RejectsABadCommandLine) {
    EXPECT_EQ(runRunner({kRunner, "--cycle-ms", "0", "--script", "-"}).status, 2);
    EXPECT_EQ(runRunner({kRunner}).status, 2);
    EXPECT_EQ(runRunner({kRunner, "--help"}).status, 0);
}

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
