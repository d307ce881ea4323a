// How each unit reaches its device in one step: which inputs it reads and which outputs
// it writes, in which order; and that the program's values reach the device in every
// step, unchanged, also when nothing changed.

#include <gtest/gtest.h>

#include <algorithm>

#include "unit_bench.h"

using namespace units_test;

namespace {

struct DeviceCallsCase {
    std::string unit;
    // Unit inputs and the device outputs they are copied to, every step.
    std::vector<std::pair<std::string, std::string>> copied;
    // The device calls of one step, in order.
    std::vector<std::string> calls;
};

std::ostream& operator<<(std::ostream& out, const DeviceCallsCase& c) {
    return out << c.unit;
}

std::vector<std::string> prefixed(const char* prefix, const std::vector<std::string>& names) {
    std::vector<std::string> calls;
    for (const std::string& name : names) calls.push_back(prefix + name);
    return calls;
}

// Each unit input copied to the device output of the same name.
std::vector<std::pair<std::string, std::string>> sameNames(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& name : names) pairs.emplace_back(name, name);
    return pairs;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const std::vector<std::string> SensorNames = {
    "bumper",    "distance0", "distance1", "distance2", "distance3",      "distance4",
    "distance5", "distance6", "distance7", "distance8", "batteryVoltage", "batteryVoltageLow"};
const std::vector<std::string> MapNames = {"workspaceulx", "workspaceuly",  "workspacelrx",
                                           "workspacelry", "ballvisible",   "ballpose",
                                           "drehteilpose", "drehteilradius"};
const std::vector<std::string> CommandNames = {"acquireRobot", "releaseRobot", "drivePath",
                                               "objectFetch", "stop"};

const std::vector<DeviceCallsCase> Cases = {
    // All reads of the forwarded inputs come first, the program's request last.
    {"Connection Status",
     sameNames({"disconnect_terminal"}),
     {"read connected", "read terminal_connected", "write disconnect_terminal"}},
    {"Command", {}, prefixed("read ", CommandNames)},
    {"Fix Poses", {}, {"read startpose", "read balltarget", "read garagepose"}},
    {"Pose Reader",
     {},
     {"read pose_i", "read odometry_initialized", "read odometry_correction_timer"}},
    // The program's pose goes to the device under another name.
    {"Pose Writer", {{"pose", "pose_o"}}, {"write pose_o"}},
    {"Velocity Writer", sameNames({"vx", "vy", "omega"}), {"write vx", "write vy", "write omega"}},
    {"State Writer", sameNames(SensorNames), prefixed("write ", SensorNames)},
    // The ball search request goes out before the map is read.
    {"Map", sameNames({"triggerballsearch"}),
     joined({"write triggerballsearch"}, prefixed("read ", MapNames))},
    {"Path", {}, {"read path"}},
};

class DeviceCalls : public ::testing::TestWithParam<DeviceCallsCase>, protected UnitBench {};

}  // namespace

TEST_P(DeviceCalls, SameCallsInOrderEveryStepAndValuesPassUnchanged) {
    const DeviceCallsCase& c = GetParam();
    RecordingDevice recorder(device_.delegate());
    auto unit = bind(c.unit, &recorder);

    std::vector<Variant> set;
    for (std::size_t i = 0; i < c.copied.size(); ++i)
        set.push_back(unit->setInput(c.copied[i].first, Variant(static_cast<float>(i) + 0.25f)));

    // Nothing changes between the steps, on either side.
    for (std::uint64_t step = 1; step <= 3; ++step) {
        unit->step();
        EXPECT_EQ(recorder.takeCalls(), c.calls) << "step " << step;
        for (std::size_t i = 0; i < c.copied.size(); ++i) {
            const std::string& output = c.copied[i].second;
            EXPECT_EQ(device_.outputWrites(output), step) << output;
            EXPECT_EQ(device_.output(output).id(), set[i].id()) << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, DeviceCalls, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.unit;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
});
