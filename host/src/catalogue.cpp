#include "tavrin/host/catalogue.h"

#include <stdexcept>

#include "velk/navigation/pose_list.h"

namespace tavrin::host {

using velk::navigation::Pose;
using velk::navigation::PoseList;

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

class Builder {
  public:
    void add(VariableKind kind, const std::string& name, ValueType type) {
        add(kind, name, type, defaultValue(type));
    }
    void add(VariableKind kind, const std::string& name, ValueType type, const Variant& initial) {
        declarations_.push_back({kind, name, type, initial});
    }
    std::vector<VariableDeclaration> take() { return std::move(declarations_); }

  private:
    std::vector<VariableDeclaration> declarations_;
};

constexpr float kQuarterTurn = 1.5707964f;

void addConfig(Builder& b, int robotId) {
    const auto config = VariableKind::Config;
    b.add(config, "RobotId", ValueType::Int, Variant(robotId));
    for (int i = 0; i < 3; ++i)
        b.add(config, "GaragePose" + std::to_string(i), ValueType::Pose,
              Variant(Pose::at(400.f + 600.f * i, 400.f, kQuarterTurn)));
    b.add(config, "ZezovizorIP", ValueType::String, Variant(std::string("127.0.0.1")));
    b.add(config, "ZezovizorCommandPort", ValueType::Int, Variant(PortPlan::ZezovizorCommand));
    b.add(config, "ZezovizorReconnectTimeout", ValueType::Int, Variant(10));
    b.add(config, "MapWaitTime", ValueType::Int, Variant(100));
    b.add(config, "StatusReceiverIP", ValueType::String, Variant(std::string("127.0.0.1")));
    b.add(config, "StatusReceiverPort", ValueType::Int,
          Variant(PortPlan::StatusReceiver + robotId));
    b.add(config, "UpdaterServerPort", ValueType::Int, Variant(PortPlan::UpdaterServer + robotId));
    b.add(config, "CommandPort", ValueType::Int, Variant(PortPlan::Command + robotId));
    b.add(config, "TerminalMapPort", ValueType::Int, Variant(PortPlan::TerminalMap + robotId));
    for (int i = 1; i <= 3; ++i) {
        b.add(config, "StartPose" + std::to_string(i), ValueType::Pose,
              Variant(Pose::at(1000.f * i, 1500.f, 0.f)));
        b.add(config, "BallTarget" + std::to_string(i), ValueType::Pose,
              Variant(Pose::at(3500.f, 700.f * i, 0.f)));
    }
    b.add(config, "workspacemargin", ValueType::Float, Variant(250.f));
}

void addInputs(Builder& b) {
    const auto input = VariableKind::Input;
    for (const char* name :
         {"connected", "terminal_connected", "odometry_initialized", "ballvisible", "acquireRobot",
          "releaseRobot", "drivePath", "objectFetch", "stop"})
        b.add(input, name, ValueType::Bool);
    for (const char* name :
         {"pose_i", "ballpose", "drehteilpose", "startpose", "balltarget", "garagepose"})
        b.add(input, name, ValueType::Pose);
    for (const char* name : {"odometry_correction_timer", "workspaceulx", "workspaceuly",
                             "workspacelrx", "workspacelry", "drehteilradius"})
        b.add(input, name, ValueType::Float);
    b.add(input, "path", ValueType::PoseList);
}

void addOutputs(Builder& b) {
    const auto output = VariableKind::Output;
    for (const char* name :
         {"bumper", "batteryVoltageLow", "triggerballsearch", "disconnect_terminal"})
        b.add(output, name, ValueType::Bool);
    b.add(output, "batteryVoltage", ValueType::Float);
    for (int i = 0; i <= 8; ++i) b.add(output, "distance" + std::to_string(i), ValueType::Float);
    for (const char* name : {"vx", "vy", "omega"}) b.add(output, name, ValueType::Float);
    b.add(output, "pose_o", ValueType::Pose);
    b.add(output, "task", ValueType::Int);
    b.add(output, "drivepath_next_waypoint", ValueType::Pose);
}

void addState(Builder& b) {
    const auto state = VariableKind::State;
    for (const char* name : {"debugOdometryPose", "debugRealPose", "debugCameraPose", "debugRobot0",
                             "debugRobot1", "debugRobot2", "debugDrehteil"})
        b.add(state, name, ValueType::Pose);
    b.add(state, "debugBalls", ValueType::PoseList);
    b.add(state, "debugWorkspace", ValueType::PoseList, Variant(PoseList(2)));
}

}  // namespace

void checkRobotId(int robotId) {
    if (robotId < PortPlan::LowestRobotId || robotId > PortPlan::HighestRobotId)
        throw std::out_of_range("RobotId " + std::to_string(robotId) +
                                " is out of range: the per-robot default ports need an id from " +
                                std::to_string(PortPlan::LowestRobotId) + " to " +
                                std::to_string(PortPlan::HighestRobotId));
}

std::vector<VariableDeclaration> tavrinDaderCatalogue(int robotId) {
    checkRobotId(robotId);
    Builder builder;
    addConfig(builder, robotId);
    addInputs(builder);
    addOutputs(builder);
    addState(builder);
    return builder.take();
}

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
