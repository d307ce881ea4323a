// tavrin-host as users run it: shipped examples, bad input, and interactive driving
// through a pipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/ip/udp.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "runner_process.h"
#include "support/fake_peers.h"
#include "support/system_files.h"
#include "tavrin/host/shared_library.h"
#include "tavrin/host/script_commands.h"
#include "tavrin/program_info.h"

namespace {

// Every test starts the runner as a fresh process whose first argument is this path, so each run
// begins with no state left by an earlier one.
const std::string kRunner = TAVRIN_HOST_EXE;
// This folder holds both the shipped scripts, named name.tavrin, and their golden outputs, named
// name.expected, side by side.
const std::string kExamples = TAVRIN_EXAMPLES_DIR;

// The file of plug-in `name` in `folder`, as the runner names it: the system's separator
// and module suffix.
std::string pluginFile(const std::string& folder, const std::string& name) {
    // path's operator/ inserts the separator and .string() gives the narrow form, so the result
    // matches byte for byte the prefix of the runner's own error text in the plug-in tests.
    return (std::filesystem::path(folder) / (name + tavrin::host::sharedLibrarySuffix())).string();
}

// A file that cannot be opened yields no lines rather than an error, so a missing golden file
// compares as empty output and fails the comparison instead of crashing.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A file in the test's temporary folder, removed afterwards.
class TempFile {
  public:
    // The name is appended straight to the temporary folder, so every test builds its own name
    // from its label; two tests sharing a name would overwrite and then remove each other's file.
    TempFile(const std::string& name, const std::string& content)
        : path_(::testing::TempDir() + name) {
        // The temporary stream is flushed and closed at the end of this statement, so the content
        // is complete on disk before the runner is started with this path.
        std::ofstream(path_) << content;
    }
    // The file is removed only when the object goes out of scope, which in each test is after
    // runRunner has returned and the runner has exited.
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

// Each example has a golden copy of its output next to it.
class ShippedExample : public ::testing::TestWithParam<const char*> {};

// Exit status 0 alone is not enough: the whole standard output must equal the golden file line by
// line, and standard error is printed only to explain a failure.
TEST_P(ShippedExample, RunsAndPrintsItsExpectedOutput) {
    const std::string base = kExamples + "/" + GetParam();
    // The cycle length is given explicitly, so the golden output does not depend on the runner's
    // default cycle.
    const RunResult result = runRunner({kRunner, "--script", base + ".tavrin", "--cycle-ms", "5"});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines, linesOf(base + ".expected"));
}

// Each value is a base name in the examples folder that needs both a .tavrin script and a
// .expected file.
INSTANTIATE_TEST_SUITE_P(Examples, ShippedExample,
                         ::testing::Values("variables", "debug_switches", "units"));

// label names both the temporary script file and the test; script is a single line placed between
// two echoes; lastLine is the exact error line the runner must print for it.
struct BadScript {
    const char* label;
    const char* script;
    const char* lastLine;
};

class BadScriptLine : public ::testing::TestWithParam<BadScript> {};

// The script is "echo before", the bad line, then "echo never": exactly two output lines prove the
// runner ran the line before, stopped at the bad one with status 1, and never reached the last
// echo.
TEST_P(BadScriptLine, StopsWithOneClearErrorLine) {
    TempFile script(std::string("bad_") + GetParam().label + ".tavrin",
                    std::string("echo before\n") + GetParam().script + "\necho never\n");
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 1);
    // ASSERT rather than EXPECT, so a run with fewer lines ends the test before lines[1] is
    // indexed.
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "before");
    EXPECT_EQ(result.lines[1], GetParam().lastLine);
}

// Worked limits: a week is 7 × 86400000 = 604800000 ms, so 604800001 is refused as a timeout while
// 9223372036854775807, the largest long long, is refused as a duration; 99999999999999999999
// exceeds even that and so is a bad duration, not a too-long one. The two name cases differ from a
// loadable unit name in one byte, a lower-case letter or a trailing blank. The lambda names each
// test after its label, so labels must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScriptLine,
    ::testing::Values(
        BadScript{"unknown_command", "jump 3", "error: unknown command \"jump\""},
        BadScript{"unknown_variable", "get config Nope", "error: unknown config variable \"Nope\""},
        BadScript{"wrong_type", "set output task \"four\"",
                  "error: output variable \"task\" expects a int value"},
        BadScript{"state_not_settable", "set state debugBalls []",
                  "error: only config, input and output variables can be set"},
        BadScript{"undeclared_input", "set input pose null",
                  "error: unknown input variable \"pose\""},
        BadScript{"input_of_wrong_type", "set input connected 1",
                  "error: input variable \"connected\" expects a bool value"},
        BadScript{"unit_before_any_is_loaded", "get unit 1 connected",
                  "error: no unit 1: none is loaded"},
        BadScript{"unit_name_unquoted", "unit Task",
                  "error: expected the unit's full name in double quotes"},
        BadScript{"unit_name_short", "unit \"Task\"", "error: unknown unit \"Task\""},
        // Names match byte for byte.
        BadScript{"unit_name_lower_case", "unit \"VELK GmbH Tavrin Dader map\"",
                  "error: unknown unit \"VELK GmbH Tavrin Dader map\""},
        BadScript{"unit_name_trailing_blank", "unit \"VELK GmbH Tavrin Dader Map \"",
                  "error: unknown unit \"VELK GmbH Tavrin Dader Map \""},
        BadScript{"reset_not_a_unit", "reset device", "error: only units are reset: reset unit K"},
        BadScript{"count_output", "count output task",
                  "error: only device inputs and unit outputs are counted"},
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

// Unit commands against a Connection Status (unit 1) and a Task unit (unit 2).
class BadUnitLine : public ::testing::TestWithParam<BadScript> {};

// Two units are loaded first, and each load answers "unit N", so the expected output is those two
// lines followed only by the error; the trailing "echo never" must not run.
TEST_P(BadUnitLine, StopsWithOneClearErrorLine) {
    TempFile script(std::string("bad_unit_") + GetParam().label + ".tavrin",
                    std::string("unit \"VELK GmbH Tavrin Dader Connection Status\"\n"
                                "unit \"VELK GmbH Tavrin Dader Task\"\n") +
                        GetParam().script + "\necho never\n");
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 1);
    // The whole vector is compared, so any extra line, including output from the line after the
    // error, fails the test.
    EXPECT_EQ(result.lines, (std::vector<std::string>{"unit 1", "unit 2", GetParam().lastLine}));
}

