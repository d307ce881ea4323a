/*
 * Builds the device's variable catalogue for one robot id: configuration settings with their
 * defaults, units, meanings and accepted ranges, then inputs, outputs and state, each with a typed
 * initial value. A file-local Builder collects the declarations in call order, and
 * tavrinDaderCatalogue fixes that order. printConfigurationReference builds two catalogues and
 * compares them entry by entry, so the order must not depend on the robot id. The remaining
 * functions turn text a user typed, or a loosely typed value, into a declared type and check int
 * settings against their range.
 */
#include "tavrin/host/catalogue.h"

#include <stdexcept>

#include "tavrin/host/literal.h"
#include "tavrin/vocabulary/device_variables.h"
#include "velk/navigation/pose_list.h"

namespace tavrin::host {

namespace config = vocabulary::config;
namespace input = vocabulary::input;
namespace output = vocabulary::output;
namespace state = vocabulary::state;

using velk::navigation::Pose;
using velk::navigation::PoseList;

// The name appears in coerce's error message and in the reference table's Type column; "?" only
// answers a value outside the enum's six cases.
const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Pose:
            return "pose";
        case ValueType::PoseList:
            return "pose list";
    }
    return "?";
}

// The initial value Builder::add uses when none is given: false, 0, 0.f, an empty string, a
// default Pose or an empty PoseList.
Variant defaultValue(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return Variant(false);
        case ValueType::Int:
            return Variant(0);
        case ValueType::Float:
            return Variant(0.f);
        case ValueType::String:
            return Variant(std::string());
        case ValueType::Pose:
            return Variant(Pose());
        case ValueType::PoseList:
            return Variant(PoseList());
    }
    return Variant();
}

namespace {

// Collects declarations in the order they are added; take moves them out, so each builder yields
// one catalogue.
class Builder {
  public:
    void add(VariableKind kind, const std::string& name, ValueType type) {
        add(kind, name, type, defaultValue(type));
    }
    void add(VariableKind kind, const std::string& name, ValueType type, const Variant& initial) {
        VariableDeclaration declaration;
        declaration.kind = kind;
        declaration.name = name;
        declaration.type = type;
        declaration.initial = initial;
        declarations_.push_back(std::move(declaration));
    }
    // Adds a Config declaration and then fills the descriptive fields of the entry just appended
    // through back(), so nothing may be added between the two steps.
    void setting(const std::string& name, ValueType type, const Variant& initial, std::string unit,
                 std::string meaning, std::string readWhen,
                 std::optional<IntRange> range = std::nullopt) {
        add(VariableKind::Config, name, type, initial);
        VariableDeclaration& declaration = declarations_.back();
        declaration.unit = std::move(unit);
        declaration.meaning = std::move(meaning);
        declaration.readWhen = std::move(readWhen);
        declaration.range = std::move(range);
    }
    std::vector<VariableDeclaration> take() { return std::move(declarations_); }

