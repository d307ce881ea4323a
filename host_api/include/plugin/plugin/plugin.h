#pragma once
// What every host plug-in is: an interface object describing the plug-in, handed out by
// one exported C entry function, and the plug-in objects the interface creates.
//
// This directory stands in for the host's development headers. What a plug-in may use
// is the host contract: the classes and operations a real host declares too, with their
// virtual slots in the same order. Whatever else a header here offers (delegate
// internals, the variable store, accessors the runner and the tests use) is this host's
// own and is defined out of line in the host libraries, so that a plug-in reaching for it
// leaves an undefined symbol the contract check refuses (tests/contract).

#include <string>

// Marks the entry functions of the runner's test plug-ins. A real host has its own means;
// the product's plug-ins spell the export out themselves.
#define VELK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace plugin::plugin {

// Kind of data a plug-in posts to the host; 1000 carries log text. The type and the other
// values are this host's choice: a real host may use its own enumeration.
using DataRole = int;
// This host's name for the log role; plug-ins spell out 1000 themselves.
constexpr DataRole LogMessageRole = 1000;

struct PluginInfo {
    std::string vendor;
    std::string product;
    std::string version;
    int versionMajor;
    int versionMinor;
    int versionPatch;
    int build;
};

// Base of every object a plug-in creates for the host; the host owns them and deletes
// them through this base. Its only slot is the destructor: devices add init() in their
// own class, units have none.
class Plugin {
  public:
    virtual ~Plugin();
};

// The one static object a plug-in's entry function hands out.
// Threads: the host calls it from its own thread only.
// Slots: destructor, init, deinit; the simulation and GUI interfaces add their loaders.
class Interface {
  public:
    explicit Interface(PluginInfo info);
    virtual ~Interface();
    // Called by the host once after loading and once before unloading; nothing to do
    // here unless a plug-in overrides them.
    virtual void init();
    virtual void deinit();

    // This host's: what the plug-in said of itself.
    const PluginInfo& info() const;

  private:
    PluginInfo info_;
};

}  // namespace plugin::plugin
