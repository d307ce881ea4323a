// The Task unit: the first true task switch picks the task number, written to the device
// as a new value every step; only the drive-path task carries the waypoint.

#include <gtest/gtest.h>

#include "unit_bench.h"

using namespace units_test;

namespace {

// One row of the table: the label used as the test name, four switch values in the order of
// SwitchNames, the task number expected, and whether the waypoint goes to the device.
struct TaskCase {
    std::string label;
    // "idle_task", "leavegarage_task", "drivehome_task", "drivepath_task".
    std::vector<Variant> switches;
    std::int32_t task;
    bool waypoint;
};

std::ostream& operator<<(std::ostream& out, const TaskCase& c) {
    return out << c.label;
}

// Paired with TaskCase::switches by index, so the two lists must stay in the same order.
const char* const SwitchNames[] = {"idle_task", "leavegarage_task", "drivehome_task",
                                   "drivepath_task"};

// The expected number is the index of the first true switch plus one, and 0 when none is true. For
// example, {off, on, on, on} first turns true at index 1, so the task is 2.
std::vector<TaskCase> taskCases() {
    const Variant on(true);
    const Variant off(false);
    return {
        {"NoSwitch", {off, off, off, off}, 0, false},
        {"IdleWinsOverDrivePath", {on, off, off, on}, 1, false},
        {"LeaveGarage", {off, on, off, off}, 2, false},
        {"LeaveGarageWinsOverLaterOnes", {off, on, on, on}, 2, false},
        {"DriveHome", {off, off, on, off}, 3, false},
        {"DrivePathOnly", {off, off, off, on}, 4, true},
        // A switch that is no boolean counts as false.
        {"UnreadableIdleCountsFalse", {Variant(std::string("maybe")), off, off, on}, 4, true},
        {"SwitchesNeverSet", {Variant(), Variant(), Variant(), Variant()}, 0, false},
    };
}

class TaskUnit : public ::testing::TestWithParam<TaskCase>, protected UnitBench {};

}  // namespace

// The switches and the waypoint are set once before the first step, so the three steps see
// identical inputs.
TEST_P(TaskUnit, WritesTheTaskNumberAnewEveryStep) {
    const TaskCase& c = GetParam();
    RecordingDevice recorder(device_.delegate());
    auto unit = bind("Task", &recorder);
    for (std::size_t i = 0; i < 4; ++i) unit->setInput(SwitchNames[i], c.switches[i]);
    // The Variant is kept so its id can be compared with the device's output: the waypoint must
    // pass through as the same value, not as a copy.
    const Variant waypoint =
        unit->setInput("drivepath_next_waypoint", Variant(Pose::at(700.f, 800.f)));

    // The task is written before the waypoint, and the waypoint is written only in the drive-path
    // cases.
    const std::vector<std::string> calls =
        c.waypoint ? std::vector<std::string>{"write task", "write drivepath_next_waypoint"}
                   : std::vector<std::string>{"write task"};
    // Starting from Id::null means the first step also fails if the task value carries the null
    // id.
    Id previous = Id::null;
    for (std::uint64_t step = 1; step <= 3; ++step) {
        unit->step();
        EXPECT_EQ(recorder.takeCalls(), calls) << "step " << step;

        const Variant task = device_.output("task");
        EXPECT_EQ(device_.outputWrites("task"), step);
        EXPECT_TRUE(task.holds<std::int32_t>()) << task.type().name();
        EXPECT_EQ(task.value<std::int32_t>(), c.task) << "step " << step;
        // A new value each step, though the number repeats.
        EXPECT_NE(task.id(), previous) << "step " << step;
        previous = task.id();

        // When the waypoint is carried, its write count rises by one each step; otherwise it stays
        // at 0.
        EXPECT_EQ(device_.outputWrites("drivepath_next_waypoint"), c.waypoint ? step : 0u);
        if (c.waypoint) {
            EXPECT_EQ(device_.output("drivepath_next_waypoint").id(), waypoint.id());
        }
    }
}

// Each case's label becomes the test name, so labels must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Switches, TaskUnit, ::testing::ValuesIn(taskCases()),
                         [](const auto& info) { return info.param.label; });