  private:
    std::vector<VariableDeclaration> declarations_;
};

// The heading, in radians, shared by all three garage poses.
constexpr float kQuarterTurn = 1.5707964f;
constexpr const char* kPoseUnit = "workspace units, rad";
constexpr const char* kOnConnect = "when connecting";
// Printed after a per-robot default in the reference table, so that a reader sees the default
// grows with the robot id.
const std::string kPlusRobotId = std::string(" + ") + config::RobotId;

// 0 is accepted because several ports read 0 as "let the system pick a free one".
IntRange portRange() {
    return {0, 65535, "a port number"};
}

// Per-robot ports add robotId to their PortPlan base, e.g. StatusReceiverPort defaults to
// PortPlan::StatusReceiver + 1 for robot 1. RobotId's own range exists to keep these sums valid
// ports.
void addConfig(Builder& b, int robotId) {
    b.setting(config::RobotId, ValueType::Int, Variant(robotId), "",
              "Robot of the fleet (0 to 2) this device drives: picks its garage pose and "
              "names it to the observer and in the maps. The runner adds it to the default "
              "of every per-robot port.",
              kOnConnect,
              IntRange{PortPlan::LowestRobotId, PortPlan::HighestRobotId,
                       "the per-robot default ports must stay within 1 to 65535"});
    // The garage poses do not depend on robotId: robots 0, 1 and 2 park at x 400, 1000 and 1600,
    // all at y 400.
    for (int i = 0; i < 3; ++i)
        b.setting(config::garagePose(i), ValueType::Pose,
                  Variant(Pose::at(400.f + 600.f * i, 400.f, kQuarterTurn)), kPoseUnit,
                  "Where robot " + std::to_string(i) + " parks.",
                  std::string("when connecting, the one of ") + config::RobotId);
    b.setting(config::ZezovizorIP, ValueType::String, Variant(std::string("127.0.0.1")), "",
              "IPv4 address of the observer.", kOnConnect);
    b.setting(config::ZezovizorCommandPort, ValueType::Int, Variant(PortPlan::ZezovizorCommand),
              "TCP port", "Port of the observer the device links to; shared by every robot.",
              kOnConnect, portRange());
    b.setting(config::ZezovizorReconnectTimeout, ValueType::Int, Variant(10), "s",
              "How long a lost observer link may take to come back before the device "
              "disconnects; 0 or less waits for ever.",
              "when the observer link is lost");
    b.setting(config::MapWaitTime, ValueType::Int, Variant(100), "ms",
              "Pause between two rounds of sending the map to the terminals and the status "
              "text to the status receiver.",
              kOnConnect, IntRange{0, 65535, "the device reads it as a 16-bit number"});
    b.setting(config::StatusReceiverIP, ValueType::String, Variant(std::string("127.0.0.1")), "",
              "IPv4 address the device sends its status text to.", kOnConnect);
    b.setting(config::StatusReceiverPort, ValueType::Int,
              Variant(PortPlan::StatusReceiver + robotId), "UDP port",
              "Port the status text is sent to.", kOnConnect, portRange());
    b.setting(config::UpdaterServerPort, ValueType::Int, Variant(PortPlan::UpdaterServer + robotId),
              "UDP port",
              "Port on which the device receives the observer's maps; the device tells the "
              "observer which port it opened. 0: the system picks a free one.",
              kOnConnect, portRange());
    b.setting(config::CommandPort, ValueType::Int, Variant(PortPlan::Command + robotId), "TCP port",
              "Port on which the device serves terminals, one at a time. 0: the system picks "
              "a free one, which no terminal can then know.",
              kOnConnect, portRange());
    b.setting(config::TerminalMapPort, ValueType::Int, Variant(PortPlan::TerminalMap + robotId),
              "UDP port", "Port on a connected terminal's host that the maps are sent to.",
              "when a terminal connects", portRange());
    // Terminals count from 1. Terminal i starts at x 1000·i, y 1500 (1000, 2000, 3000), and its
    // ball target lies at x 3500, y 700·i (700, 1400, 2100).
    for (int i = 1; i <= 3; ++i) {
        const std::string terminal = std::to_string(i);
        b.setting(
            config::startPose(i), ValueType::Pose, Variant(Pose::at(1000.f * i, 1500.f, 0.f)),
            kPoseUnit,
            "Start pose handed to the program when terminal " + terminal + " acquires the robot.",
            "when a terminal acquires the robot");
        b.setting(config::ballTarget(i), ValueType::Pose, Variant(Pose::at(3500.f, 700.f * i, 0.f)),
                  kPoseUnit,
                  "Where a ball fetched for terminal " + terminal + " is to be put down.",
                  "when a terminal acquires the robot");
    }
    b.setting(config::WorkspaceMargin, ValueType::Float, Variant(250.f), "workspace units",
              "Distance the points of a terminal's path keep from the workspace border.",
              "when a terminal's path is published");
}

// Every input starts at defaultValue of its type, e.g. false for the flags and 0.f for the
// workspace coordinates.
void addInputs(Builder& b) {
    const auto kind = VariableKind::Input;
    for (const char* name : {input::Connected, input::TerminalConnected, input::OdometryInitialized,
                             input::BallVisible, input::AcquireRobot, input::ReleaseRobot,
                             input::DrivePath, input::ObjectFetch, input::Stop})
        b.add(kind, name, ValueType::Bool);
    for (const char* name : {input::FusedPose, input::BallPose, input::TurnedPartPose,
                             input::StartPose, input::BallTarget, input::GaragePose})
        b.add(kind, name, ValueType::Pose);
    for (const char* name :
         {input::OdometryCorrectionTimer, input::WorkspaceUpperLeftX, input::WorkspaceUpperLeftY,
          input::WorkspaceLowerRightX, input::WorkspaceLowerRightY, input::TurnedPartRadius})
        b.add(kind, name, ValueType::Float);
    b.add(kind, input::Path, ValueType::PoseList);
}

void addOutputs(Builder& b) {
    const auto kind = VariableKind::Output;
    for (const char* name : {output::Bumper, output::BatteryVoltageLow, output::TriggerBallSearch,
                             output::DisconnectTerminal})
        b.add(kind, name, ValueType::Bool);
    b.add(kind, output::BatteryVoltage, ValueType::Float);
    // One Float output per distance sensor, named by output::distance(i) for i from 0 to
    // DistanceSensors − 1.
    for (int i = 0; i < output::DistanceSensors; ++i)
        b.add(kind, output::distance(i), ValueType::Float);
    for (const char* name : {output::VelocityX, output::VelocityY, output::Omega})
        b.add(kind, name, ValueType::Float);
    b.add(kind, output::OdometryPose, ValueType::Pose);
    b.add(kind, output::Task, ValueType::Int);
    b.add(kind, output::DrivePathNextWaypoint, ValueType::Pose);
}

void addState(Builder& b) {
    const auto kind = VariableKind::State;
    for (const char* name : {state::OdometryPose, state::RealPose, state::CameraPose})
        b.add(kind, name, ValueType::Pose);
    for (int i = 0; i < 3; ++i) b.add(kind, state::robot(i), ValueType::Pose);
    b.add(kind, state::TurnedPart, ValueType::Pose);
    b.add(kind, state::Balls, ValueType::PoseList);
    // Unlike every other PoseList variable, Workspace starts as a list of two default poses rather
    // than an empty one.
    b.add(kind, state::Workspace, ValueType::PoseList, Variant(PoseList(2)));
}

}  // namespace