// Unit numbers start at 1: both 0 and 3 are outside "units 1 to 2". "task" exists as a device
// output but not on the Task unit, and a unit's outputs can be counted but not set while its
// inputs can be set but not counted.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BadUnitLine,
    ::testing::Values(
        BadScript{"number_past_last", "get unit 3 connected",
                  "error: no unit 3: units 1 to 2 are loaded"},
        BadScript{"number_zero", "reset unit 0", "error: no unit 0: units 1 to 2 are loaded"},
        BadScript{"number_not_a_number", "set unit one disconnect_terminal true",
                  "error: bad unit number \"one\""},
        BadScript{"number_missing", "count unit", "error: missing unit number"},
        BadScript{"unknown_variable", "get unit 2 task",
                  "error: unit 2 (\"VELK GmbH Tavrin Dader Task\") has no variable \"task\""},
        // The unit writes its outputs; the program sets only inputs.
        BadScript{"set_an_output", "set unit 1 connected true",
                  "error: unit 1 (\"VELK GmbH Tavrin Dader Connection Status\") has no input "
                  "\"connected\""},
        BadScript{"count_an_input", "count unit 1 disconnect_terminal",
                  "error: unit 1 (\"VELK GmbH Tavrin Dader Connection Status\") has no output "
                  "\"disconnect_terminal\""},
        BadScript{"wrong_type", "set unit 2 idle_task 1",
                  "error: unit 2 (\"VELK GmbH Tavrin Dader Task\") input \"idle_task\" "
                  "expects a bool value"},
        BadScript{"trailing_words", "get unit 1 connected now", "error: unexpected \"now\""}),
    [](const auto& info) { return std::string(info.param.label); });

// The host declares every variable the units write: a write to an undeclared one would
// be dropped and reported on standard error.
TEST(RunnerUnits, AllTenLoadAndStepWithoutADroppedWrite) {
    // Units are numbered in load order, 1 to 10, so Map becomes unit 8 and Path unit 9, the
    // numbers the later get lines use.
    std::string text;
    for (const char* name : {"Connection Status", "Fix Poses", "Pose Reader", "Pose Writer",
                             "State Writer", "Velocity Writer", "Command", "Map", "Path", "Task"})
        text += std::string("unit \"VELK GmbH Tavrin Dader ") + name + "\"\n";
    // The path input gets two poses, so after two cycles unit 9 reports length 2 and the same
    // path; nothing sets drehteilradius, so unit 8 reports it as 0.0.
    text +=
        "set input path [pose(1, 2), pose(3, 4)]\ncycle 2\nget unit 9 length\n"
        "get unit 9 path\nget unit 8 drehteilradius\n";
    TempFile script("all_units.tavrin", text);
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 0);
    // An empty standard error is the actual check of the test name: any write to an undeclared
    // variable would be reported there.
    EXPECT_EQ(result.errorText, "");
    std::vector<std::string> expected;
    // The ten load answers come first, then one "ok" for set input and one for cycle 2.
    for (int k = 1; k <= 10; ++k) expected.push_back("unit " + std::to_string(k));
    expected.insert(expected.end(),
                    {"ok", "ok", "unit 9 length = 2", "unit 9 path = [pose(1, 2), pose(3, 4)]",
                     "unit 8 drehteilradius = 0.0"});
    EXPECT_EQ(result.lines, expected);
}

