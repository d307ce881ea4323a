/*
 * Builds, once, the fixed list of units the host can load, each with the variables it exchanges
 * with the device. UnitBuilder appends a unit, then adds variables to the unit appended last. Most
 * variables carry a device variable and take its type from the device catalogue, so unit and
 * device agree on types; the rest declare their own type. findUnit searches the built list by
 * name.
 */
#include "tavrin/host/unit_catalogue.h"

#include <initializer_list>
#include <map>
#include <stdexcept>

#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/unit_variables.h"

namespace tavrin::host {

namespace {

namespace input = vocabulary::input;
namespace output = vocabulary::output;

const auto Input = VariableKind::Input;
const auto Output = VariableKind::Output;

class UnitBuilder {
  public:
    // Device types are keyed by kind and name, so an input and an output of the same name stay
    // apart.
    explicit UnitBuilder(std::vector<UnitDeclaration>& units) : units_(units) {
        // Types do not depend on the robot id.
        for (const VariableDeclaration& d : tavrinDaderCatalogue(0))
            deviceTypes_[{d.kind, d.name}] = d.type;
    }

    UnitBuilder& unit(const std::string& name) {
        // Each later call adds to this unit until the next unit() call. own writes to
        // units_.back(), so a unit must be appended before any variable.
        units_.push_back({name, {}});
        return *this;
    }
    // A unit variable carrying the device variable `deviceName` of `deviceKind`.
    UnitBuilder& carries(VariableKind kind, const std::string& name, VariableKind deviceKind,
                         const std::string& deviceName) {
        // The lookup uses the device's kind, which copies and forwards set opposite to the unit's:
        // a unit input carries a device output, and a device input feeds a unit output.
        const auto it = deviceTypes_.find({deviceKind, deviceName});
        // Only a typo in the table below gets here.
        if (it == deviceTypes_.end())
            throw std::logic_error("unit variable \"" + name + "\" carries no device variable");
        // The unit variable takes the device variable's type.
        return own(kind, name, it->second);
    }
    // Unit inputs copied to the device output of the same name.
    UnitBuilder& copies(std::initializer_list<std::string> names) {
        for (const std::string& name : names) carries(Input, name, Output, name);
        return *this;
    }
    // Unit outputs forwarded from the device input of the same name.
    UnitBuilder& forwards(std::initializer_list<const char*> names) {
        for (const char* name : names) carries(Output, name, Input, name);
        return *this;
    }
    UnitBuilder& own(VariableKind kind, const std::string& name, ValueType type) {
        units_.back().variables.push_back({kind, name, type});
        return *this;
    }

  private:
    std::vector<UnitDeclaration>& units_;
    std::map<std::pair<VariableKind, std::string>, ValueType> deviceTypes_;
};

std::vector<UnitDeclaration> buildUnits() {
    std::vector<UnitDeclaration> units;
    UnitBuilder b(units);
    b.unit(vocabulary::connection_status::Name)
        .copies({output::DisconnectTerminal})
        .forwards({input::Connected, input::TerminalConnected});
    b.unit(vocabulary::fix_poses::Name)
        .forwards({input::StartPose, input::BallTarget, input::GaragePose});
    b.unit(vocabulary::pose_reader::Name)
        .carries(Output, vocabulary::pose_reader::Pose, Input, input::FusedPose)
        .carries(Output, vocabulary::pose_reader::Initialized, Input, input::OdometryInitialized)
        .carries(Output, vocabulary::pose_reader::Timer, Input, input::OdometryCorrectionTimer);
    b.unit(vocabulary::pose_writer::Name)
        .carries(Input, vocabulary::pose_writer::Pose, Output, output::OdometryPose);
    b.unit(vocabulary::state_writer::Name).copies({output::Bumper});
    // No new unit here: the distance sensors, battery voltage and low-battery flag join the state
    // writer appended just above.
    for (int i = 0; i < output::DistanceSensors; ++i) b.copies({output::distance(i)});
    b.copies({output::BatteryVoltage, output::BatteryVoltageLow});
    b.unit(vocabulary::velocity_writer::Name)
        .copies({output::VelocityX, output::VelocityY, output::Omega});
    b.unit(vocabulary::command::Name)
        .forwards({input::AcquireRobot, input::ReleaseRobot, input::DrivePath, input::ObjectFetch,
                   input::Stop});
    b.unit(vocabulary::map::Name)
        .copies({output::TriggerBallSearch})
        .forwards({input::WorkspaceUpperLeftX, input::WorkspaceUpperLeftY,
                   input::WorkspaceLowerRightX, input::WorkspaceLowerRightY, input::BallVisible,
                   input::BallPose, input::TurnedPartPose, input::TurnedPartRadius});
    // Path computes: the device's pose list and its number of poses.
    b.unit(vocabulary::path::Name)
        .forwards({input::Path})
        .own(Output, vocabulary::path::Length, ValueType::Int);
    // Task reads its four switches as booleans and computes the device's "task".
    b.unit(vocabulary::task::Name)
        .own(Input, vocabulary::task::Idle, ValueType::Bool)
        .own(Input, vocabulary::task::LeaveGarage, ValueType::Bool)
        .own(Input, vocabulary::task::DriveHome, ValueType::Bool)
        .own(Input, vocabulary::task::DrivePath, ValueType::Bool)
        .copies({output::DrivePathNextWaypoint});
    return units;
}

}  // namespace

const std::vector<UnitDeclaration>& tavrinDaderUnits() {
    // Built on the first call. If a table entry names no device variable, the logic_error leaves
    // the static unset, and the next call builds again.
    static const std::vector<UnitDeclaration> units = buildUnits();
    return units;
}

const UnitDeclaration* findUnit(const std::string& name) {
    // A linear search in table order. The pointer points into the static list, so it stays valid;
    // an unknown name gives nullptr.
    for (const UnitDeclaration& unit : tavrinDaderUnits())
        if (unit.name == name) return &unit;
    return nullptr;
}

}  // namespace tavrin::host
