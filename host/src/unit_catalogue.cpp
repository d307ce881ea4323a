#include "tavrin/host/unit_catalogue.h"

#include <initializer_list>
#include <map>
#include <stdexcept>

namespace tavrin::host {

namespace {

const auto Input = VariableKind::Input;
const auto Output = VariableKind::Output;

class UnitBuilder {
  public:
    explicit UnitBuilder(std::vector<UnitDeclaration>& units) : units_(units) {
        // Types do not depend on the robot id.
        for (const VariableDeclaration& d : tavrinDaderCatalogue(0))
            deviceTypes_[{d.kind, d.name}] = d.type;
    }

    UnitBuilder& unit(const std::string& shortName) {
        units_.push_back({"VELK GmbH Tavrin Dader " + shortName, {}});
        return *this;
    }
    // A unit variable carrying the device variable `deviceName` of `deviceKind`.
    UnitBuilder& carries(VariableKind kind, const std::string& name, VariableKind deviceKind,
                         const std::string& deviceName) {
        const auto it = deviceTypes_.find({deviceKind, deviceName});
        // Only a typo in the table below gets here.
        if (it == deviceTypes_.end())
            throw std::logic_error("unit variable \"" + name + "\" carries no device variable");
        return own(kind, name, it->second);
    }
    // Unit inputs copied to the device output of the same name.
    UnitBuilder& copies(std::initializer_list<const char*> names) {
        for (const char* name : names) carries(Input, name, Output, name);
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
    b.unit("Connection Status")
        .copies({"disconnect_terminal"})
        .forwards({"connected", "terminal_connected"});
    b.unit("Fix Poses").forwards({"startpose", "balltarget", "garagepose"});
    b.unit("Pose Reader")
        .carries(Output, "pose", Input, "pose_i")
        .carries(Output, "initialized", Input, "odometry_initialized")
        .carries(Output, "timer", Input, "odometry_correction_timer");
    b.unit("Pose Writer").carries(Input, "pose", Output, "pose_o");
    b.unit("State Writer")
        .copies({"bumper", "distance0", "distance1", "distance2", "distance3", "distance4",
                 "distance5", "distance6", "distance7", "distance8", "batteryVoltage",
                 "batteryVoltageLow"});
    b.unit("Velocity Writer").copies({"vx", "vy", "omega"});
    b.unit("Command").forwards(
        {"acquireRobot", "releaseRobot", "drivePath", "objectFetch", "stop"});
    b.unit("Map")
        .copies({"triggerballsearch"})
        .forwards({"workspaceulx", "workspaceuly", "workspacelrx", "workspacelry", "ballvisible",
                   "ballpose", "drehteilpose", "drehteilradius"});
    // Path computes: the device's pose list and its number of poses.
    b.unit("Path").forwards({"path"}).own(Output, "length", ValueType::Int);
    // Task reads its four switches as booleans and computes the device's "task".
    b.unit("Task")
        .own(Input, "idle_task", ValueType::Bool)
        .own(Input, "leavegarage_task", ValueType::Bool)
        .own(Input, "drivehome_task", ValueType::Bool)
        .own(Input, "drivepath_task", ValueType::Bool)
        .copies({"drivepath_next_waypoint"});
    return units;
}

}  // namespace

const std::vector<UnitDeclaration>& tavrinDaderUnits() {
    static const std::vector<UnitDeclaration> units = buildUnits();
    return units;
}

const UnitDeclaration* findUnit(const std::string& name) {
    for (const UnitDeclaration& unit : tavrinDaderUnits())
        if (unit.name == name) return &unit;
    return nullptr;
}

}  // namespace tavrin::host