// The program's step sits inside the host cycle: it sees the inputs the device has just
// published, and the device reads in the same cycle what the program wrote. The writing
// device writes "connected" true in every publishInputs.
TEST(RunnerUnits, StepAfterTheDevicePublishedItsInputs) {
    // With the writing device from TAVRIN_WRITING_DIR, one cycle and then two more give three
    // steps, hence a count of 3 for connected.
    TempFile script("unit_after_publish.tavrin",
                    "unit \"VELK GmbH Tavrin Dader Connection Status\"\ncycle\n"
                    "get unit 1 connected\ncycle 2\ncount unit 1 connected\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    // Written anew in every cycle, so forwarded in every step.
    EXPECT_EQ(result.lines, (std::vector<std::string>{"unit 1", "ok", "unit 1 connected = true",
                                                      "ok", "count unit 1 connected = 3"}));
}

// With pose debugging on, the device shows the odometry pose it read in processOutputs.
TEST(RunnerUnits, StepBeforeTheDeviceReadsItsOutputs) {
    // Unit 1 gets the pose, one cycle runs, and the device's state must then show exactly that
    // pose, which it can only do if the unit stepped before the device read its outputs in the
    // same cycle.
    TempFile script("unit_before_process.tavrin",
                    "exec 3 true\nunit \"VELK GmbH Tavrin Dader Pose Writer\"\n"
                    "set unit 1 pose pose(1, 2, 0.5)\ncycle\nget state debugOdometryPose\n");
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"empty", "unit 1", "ok", "ok",
                                        "state debugOdometryPose = pose(1, 2, 0.5)"}));
}

// Two Task units write the same device output: the one loaded last steps last and wins.
struct LoadOrderCase {
    // first and second name the Task inputs set true on unit 1 and on unit 2; task is the expected
    // answer for get output task after one cycle.
    const char* label;
    const char* first;
    const char* second;
    const char* task;
};

class UnitLoadOrder : public ::testing::TestWithParam<LoadOrderCase> {};

// Unit 2 steps after unit 1, so its input decides the result: with drivehome_task on unit 2 the
// task is 3, with idle_task on unit 2 it is 1.
TEST_P(UnitLoadOrder, DecidesTheStepOrder) {
    TempFile script(std::string("load_order_") + GetParam().label + ".tavrin",
                    std::string("unit \"VELK GmbH Tavrin Dader Task\"\n"
                                "unit \"VELK GmbH Tavrin Dader Task\"\nset unit 1 ") +
                        GetParam().first + " true\nset unit 2 " + GetParam().second +
                        " true\ncycle\nget output task\n");
    const RunResult result = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"unit 1", "unit 2", "ok", "ok", "ok", GetParam().task}));
}

// The two cases swap the same pair of inputs, so only load order differs between them.
INSTANTIATE_TEST_SUITE_P(Orders, UnitLoadOrder,
                         ::testing::Values(LoadOrderCase{"idle_first", "idle_task",
                                                         "drivehome_task", "output task = 3"},
                                           LoadOrderCase{"drivehome_first", "drivehome_task",
                                                         "idle_task", "output task = 1"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Real-time cycles step the units as `cycle` does.
TEST(RunnerUnits, StepInRunAndWait) {
    // leavegarage_task must bring output task to 2 within 5000 ms of real-time cycles; then
    // idle_task and 50 ms of running must bring it to 1. Each of the four commands after the load
    // answers "ok".
    TempFile script("unit_real_time.tavrin",
                    "unit \"VELK GmbH Tavrin Dader Task\"\nset unit 1 leavegarage_task true\n"
                    "wait output task 2 5000\nset unit 1 idle_task true\nrun 50\n"
                    "get output task\n");
    // With 5 ms cycles, run 50 covers about ten cycles, enough for the unit to step after the
    // second set.
    const RunResult result = runRunner({kRunner, "--script", script.path(), "--cycle-ms", "5"});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"unit 1", "ok", "ok", "ok", "ok", "output task = 1"}));
}

// The writing device never writes "terminal_connected": Connection Status forwards the
// declared value once, and again only after a reset, by `reset unit` or by `start`, where
// a program run begins.
TEST(RunnerUnits, ResetMakesAUnitForwardAgain) {
    // Trace of the counts: two cycles forward terminal_connected once on unit 1; reset unit 1 and
    // one cycle raise it to 2 while unit 2, not reset, stays at 1; start resets both, so one more
    // cycle gives 3 and 2.
    TempFile script("unit_reset.tavrin",
                    "unit \"VELK GmbH Tavrin Dader Connection Status\"\n"
                    "unit \"VELK GmbH Tavrin Dader Connection Status\"\ncycle 2\n"
                    "count unit 1 terminal_connected\nreset unit 1\ncycle\n"
                    "count unit 1 terminal_connected\ncount unit 2 terminal_connected\n"
                    "start\ncycle\ncount unit 1 terminal_connected\n"
                    "count unit 2 terminal_connected\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    // Twelve lines in order: two load answers, then an answer for every command, whether "ok" or a
    // count.
    EXPECT_EQ(
        result.lines,
        (std::vector<std::string>{
            "unit 1", "unit 2", "ok", "count unit 1 terminal_connected = 1", "ok", "ok",
            "count unit 1 terminal_connected = 2", "count unit 2 terminal_connected = 1", "ok",
            "ok", "count unit 1 terminal_connected = 3", "count unit 2 terminal_connected = 2"}));
}

// `set input` writes as the device does: a new value each time, so a unit forwards even
// a repeated value; ints widen to a float input.
TEST(RunnerUnits, SetInputWritesANewValueEachTime) {
    // The input is set to 3 twice, so the device counts two writes; the unit forwards one more
    // time than that, 3, and reports the int 3 as the float 3.0.
    TempFile script("set_input.tavrin",
                    "unit \"VELK GmbH Tavrin Dader Map\"\ncycle\nset input drehteilradius 3\n"
                    "cycle\nset input drehteilradius 3\ncycle\ncycle\ncount input drehteilradius\n"
                    "count unit 1 drehteilradius\nget unit 1 drehteilradius\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{
                  "unit 1", "ok", "ok", "ok", "ok", "ok", "ok", "count input drehteilradius = 2",
                  "count unit 1 drehteilradius = 3", "unit 1 drehteilradius = 3.0"}));
}