// Runs before any default is computed, so no per-robot port default comes from an id outside
// PortPlan's range; the std::out_of_range message names the setting and the accepted ids.
void checkRobotId(int robotId) {
    if (robotId < PortPlan::LowestRobotId || robotId > PortPlan::HighestRobotId)
        throw std::out_of_range(config::RobotId + (" " + std::to_string(robotId)) +
                                " is out of range: the per-robot default ports need an id from " +
                                std::to_string(PortPlan::LowestRobotId) + " to " +
                                std::to_string(PortPlan::HighestRobotId));
}

// Config, then inputs, outputs and state: the same sequence for every valid id, which the
// index-by-index comparison in printConfigurationReference depends on.
std::vector<VariableDeclaration> tavrinDaderCatalogue(int robotId) {
    checkRobotId(robotId);
    Builder builder;
    addConfig(builder, robotId);
    addInputs(builder);
    addOutputs(builder);
    addState(builder);
    return builder.take();
}

Variant parseValueAs(const std::string& text, ValueType type) {
    // A user writing an address does not think of it as a quoted text.
    if (type == ValueType::String && !text.empty() && text.front() != '"') return Variant(text);
    return parseLiteral(text);
}

// Only declarations with a range holding an int value are checked; a float, string or pose passes
// untouched. Example: a port of 70000 throws "NAME 70000 is outside 0 to 65535 (a port number)".
void checkRange(const VariableDeclaration& declaration, const Variant& value) {
    if (!declaration.range || !value.holds<int>()) return;
    const IntRange& range = *declaration.range;
    const int number = value.value<int>();
    if (number < range.lowest || number > range.highest)
        throw std::out_of_range(declaration.name + " " + std::to_string(number) + " is outside " +
                                std::to_string(range.lowest) + " to " +
                                std::to_string(range.highest) + " (" + range.reason + ")");
}

