#pragma once
// What the unit tests share: the real units plug-in, opened as the host opens it, a host
// stand-in device holding the full variable catalogue, and units bound to it with their
// own variables declared as a host would declare them.
//
// Destruction order matters: values a unit made carry code of the plug-in, so a bench
// drops its units and every variable store before it closes the plug-in.


#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/simulation/interface.h"
#include "tavrin/host/catalogue.h"
#include "tavrin/host/shared_library.h"
#include "velk/navigation/pose_list.h"

namespace units_test {

using plugin::simulation::DeviceCallback;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;
using plugin::simulation::VariableKind;
using plugin::simulation::Variant;
using tavrin::host::ValueType;
using velk::core::variant::Id;
using velk::navigation::Pose;
using velk::navigation::PoseList;

inline std::string unitName(const std::string& shortName) {
    return "VELK GmbH Tavrin Dader " + shortName;
}

// Each unit's own variables, as the host declares them before the unit steps.
struct UnitVariables {
    std::string shortName;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

inline const std::vector<UnitVariables>& unitVariables() {
    static const std::vector<UnitVariables> units = {
        {"Connection Status", {"disconnect_terminal"}, {"connected", "terminal_connected"}},
        {"Fix Poses", {}, {"startpose", "balltarget", "garagepose"}},
        {"Pose Reader", {}, {"pose", "initialized", "timer"}},
        {"Pose Writer", {"pose"}, {}},
        {"State Writer",
         {"bumper", "distance0", "distance1", "distance2", "distance3", "distance4", "distance5",
          "distance6", "distance7", "distance8", "batteryVoltage", "batteryVoltageLow"},
         {}},
        {"Velocity Writer", {"vx", "vy", "omega"}, {}},
        {"Command", {}, {"acquireRobot", "releaseRobot", "drivePath", "objectFetch", "stop"}},
        {"Map",
         {"triggerballsearch"},
         {"workspaceulx", "workspaceuly", "workspacelrx", "workspacelry", "ballvisible", "ballpose",
          "drehteilpose", "drehteilradius"}},
        {"Path", {}, {"path", "length"}},
        {"Task",
         {"idle_task", "leavegarage_task", "drivehome_task", "drivepath_task",
          "drivepath_next_waypoint"},
         {}},
    };
    return units;
}

inline const UnitVariables& variablesOf(const std::string& shortName) {
    for (const UnitVariables& unit : unitVariables())
        if (unit.shortName == shortName) return unit;
    throw std::invalid_argument("no unit " + shortName);
}

// The built plug-in module, open for the life of this object.
class UnitsPlugin {
  public:
    UnitsPlugin() {
        try {
            library_ = std::make_unique<tavrin::host::SharedLibrary>(TAVRIN_UNITS_PLUGIN);
        } catch (const tavrin::host::LibraryError& e) {
            error_ = e.what();
            return;
        }
        entry_ = library_->function<std::remove_pointer_t<plugin::simulation::EntryFunction>>(
            plugin::simulation::EntrySymbol);
        if (!entry_) error_ = "no entry pluginSimulationInterface";
    }
    UnitsPlugin(const UnitsPlugin&) = delete;
    UnitsPlugin& operator=(const UnitsPlugin&) = delete;

    plugin::simulation::EntryFunction entry() const {
        if (!entry_) throw std::runtime_error("units plug-in not loaded: " + error_);
        return entry_;
    }
    plugin::simulation::Interface& interface() const {
        plugin::simulation::Interface* interface = nullptr;
        entry()(&interface);
        if (!interface) throw std::runtime_error("entry handed out no interface");
        return *interface;
    }

  private:
    std::unique_ptr<tavrin::host::SharedLibrary> library_;
    plugin::simulation::EntryFunction entry_ = nullptr;
    std::string error_;
};

class NullListener : public plugin::simulation::HostListener {
    void message(plugin::plugin::DataRole, const Variant&) override {}
    void connected() override {}
    void disconnected() override {}
};

// The device as the host holds it: robot 0's full catalogue, nothing running. The test
// plays the device by writing its inputs.
class HostDevice {
  public:
    HostDevice() {
        for (const auto& declaration : tavrin::host::tavrinDaderCatalogue(0))
            delegate_.variables().declare(declaration.kind, declaration.name, declaration.initial);
    }

    plugin::simulation::DeviceDelegate& delegate() { return delegate_; }