// Scripts without units run without the units plug-in; the first unit needs it.
TEST(RunnerUnits, LoadThePluginOnlyForTheFirstUnit) {
    // The first cycle needs only the device plug-in and answers "ok"; the unit line then fails
    // because this folder lacks the units plug-in.
    TempFile script("no_units.tavrin", "cycle\nunit \"VELK GmbH Tavrin Dader Task\"\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_NO_UNITS_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "ok");
    // rfind(prefix, 0) == 0 is a starts-with test: the system's own reason for the failed load
    // follows the colon and differs by platform, so only the prefix is compared.
    EXPECT_EQ(result.lines[1].rfind("error: cannot load plug-in " +
                                        pluginFile(TAVRIN_NO_UNITS_DIR,
                                                   "unit_tavrinforum_simulation") +
                                        ": ",
                                    0),
              0u)
        << result.lines[1];
}

// Values the Task unit made sit in the device's outputs until the host goes: the units
// plug-in must stay loaded until then.
TEST(RunnerUnits, ExitCleanlyAfterUnitsWroteDeviceOutputs) {
    // The script ends with quit while the Task and Path outputs are still in the device; status 0
    // and the six expected lines show the runner left without crashing during teardown.
    TempFile script(
        "unit_values.tavrin",
        "unit \"VELK GmbH Tavrin Dader Task\"\nunit \"VELK GmbH Tavrin Dader Path\"\n"
        "set unit 1 drivepath_task true\nset unit 1 drivepath_next_waypoint pose(5, 6)\n"
        "cycle 2\nquit\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines, (std::vector<std::string>{"unit 1", "unit 2", "ok", "ok", "ok", "ok"}));
}

// The device plug-in is the first one loaded, so a missing folder is reported under its name, on
// standard error with the tavrin-host prefix and status 1.
TEST(Runner, ReportsAMissingPluginFolderNamingTheLibrary) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", "/nonexistent", "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.errorText.rfind("tavrin-host: cannot load plug-in " +
                                   pluginFile("/nonexistent", "device_tavrinforum_simulation") +
                                   ": ",
                               0),
        0u)
        << result.errorText;
}

// The library exists and loads but lacks the entry point, so the whole message is fixed and
// compared exactly.
TEST(Runner, ReportsALibraryWithoutTheEntry) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", TAVRIN_NO_ENTRY_DIR, "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, "tavrin-host: plug-in " +
                                    pluginFile(TAVRIN_NO_ENTRY_DIR,
                                               "device_tavrinforum_simulation") +
                                    " does not export pluginSimulationInterface\n");
}

// Values the device wrote, and an exception its loader threw, hold code of the plug-in:
// the runner must be done with them before it unloads the library.
TEST(Runner, ExitsCleanlyAfterTheDeviceWroteVariables) {
    // Reading input connected after two cycles forces the runner to hold values written by the
    // plug-in, which it must release before unloading.
    TempFile script("written.tavrin", "cycle 2\nget input connected\n");
    const RunResult result =
        runRunner({kRunner, "--plugins", TAVRIN_WRITING_DIR, "--script", script.path()});
    EXPECT_EQ(result.status, 0) << result.errorText;
    EXPECT_EQ(result.lines, (std::vector<std::string>{"ok", "input connected = true"}));
}