void printConfigurationReference(std::ostream& out) {
    out << "# Configuration settings\n\n"
           "The device reads these settings from its host. `tavrin-host` takes them from\n"
           "`--config FILE` (one `NAME = VALUE` per line; a text may go without quotes) and\n"
           "from `set config NAME VALUE`; the device dialog's Config page edits the network\n"
           "settings. A default written `N + RobotId` follows `RobotId`, unless that setting\n"
           "was set itself. Values outside what a setting accepts are refused, naming the\n"
           "setting.\n\n"
           "This file is printed by `tavrin-host --print-configuration` from the runner's\n"
           "catalogue; change the catalogue, not this file.\n\n"
           "| Setting | Type | Default | Unit | Accepts | Meaning | Read by the device |\n"
           "|---|---|---|---|---|---|---|\n";
    // The defaults of two robots tell the per-robot ones apart.
    const auto first = tavrinDaderCatalogue(0);
    // Robot 1's catalogue, paired with robot 0's by index.
    const auto second = tavrinDaderCatalogue(1);
    // Walks every declaration but prints only Config ones, in catalogue order.
    for (std::size_t i = 0; i < first.size(); ++i) {
        const VariableDeclaration& d = first[i];
        if (d.kind != VariableKind::Config) continue;
        // A setting counts as per-robot when its printed default differs between robot 0 and robot
        // 1. StatusReceiverPort qualifies, while the garage poses (the same in both catalogues) do
        // not. RobotId is excluded because its default is the id itself.
        const bool perRobot =
            d.name != config::RobotId && printLiteral(d.initial) != printLiteral(second[i].initial);
        // The Accepts column shows the int range as "LOW to HIGH", or "-" for settings without
        // one, as does the Unit column for an empty unit.
        out << "| `" << d.name << "` | " << typeName(d.type) << " | `" << printLiteral(d.initial)
            << "`" << (perRobot ? kPlusRobotId : "") << " | " << (d.unit.empty() ? "-" : d.unit)
            << " | "
            << (d.range
                    ? std::to_string(d.range->lowest) + " to " + std::to_string(d.range->highest)
                    : std::string("-"))
            << " | " << d.meaning << " | " << d.readWhen << " |\n";
    }
}

// A value already of the declared type is returned as it is. The only conversion is int to float
// (3 becomes 3.f for a Float). Every other mismatch, including a float for an Int, throws
// std::invalid_argument, e.g. "expects a float value".
Variant coerce(const Variant& value, ValueType type) {
    switch (type) {
        case ValueType::Bool:
            if (value.holds<bool>()) return value;
            break;
        case ValueType::Int:
            if (value.holds<int>()) return value;
            break;
        case ValueType::Float:
            if (value.holds<float>()) return value;
            if (value.holds<int>()) return Variant(static_cast<float>(value.value<int>()));
            break;
        case ValueType::String:
            if (value.holds<std::string>()) return value;
            break;
        case ValueType::Pose:
            if (value.holds<Pose>()) return value;
            break;
        case ValueType::PoseList:
            if (value.holds<PoseList>()) return value;
            break;
    }
    throw std::invalid_argument(std::string("expects a ") + typeName(type) + " value");
}

}  // namespace tavrin::host
