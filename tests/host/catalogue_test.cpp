// The device's variable catalogue as the host declares it. The three plug-ins bind these
// names and types unchanged, so the table below is the contract: a variable dropped,
// renamed, retyped or given another default shows up here.

#include "tavrin/host/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tavrin/host/literal.h"

using tavrin::host::PortPlan;
using tavrin::host::printLiteral;
using tavrin::host::tavrinDaderCatalogue;
using tavrin::host::typeName;
using tavrin::host::ValueType;
using tavrin::host::VariableKind;

namespace {

// One expected declaration: kind, name, value type and default.
struct Expected {
    VariableKind kind;
    const char* name;
    ValueType type;
    const char* initial;  // in literal syntax, for robot 0
};

// These aliases are used to write the table rows. In the table, Pose and PoseList name value
// types, not pose objects.
constexpr VariableKind C = VariableKind::Config;
constexpr VariableKind I = VariableKind::Input;
constexpr VariableKind O = VariableKind::Output;
constexpr VariableKind S = VariableKind::State;
constexpr ValueType Bool = ValueType::Bool;
constexpr ValueType Int = ValueType::Int;
constexpr ValueType Float = ValueType::Float;
constexpr ValueType String = ValueType::String;
constexpr ValueType Pose = ValueType::Pose;
constexpr ValueType PoseList = ValueType::PoseList;

// Rows hold robot 0's defaults, so the ports listed are robot 0's. Defaults are written the way
// printLiteral prints them: floats with a decimal point, strings quoted, an unset Pose as null.
// debugWorkspace defaults to a list of two null poses.
const Expected kCatalogue[] = {
    {C, "RobotId", Int, "0"},
    {C, "GaragePose0", Pose, "pose(400, 400, 1.5707964)"},
    {C, "GaragePose1", Pose, "pose(1000, 400, 1.5707964)"},
    {C, "GaragePose2", Pose, "pose(1600, 400, 1.5707964)"},
    {C, "ZezovizorIP", String, "\"127.0.0.1\""},
    {C, "ZezovizorCommandPort", Int, "46000"},
    {C, "ZezovizorReconnectTimeout", Int, "10"},
    {C, "MapWaitTime", Int, "100"},
    {C, "StatusReceiverIP", String, "\"127.0.0.1\""},
    {C, "StatusReceiverPort", Int, "46100"},
    {C, "UpdaterServerPort", Int, "46200"},
    {C, "CommandPort", Int, "46300"},
    {C, "TerminalMapPort", Int, "46400"},
    {C, "StartPose1", Pose, "pose(1000, 1500, 0)"},
    {C, "StartPose2", Pose, "pose(2000, 1500, 0)"},
    {C, "StartPose3", Pose, "pose(3000, 1500, 0)"},
    {C, "BallTarget1", Pose, "pose(3500, 700, 0)"},
    {C, "BallTarget2", Pose, "pose(3500, 1400, 0)"},
    {C, "BallTarget3", Pose, "pose(3500, 2100, 0)"},
    {C, "workspacemargin", Float, "250.0"},

    {I, "connected", Bool, "false"},
    {I, "terminal_connected", Bool, "false"},
    {I, "pose_i", Pose, "null"},
    {I, "odometry_initialized", Bool, "false"},
    {I, "odometry_correction_timer", Float, "0.0"},
    {I, "ballvisible", Bool, "false"},
    {I, "ballpose", Pose, "null"},
    {I, "workspaceulx", Float, "0.0"},
    {I, "workspaceuly", Float, "0.0"},
    {I, "workspacelrx", Float, "0.0"},
    {I, "workspacelry", Float, "0.0"},
    {I, "path", PoseList, "[]"},
    {I, "acquireRobot", Bool, "false"},
    {I, "releaseRobot", Bool, "false"},
    {I, "drivePath", Bool, "false"},
    {I, "objectFetch", Bool, "false"},
    {I, "stop", Bool, "false"},
    {I, "drehteilpose", Pose, "null"},
    {I, "drehteilradius", Float, "0.0"},
    {I, "startpose", Pose, "null"},
    {I, "balltarget", Pose, "null"},
    {I, "garagepose", Pose, "null"},

    {O, "bumper", Bool, "false"},
    {O, "batteryVoltage", Float, "0.0"},
    {O, "batteryVoltageLow", Bool, "false"},
    {O, "distance0", Float, "0.0"},
    {O, "distance1", Float, "0.0"},
    {O, "distance2", Float, "0.0"},
    {O, "distance3", Float, "0.0"},
    {O, "distance4", Float, "0.0"},
    {O, "distance5", Float, "0.0"},
    {O, "distance6", Float, "0.0"},
    {O, "distance7", Float, "0.0"},
    {O, "distance8", Float, "0.0"},
    {O, "vx", Float, "0.0"},
    {O, "vy", Float, "0.0"},
    {O, "omega", Float, "0.0"},
    {O, "pose_o", Pose, "null"},
    {O, "triggerballsearch", Bool, "false"},
    {O, "task", Int, "0"},
    {O, "drivepath_next_waypoint", Pose, "null"},
    {O, "disconnect_terminal", Bool, "false"},

    {S, "debugOdometryPose", Pose, "null"},
    {S, "debugRealPose", Pose, "null"},
    {S, "debugCameraPose", Pose, "null"},
    {S, "debugRobot0", Pose, "null"},
    {S, "debugRobot1", Pose, "null"},
    {S, "debugRobot2", Pose, "null"},
    {S, "debugDrehteil", Pose, "null"},
    {S, "debugBalls", PoseList, "[]"},
    {S, "debugWorkspace", PoseList, "[null, null]"},
};

using Key = std::pair<VariableKind, std::string>;
using Declared = std::pair<ValueType, std::string>;  // type and default as a literal

// Gives failure messages the kind and the quoted name, since one name may exist under two kinds.
std::string nameOf(const Key& key) {
    return std::string(plugin::simulation::kindName(key.first)) + " \"" + key.second + "\"";
}

// Joins type and printed default, so one string comparison reports a change of either.
std::string describe(const Declared& declared) {
    return std::string(typeName(declared.first)) + " = " + declared.second;
}

}  // namespace