// The exception's own text, "the test device refuses to load", is carried into the runner's
// message after the device name.
TEST(Runner, ReportsALoaderThatThrows) {
    const RunResult result = runRunner(
        {kRunner, "--plugins", TAVRIN_REFUSING_DIR, "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, "tavrin-host: plug-in " +
                                    pluginFile(TAVRIN_REFUSING_DIR,
                                               "device_tavrinforum_simulation") +
                                    " failed to create the "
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
    // robotId is written verbatim after "RobotId = ", so it can carry a second config line; status
    // is the expected exit status.
    const char* label;
    const char* robotId;
    int status;
    const char* output;  // the first line, or standard error when the run fails
};

class ConfigRobotId : public ::testing::TestWithParam<RobotIdCase> {};

// Every RobotId line gets a trailing comment and MapWaitTime = 50 follows, so each case also
// checks that comments are stripped and that a setting without a per-robot default is unaffected.
TEST_P(ConfigRobotId, SelectsThePerRobotDefaultsOrIsRejected) {
    TempFile config(
        std::string("robot_") + GetParam().label + ".cfg",
        std::string("RobotId = ") + GetParam().robotId + "  # robot\nMapWaitTime = 50\n");
    TempFile script(std::string("robot_") + GetParam().label + ".tavrin",
                    "get config CommandPort\nget config TerminalMapPort\nget config MapWaitTime\n");
    const RunResult result =
        runRunner({kRunner, "--config", config.path(), "--script", script.path()});
    EXPECT_EQ(result.status, GetParam().status) << result.errorText;
    // On success the first line shows the moved CommandPort and the third the unchanged
    // MapWaitTime; on failure the first config line is blamed and the script never runs, so
    // standard output is empty.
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

// CommandPort defaults to 46300 plus RobotId: 2 gives 46302, -1 gives 46299, -46099 gives 201. The
// upper bound follows from TerminalMapPort, which is 46402 at id 2, so 46400 + 19135 = 65535; one
// more id is refused. In set_twice the second line wins, so id 2 gives 46302.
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
                    "RobotId 19136 is outside -46099 to 19135 (the per-robot default ports "
                    "must stay within 1 to 65535)"},
        RobotIdCase{"past_lowest", "-46100", 1,
                    "RobotId -46100 is outside -46099 to 19135 (the per-robot default ports "
                    "must stay within 1 to 65535)"},
        RobotIdCase{"int_max", "2147483647", 1,
                    "RobotId 2147483647 is outside -46099 to 19135 (the per-robot default "
                    "ports must stay within 1 to 65535)"}),
    [](const auto& info) { return std::string(info.param.label); });

// Each parameter is the argument list after the runner's path; the empty one means no arguments at
// all.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

// Status 2 separates a usage error from a failed run, status 1, and the hint must appear in
// standard error.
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
                      std::vector<std::string>{"--trace", "config", "--script", "-"},
                      std::vector<std::string>{"--verbose", "--script", "-"}));

TEST(Runner, AnswersItsVersionAndStatesItsExitStatuses) {
    // The first output line must be the program name, a blank and the library's version constant,
    // and nothing else.
    const RunResult version = runRunner({kRunner, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.lines,
              (std::vector<std::string>{std::string("tavrin-host ") + tavrin::Version}));

    // The lines are joined back with "\n", so each search for "\n" plus two blanks plus a status
    // requires that status to begin its own help line with that indent and spacing.
    const RunResult help = runRunner({kRunner, "--help"});
    EXPECT_EQ(help.status, 0);
    std::string text;
    for (const std::string& line : help.lines) text += line + "\n";
    for (const char* status : {"\n  0    done", "\n  1    failed", "\n  2    bad command line",
                               "\n  130  stopped by Ctrl-C"})
        EXPECT_NE(text.find(status), std::string::npos) << status;
}

// The help lists the runner's command table, one line each, and nothing else there.
TEST(Runner, HelpListsExactlyTheScriptCommandsItAccepts) {
    // After the "Script commands" heading, the first line indented by two blanks starts the list
    // and the first empty line ends it; each entry is the text from column 2 up to the next double
    // blank.
    const RunResult help = runRunner({kRunner, "--help"});
    ASSERT_EQ(help.status, 0);
    auto line = std::find_if(help.lines.begin(), help.lines.end(), [](const std::string& text) {
        return text.rfind("Script commands", 0) == 0;
    });
    ASSERT_NE(line, help.lines.end());
    line = std::find_if(line, help.lines.end(),
                        [](const std::string& text) { return text.rfind("  ", 0) == 0; });
    std::vector<std::string> listed;
    for (; line != help.lines.end() && !line->empty(); ++line)
        listed.push_back(line->substr(2, line->find("  ", 2) - 2));
    std::vector<std::string> table;
    // The expected list is built from the runner's own command table, words plus syntax when there
    // is any, so adding a command without a help line, or the reverse, fails.
    for (const tavrin::host::ScriptCommand& command : tavrin::host::scriptCommands())
        table.push_back(command.syntax.empty() ? command.words
                                               : command.words + " " + command.syntax);
    EXPECT_EQ(listed, table);
}

// The reference in docs/ is what the catalogue prints, so the two cannot drift apart.
TEST(Runner, PrintsTheConfigurationReferenceKeptInDocs) {
    // The line comparison alone would pass with other line ends, since text-mode reading on
    // Windows turns CR LF into LF, so the file is also read in binary and compared byte for byte
    // with LF endings and a final newline.
    const RunResult printed = runRunner({kRunner, "--print-configuration"});
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    EXPECT_EQ(printed.lines, linesOf(TAVRIN_CONFIGURATION_REFERENCE))
        << "regenerate it: build/bin/tavrin-host --print-configuration > docs/configuration.md";
    std::ifstream kept(TAVRIN_CONFIGURATION_REFERENCE, std::ios::binary);
    std::ostringstream bytes;
    bytes << kept.rdbuf();
    std::string expected;
    for (const std::string& line : printed.lines) expected += line + "\n";
    EXPECT_EQ(bytes.str(), expected) << "docs/configuration.md differs in its line ends";
}

// The runner's own files: what cannot be read is reported, never run as an empty script
// or configuration.
struct UnreadableInput {
    // option is the runner option given path; error is the text expected after "tavrin-host: " on
    // standard error.
    const char* label;
    const char* option;
    const char* path;
    const char* error;
};

class RunnerInput : public ::testing::TestWithParam<UnreadableInput> {};

// Paths such as /proc/self/mem or the root folder may not exist on every system; missingSystemFile
// returns a reason and the case is skipped rather than failed.
TEST_P(RunnerInput, IsReportedAndFailsTheRun) {
    if (const char* why = missingSystemFile(GetParam().path)) GTEST_SKIP() << why;
    std::vector<std::string> args{kRunner, GetParam().option, GetParam().path};
    // A config-only run is given the example script, so the config file is the only thing that can
    // fail.
    if (std::string(GetParam().option) == "--config")
        args.insert(args.end(), {"--script", kExamples + "/variables.tavrin"});
    const RunResult result = runRunner(args);
    EXPECT_EQ(result.status, 1);
    // Nothing reaches standard output: the unreadable file is reported before any line runs.
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.errorText, std::string("tavrin-host: ") + GetParam().error + "\n");
}

