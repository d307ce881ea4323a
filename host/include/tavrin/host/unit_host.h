#pragma once
// The host stand-in for the units of a host program: loads units from the units plug-in,
// binds each to the device, declares and sets their variables and steps them.
//
// Threads: every operation is called from the runner's thread, the thread that cycles the
// device, so a unit's step never overlaps the device's publishInputs or processOutputs.
// Nothing here blocks except the first load, which opens the plug-in.
//
// Ownership: this host owns the units and, per unit, the delegate holding the unit's
// variables. The plug-in library is shared with the DeviceHost: the units write values
// made by the plug-in's code into the device's outputs, and those values live as long as
// the device's variables, so the library must stay loaded until the DeviceHost is gone.
// A UnitHost must itself go before its DeviceHost, since its units' variables hold values
// the device wrote.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/simulation/unit.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/program/program.h"
#include "tavrin/host/unit_catalogue.h"

namespace tavrin::host {

class UnitHost {
  public:
    static constexpr const char* PluginName = "unit_tavrinforum_simulation";

    // `pluginPath` is opened on the first load only, so a host without units runs
    // without the plug-in.
    UnitHost(DeviceHost& device, std::string pluginPath);
    ~UnitHost();
    UnitHost(const UnitHost&) = delete;
    UnitHost& operator=(const UnitHost&) = delete;

    // Declares the unit's variables, creates it bound to the device and returns its
    // number, counting from 1 in load order. Throws HostError for a name the host does
    // not know or the plug-in does not serve, PluginError when the plug-in cannot be
    // loaded.
    std::size_t load(const std::string& unitName);
    std::size_t size() const { return units_.size(); }

    // Each throws HostError for a number that names no loaded unit or a name the unit
    // does not have (for `set`: no input; for `writeCount`: no output).
    // A value a user typed, converted to the input's declared type.
    void set(std::size_t number, const std::string& name, const Variant& value);
    // The output of that name, else the input.
    Variant get(std::size_t number, const std::string& name) const;
    // How often the unit wrote the output since it was loaded.
    std::uint64_t writeCount(std::size_t number, const std::string& name) const;
    void reset(std::size_t number);

    // A program run starts or ends: every unit, in load order.
    void resetAll();
    void stopAll();
    // The program's part of a host cycle: every unit steps once, in load order, then the
    // program built from them, if any.
    void step();
    // Runs `program` in every cycle from now on, each cycle counting `secondsPerCycle`.
    void setProgram(std::unique_ptr<Program> program, double secondsPerCycle);

  private:
    // Members go in reverse order: the unit first, then the variables it wrote.
    struct LoadedUnit {
        const UnitDeclaration& declaration;
        plugin::simulation::UnitDelegate delegate;
        std::unique_ptr<plugin::simulation::Unit> unit;

        LoadedUnit(const UnitDeclaration& d, plugin::simulation::DeviceCallback& device)
            : declaration(d), delegate(&device) {}
    };

    LoadedUnit& at(std::size_t number) const;
    const UnitVariable* find(const LoadedUnit& unit, VariableKind kind,
                             const std::string& name) const;
    std::string describe(std::size_t number) const;
    plugin::simulation::Interface& pluginInterface();

    DeviceHost& device_;
    std::string path_;
    std::shared_ptr<PluginLibrary> library_;
    std::vector<std::unique_ptr<LoadedUnit>> units_;
    std::unique_ptr<Program> program_;
    double secondsPerCycle_ = 0;
};

}  // namespace tavrin::host