// A duplicate row in the table is rejected before anything else, because emplace returns false for
// a key already present.
TEST(Catalogue, DeclaresExactlyTheVariablesOfTheDevice) {
    std::map<Key, Declared> expected;
    for (const Expected& e : kCatalogue)
        ASSERT_TRUE(expected.emplace(Key{e.kind, e.name}, Declared{e.type, e.initial}).second)
            << "table lists " << e.name << " twice";

    std::map<Key, Declared> declared;
    for (const auto& d : tavrinDaderCatalogue(0)) {
        const Key key{d.kind, d.name};
        // The key holds the kind as well as the name, so the same name declared as two kinds
        // counts as two variables.
        EXPECT_TRUE(declared.emplace(key, Declared{d.type, printLiteral(d.initial)}).second)
            << nameOf(key) << " is declared twice";
        // A default of another type than declared would be refused if a user typed it.
        EXPECT_EQ(printLiteral(tavrin::host::coerce(d.initial, d.type)), printLiteral(d.initial))
            << nameOf(key);
    }

    // The check runs in both directions: this loop catches variables missing from the catalogue,
    // the next catches declared variables the table does not list.
    for (const auto& [key, want] : expected) {
        const auto found = declared.find(key);
        if (found == declared.end())
            ADD_FAILURE() << nameOf(key) << " is missing";
        else
            EXPECT_EQ(describe(found->second), describe(want)) << nameOf(key);
    }
    for (const auto& [key, got] : declared)
        EXPECT_TRUE(expected.count(key))
            << nameOf(key) << " (" << describe(got) << ") is not in the device's catalogue";
}

// Per-robot ports follow the id; the observer's port is shared by every robot.
TEST(Catalogue, RobotIdOffsetsThePerRobotPortsWithinValidPorts) {
    // Every variable whose name contains "Port" counts, ZezovizorCommandPort among them.
    auto portsOf = [](int robotId) {
        std::map<std::string, int> ports;
        for (const auto& d : tavrinDaderCatalogue(robotId))
            if (d.name.find("Port") != std::string::npos) ports[d.name] = d.initial.value<int>();
        return ports;
    };
    // At the lowest id StatusReceiverPort must reach exactly 1, and at the highest TerminalMapPort
    // exactly 65535. These are the two ends of the valid port range, and every port at either id
    // stays inside it.
    const auto lowest = portsOf(PortPlan::LowestRobotId);
    const auto highest = portsOf(PortPlan::HighestRobotId);
    EXPECT_EQ(lowest.at("StatusReceiverPort"), 1);
    EXPECT_EQ(highest.at("TerminalMapPort"), 65535);
    for (const auto& [name, port] : lowest) EXPECT_GE(port, 1) << name;
    for (const auto& [name, port] : highest) EXPECT_LE(port, 65535) << name;
    // CommandPort is PortPlan::Command plus the id, while ZezovizorCommandPort stays the same for
    // every id.
    EXPECT_EQ(portsOf(2).at("CommandPort"), PortPlan::Command + 2);
    EXPECT_EQ(portsOf(2).at("ZezovizorCommandPort"), PortPlan::ZezovizorCommand);

    // An id just outside LowestRobotId to HighestRobotId throws std::out_of_range.
    EXPECT_THROW(tavrinDaderCatalogue(PortPlan::LowestRobotId - 1), std::out_of_range);
    EXPECT_THROW(tavrinDaderCatalogue(PortPlan::HighestRobotId + 1), std::out_of_range);
}