// A folder opens but is not a file, /proc/self/mem opens but fails on read, and a missing path
// fails on open, so each stage of reading gives its own message.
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

// /dev/full accepts the open but every write to it fails, so the runner must notice the failed
// write or flush and exit 1; the skip covers systems without that device.
TEST_P(RunnerOutput, ThatCannotBeWrittenFailsTheRun) {
    std::vector<std::string> args{kRunner};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    if (const char* why = missingSystemFile("/dev/full")) GTEST_SKIP() << why;
    // The second argument becomes the child's standard output in place of the pipe, so no lines
    // are captured and only errorText is checked.
    const RunResult result = runRunner(args, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorText, "tavrin-host: cannot write standard output\n");
}

// --help fails while printing the help text; the example script fails while printing its answers.
INSTANTIATE_TEST_SUITE_P(Full, RunnerOutput,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{
                                               "--script", kExamples + "/variables.tavrin"}));

// The script "-" is read from standard input; each send is followed by a read, so every answer
// must arrive before the next command is written, not when input closes.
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
    // quit still answers "ok" before the runner exits, and finish then returns its exit status, 0.
    runner.send("quit");
    EXPECT_EQ(runner.readLine(), "ok");
    EXPECT_EQ(runner.finish(), 0);
}

// A port number outside 0 to 65535 would reach the device cut to 16 bits: refused where
// it is written, from a configuration file or a script alike, naming setting and value.
struct RefusedSetting {
    // accepted is the range text the runner names in its refusal.
    const char* label;
    const char* name;
    const char* value;
    const char* accepted;
};

class RefusedSettingValue : public ::testing::TestWithParam<RefusedSetting> {};

TEST_P(RefusedSettingValue, IsRefusedFromAFileAndFromAScript) {
    const RefusedSetting& c = GetParam();
    const std::string message = std::string(c.name) + " " + c.value + " is outside " + c.accepted;

    TempFile config(std::string("refused_") + c.label + ".cfg",
                    std::string("RobotId = 1\n") + c.name + " = " + c.value + "\n");
    const RunResult fromFile = runRunner(
        {kRunner, "--config", config.path(), "--script", kExamples + "/variables.tavrin"});
    EXPECT_EQ(fromFile.status, 1);
    EXPECT_TRUE(fromFile.lines.empty());
    EXPECT_EQ(fromFile.errorText.rfind("tavrin-host: " + config.path() + ":2: " + message, 0), 0u)
        << fromFile.errorText;

    TempFile script(
        std::string("refused_") + c.label + ".tavrin",
        std::string("set config ") + c.name + " " + c.value + "\nget config " + c.name + "\n");
    const RunResult fromScript = runRunner({kRunner, "--script", script.path()});
    EXPECT_EQ(fromScript.status, 1);
    // One line only: the refused set is the error, so the get config after it never runs.
    ASSERT_EQ(fromScript.lines.size(), 1u);
    EXPECT_EQ(fromScript.lines[0].rfind("error: " + message, 0), 0u) << fromScript.lines[0];
}

// Cut to 16 bits, 65536 and -65536 would become 0 and 70000 would become 70000 − 65536 = 4464,
// silently valid ports; 99999 and -1 are outside the range in the same way. MapWaitTime is held to
// the same range.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSettingValue,
    ::testing::Values(RefusedSetting{"command_port", "CommandPort", "99999", "0 to 65535"},
                      RefusedSetting{"observer_port", "ZezovizorCommandPort", "-1", "0 to 65535"},
                      RefusedSetting{"status_port", "StatusReceiverPort", "65536", "0 to 65535"},
                      RefusedSetting{"updater_port", "UpdaterServerPort", "70000", "0 to 65535"},
                      RefusedSetting{"terminal_map_port", "TerminalMapPort", "-65536",
                                     "0 to 65535"},
                      RefusedSetting{"map_wait_time", "MapWaitTime", "65536", "0 to 65535"}),
    [](const auto& info) { return std::string(info.param.label); });

// Where a setting is written must not change what it ends as: text without quotes, and
// the per-robot defaults that RobotId moves unless the setting was given itself.
struct SettingSource {
    // fromFile selects whether the settings come from a --config file or from set config lines at
    // the start of the script.
    const char* label;
    bool fromFile;
};

