#pragma once
// The host's declaration of the variables of the device "VELK GmbH Tavrin Dader": every
// name with its kind, value type and default. The defaults let up to three devices
// (robot ids 0, 1 and 2) and the observer run on one machine: the observer is at
// 127.0.0.1 and every per-robot port is offset by the robot id.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/simulation/variable_store.h"

namespace tavrin::host {

using plugin::simulation::VariableKind;
using plugin::simulation::Variant;

enum class ValueType { Bool, Int, Float, String, Pose, PoseList };

// "bool", "int", "float", "string", "pose" or "pose list".
const char* typeName(ValueType type);

// The ints a setting accepts, and why.
struct IntRange {
    int lowest;
    int highest;
    std::string reason;
};

struct VariableDeclaration {
    VariableKind kind;
    std::string name;
    ValueType type;
    Variant initial;
    // Configuration variables only: what a user needs to know to set one.
    std::string unit;  // empty when the value has none
    std::string meaning;
    std::string readWhen;  // when the device reads it
    std::optional<IntRange> range;
};

// Per-robot ports are these bases plus the robot id.
struct PortPlan {
    static constexpr int ZezovizorCommand = 46000;  // one observer serves every robot
    static constexpr int StatusReceiver = 46100;
    static constexpr int UpdaterServer = 46200;
    static constexpr int Command = 46300;
    static constexpr int TerminalMap = 46400;

    // The robot ids whose per-robot ports all lie within 1 to 65535. The device drives
    // robots 0 to 2 but tolerates any id, so the host does too within these bounds.
    static constexpr int LowestRobotId = 1 - StatusReceiver;    // the lowest base
    static constexpr int HighestRobotId = 65535 - TerminalMap;  // the highest base
};

// Throws std::out_of_range, naming RobotId and its bounds, for an id outside
// PortPlan::LowestRobotId to PortPlan::HighestRobotId.
void checkRobotId(int robotId);

// Throws std::out_of_range as checkRobotId does.
std::vector<VariableDeclaration> tavrinDaderCatalogue(int robotId);

// The value a variable of `type` starts with unless its declaration says otherwise:
// false, 0, 0.0, "", the null pose or the empty pose list.
Variant defaultValue(ValueType type);

// Reads a value as a user wrote it for a variable of `type`: a string may go without
// quotes (ZezovizorIP = 127.0.0.1), then it is the whole text. Throws LiteralError.
Variant parseValueAs(const std::string& text, ValueType type);

// Throws std::out_of_range naming the setting, the value and what it accepts when an int
// lies outside the declaration's range.
void checkRange(const VariableDeclaration& declaration, const Variant& value);

// Prints every configuration variable as a Markdown reference: name, type, default,
// unit, accepted values, meaning and when it is read.
void printConfigurationReference(std::ostream& out);

// Converts a value a user typed to the declared type: ints widen to floats; anything
// else must already have the declared type. Throws std::invalid_argument otherwise.
Variant coerce(const Variant& value, ValueType type);

}  // namespace tavrin::host