    // The device writes an input as it does in publishInputs: a new value, a new id.
    Variant writeInput(const std::string& name, const Variant& value) {
        delegate_.variables().write(VariableKind::Input, name, value);
        return value;
    }
    // A new value equal to the one before: what the device writes every cycle for the
    // inputs it writes unconditionally.
    Variant rewriteInput(const std::string& name) {
        return writeInput(name, sameValueOf(typeOf(name)));
    }
    Variant input(const std::string& name) const {
        return delegate_.variables().read(VariableKind::Input, name);
    }
    Variant output(const std::string& name) const {
        return delegate_.variables().read(VariableKind::Output, name);
    }
    std::uint64_t outputWrites(const std::string& name) const {
        return delegate_.variables().writeCount(VariableKind::Output, name);
    }

  private:
    static ValueType typeOf(const std::string& name) {
        for (const auto& declaration : tavrin::host::tavrinDaderCatalogue(0))
            if (declaration.name == name) return declaration.type;
        throw std::invalid_argument("the device has no variable " + name);
    }
    static Variant sameValueOf(ValueType type) {
        switch (type) {
            case ValueType::Bool:
                return Variant(true);
            case ValueType::Int:
                return Variant(3);
            case ValueType::Float:
                return Variant(12.5f);
            case ValueType::String:
                return Variant(std::string("text"));
            case ValueType::Pose:
                return Variant(Pose::at(120.f, 340.f, 0.5f));
            case ValueType::PoseList:
                return Variant(PoseList{Pose::at(1.f, 2.f)});
        }
        return Variant();
    }

    NullListener listener_;
    plugin::simulation::DeviceDelegate delegate_{listener_};
};

// Passes a unit's device calls on to the device and notes each ("read connected",
// "write task") in order, to show the order in which a unit reaches its device.
class RecordingDevice : public DeviceCallback {
  public:
    explicit RecordingDevice(DeviceCallback& device) : device_(device) {}

    Variant readInput(const std::string& name) const override {
        calls_.push_back("read " + name);
        return device_.readInput(name);
    }
    void writeOutput(const std::string& name, const Variant& value) override {
        calls_.push_back("write " + name);
        device_.writeOutput(name, value);
    }
    // The calls since the last take.
    std::vector<std::string> takeCalls() { return std::exchange(calls_, {}); }

  private:
    DeviceCallback& device_;
    mutable std::vector<std::string> calls_;
};

// One unit of the plug-in, its own variables declared, bound to `device` (or to none).
class BoundUnit {
  public:
    BoundUnit(plugin::simulation::Interface& plugin, const std::string& shortName,
              DeviceCallback* device)
        : delegate_(device) {
        const UnitVariables& variables = variablesOf(shortName);
        for (const std::string& name : variables.inputs)
            delegate_.variables().declare(VariableKind::Input, name, Variant());
        for (const std::string& name : variables.outputs)
            delegate_.variables().declare(VariableKind::Output, name, Variant());
        unit_.reset(plugin.loadUnit(unitName(shortName), delegate_));
        if (!unit_) throw std::runtime_error("no unit " + unitName(shortName));
    }

    Unit& unit() { return *unit_; }
    void step() { unit_->step(); }
    void reset() { unit_->reset(); }

    // The program sets one of the unit's inputs.
    Variant setInput(const std::string& name, const Variant& value) {
        delegate_.variables().write(VariableKind::Input, name, value);
        return value;
    }
    Variant output(const std::string& name) {
        return delegate_.variables().read(VariableKind::Output, name);
    }
    std::uint64_t outputWrites(const std::string& name) {
        return delegate_.variables().writeCount(VariableKind::Output, name);
    }

  private:
    UnitDelegate delegate_;
    std::unique_ptr<Unit> unit_;  // goes before its delegate
};

// The plug-in, one device, and the units a test binds to it, dropped in that reverse
// order. Mixed into the test fixtures.
class UnitBench {
  protected:
    std::unique_ptr<BoundUnit> bind(const std::string& shortName) {
        return std::make_unique<BoundUnit>(plugin_.interface(), shortName, &device_.delegate());
    }
    std::unique_ptr<BoundUnit> bind(const std::string& shortName, DeviceCallback* device) {
        return std::make_unique<BoundUnit>(plugin_.interface(), shortName, device);
    }

    UnitsPlugin plugin_;
    HostDevice device_;
};

}  // namespace units_test