class SettingsWrittenIn : public ::testing::TestWithParam<SettingSource> {};

TEST_P(SettingsWrittenIn, EndTheSameWhereverTheyAreWritten) {
    // RobotId comes last, after CommandPort was given, so it must not move CommandPort; the quoted
    // value contains '#', which must not start a comment.
    const std::vector<std::pair<std::string, std::string>> settings{
        {"ZezovizorIP", "10.0.0.7"},
        {"StatusReceiverIP", "\"10.0.0.#8\""},
        {"CommandPort", "5000"},
        {"RobotId", "2"}};
    const std::string label = GetParam().label;
    std::string configText, scriptText;
    for (const auto& [name, value] : settings) {
        // In the file every line ends with blanks and a comment, which must be stripped from the
        // unquoted value and the number but not from inside quotes.
        configText += name + " = " + value + "   # comment\n";
        scriptText += "set config " + name + " " + value + "\n";
    }
    TempFile config("written_in_" + label + ".cfg", configText);
    TempFile script("written_in_" + label + ".tavrin",
                    (GetParam().fromFile ? std::string() : scriptText) +
                        "get config ZezovizorIP\nget config StatusReceiverIP\n"
                        "get config CommandPort\nget config TerminalMapPort\n"
                        "get config ZezovizorCommandPort\n");
    std::vector<std::string> args{kRunner, "--script", script.path()};
    if (GetParam().fromFile) args.insert(args.end(), {"--config", config.path()});
    const RunResult result = runRunner(args);
    EXPECT_EQ(result.status, 0) << result.errorText;
    // The script form answers "ok" for each of the four set config lines before the five gets; the
    // file form has none.
    std::vector<std::string> expected(GetParam().fromFile ? 0 : settings.size(), "ok");
    // Both IP values read back quoted; CommandPort stays 5000; TerminalMapPort moves with RobotId
    // 2 to 46402; ZezovizorCommandPort keeps 46000 at that id.
    expected.insert(expected.end(),
                    {"config ZezovizorIP = \"10.0.0.7\"", "config StatusReceiverIP = \"10.0.0.#8\"",
                     "config CommandPort = 5000", "config TerminalMapPort = 46402",
                     "config ZezovizorCommandPort = 46000"});
    EXPECT_EQ(result.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, SettingsWrittenIn,
                         ::testing::Values(SettingSource{"file", true},
                                           SettingSource{"script", false}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

// A configuration whose listening ports the system picks, so runs never collide.
std::string observerConfig(std::uint16_t observerPort) {
    // Only the observer's port is fixed; CommandPort and UpdaterServerPort 0 let the system
    // choose. PortInUse appends a later line that replaces one of the zeros.
    return "ZezovizorCommandPort = " + std::to_string(observerPort) +
           "\nCommandPort = 0\nUpdaterServerPort = 0\n";
}

// Lines until one equals `wanted`; none when it did not come before `deadline`.
std::optional<std::vector<std::string>> linesUntil(RunnerProcess& runner, const std::string& wanted,
                                                   std::chrono::steady_clock::time_point deadline) {
    // The time left is recomputed before each read, so the whole loop shares one deadline. On
    // success the wanted line is the last element; on a miss the lines read so far are dropped.
    std::vector<std::string> lines;
    while (auto line = runner.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now()))) {
        lines.push_back(*line);
        if (*line == wanted) return lines;
    }
    return std::nullopt;
}

// Counts lines starting with prefix, using rfind(prefix, 0) == 0 as a starts-with test.
long count(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

}  // namespace

// A runner started before its observer keeps trying, says so once, and runs as soon as
// the observer answers. Ctrl-C then ends the run as it normally ends.
TEST(RunnerStartOrder, AProgramRunStartedBeforeItsObserverConnectsOnceItAnswers) {
    // The test needs Ctrl-C to end the run, so it is skipped where the child cannot receive one;
    // the first two lines of the body get a port that nobody is listening on.
    if (const char* why = RunnerProcess::interruptUnavailable()) GTEST_SKIP() << why;
    using Clock = std::chrono::steady_clock;
    FakeObserver observer;
    const std::uint16_t port = observer.port();
    observer.stopListening();
    TempFile config("late_observer.cfg", observerConfig(port));

    // The clock starts before the runner is launched, so the 5 s bound on the notice includes
    // start-up.
    const auto runnerStarted = Clock::now();
    RunnerProcess runner({kRunner, "--config", config.path(), "--program", "demo"});
    const std::string notice = "runner: the observer at 127.0.0.1:" + std::to_string(port) +
                               " does not answer; trying again every 2 s";
    const auto waiting = linesUntil(runner, notice, runnerStarted + std::chrono::seconds(5));
    ASSERT_TRUE(waiting) << "no notice of the missing observer";

    // The observer comes up about 2 s after the runner, between two of its attempts.
    std::this_thread::sleep_until(runnerStarted + std::chrono::milliseconds(2300));
    observer.listen(port);
    const auto observerStarted = Clock::now();
    // accept returns nothing if no connection came within 5 s, meaning the runner gave up or never
    // retried.
    const auto link = observer.accept(std::chrono::seconds(5));
    ASSERT_TRUE(link) << "the runner never tried again";
    const auto connected =
        linesUntil(runner, "event: connected", observerStarted + std::chrono::seconds(5));
    ASSERT_TRUE(connected) << "not connected within 5 s of the observer starting";
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - observerStarted);
    // The measured delay is printed so a slow but passing run can be spotted in the log.
    std::cout << "connected " << took.count() << " ms after the observer started\n";
    EXPECT_LT(took, std::chrono::seconds(5));

    // Each failed attempt would have said the same again.
    std::vector<std::string> all = *waiting;
    all.insert(all.end(), connected->begin(), connected->end());
    EXPECT_EQ(count(all, notice), 1) << "said more than once";
    EXPECT_EQ(count(all, "log: Could not connect to observerd"), 1);
    EXPECT_EQ(count(all, "event: disconnected"), 1);

    // Only after the runner says the program runs is Ctrl-C sent; it must then end as a normal
    // finish, Done, not as Stopped.
    ASSERT_TRUE(linesUntil(runner, "runner: the program runs; Ctrl-C ends it",
                           Clock::now() + std::chrono::seconds(5)));
    runner.interrupt();
    EXPECT_EQ(runner.finish(), tavrin::exit_status::Done);
    // What the transport reported on the way is marked as the host log, not as errors.
    std::istringstream errors(runner.errorText());
    for (std::string line; std::getline(errors, line);)
        EXPECT_EQ(line.rfind("host log: ", 0), 0u) << line;
}

// Here Ctrl-C arrives while the runner is still waiting for the observer, so the run never began
// and the status is Stopped rather than Done.
TEST(RunnerStartOrder, CtrlCBeforeTheObserverAnsweredStopsARunThatNeverBegan) {
    if (const char* why = RunnerProcess::interruptUnavailable()) GTEST_SKIP() << why;
    FakeObserver observer;
    const std::uint16_t port = observer.port();
    observer.stopListening();
    TempFile config("never_observer.cfg", observerConfig(port));
    RunnerProcess runner({kRunner, "--config", config.path(), "--program", "demo"});
    ASSERT_TRUE(linesUntil(runner,
                           "runner: the observer at 127.0.0.1:" + std::to_string(port) +
                               " does not answer; trying again every 2 s",
                           std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    runner.interrupt();
    EXPECT_EQ(runner.finish(), tavrin::exit_status::Stopped);
}

// The device names the server it could not open; the runner adds the setting to change.
struct BusyPort {
    // setting is the config setting pointed at a busy port; failedStep is the device's text that
    // precedes the system's message.
    const char* setting;
    const char* failedStep;  // the system's text for "address in use" follows it
};

class PortInUse : public ::testing::TestWithParam<BusyPort> {};

// Three endpoints are held: a working observer, a listening TCP socket and a UDP socket bound to
// port 0, so the system picks a free port that is then busy.
TEST_P(PortInUse, IsNamedBySettingAndNumber) {
    FakeObserver observer;
    // Held by someone else: a listening TCP socket or a bound UDP one.
    FakeObserver tcpHolder;
    boost::asio::io_context io;
    boost::asio::ip::udp::socket udpHolder(io, {boost::asio::ip::udp::v4(), 0});
    // UpdaterServerPort is a UDP server and so is blocked by the UDP socket; the TCP setting is
    // blocked by the listening holder.
    const bool udp = std::string(GetParam().setting) == "UpdaterServerPort";
    const std::uint16_t busy = udp ? udpHolder.local_endpoint().port() : tcpHolder.port();
    // The busy port is appended after observerConfig's line setting it to 0, so the later line
    // decides its value.
    TempFile config(
        std::string("busy_") + GetParam().setting + ".cfg",
        observerConfig(observer.port()) + GetParam().setting + " = " + std::to_string(busy) + "\n");
    TempFile script(std::string("busy_") + GetParam().setting + ".tavrin", "connect\n");
    const RunResult result =
        runRunner({kRunner, "--config", config.path(), "--script", script.path()});
    EXPECT_EQ(result.status, 1);
    ASSERT_GE(result.lines.size(), 2u);
    // The runner's notice naming setting and number must be the next-to-last line, directly before
    // the error.
    EXPECT_EQ(result.lines[result.lines.size() - 2],
              std::string("runner: the device could not open ") + GetParam().setting + " " +
                  std::to_string(busy) + "; choose another port for it");
    // The system's text for "address in use" is taken from the same library the device uses, so
    // the comparison holds on any platform.
    const std::string inUse =
        boost::system::error_code(boost::asio::error::address_in_use).message();
    EXPECT_EQ(result.lines.back(),
              std::string("error: connect failed: ") + GetParam().failedStep + inUse);
}

// Each case is named after its setting, which is a plain identifier and so a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Servers, PortInUse,
    ::testing::Values(
        BusyPort{"UpdaterServerPort", "Could not open udp server: bind: "},
        BusyPort{"CommandPort", "Could not open tcp server: bind: "}),
    [](const auto& info) { return std::string(info.param.setting); });
