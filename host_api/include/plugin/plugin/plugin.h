#pragma once
// What every host plug-in is: an interface object describing the plug-in, handed out by
// one exported C entry function, and the plug-in objects the interface creates.

#include <string>

// Marks the entry functions a plug-in exports; everything else in a plug-in stays hidden.
#define VELK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace plugin::plugin {

// Kind of data a plug-in posts to the host. Only the log role has a meaning here.
using DataRole = int;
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

// Base of every object a plug-in creates for the host; the host owns them.
class Plugin {
  public:
    virtual ~Plugin() = default;
    virtual void init() {}
};

// The one static object a plug-in's entry function hands out.
// Threads: the host calls it from its own thread only.
class Interface {
  public:
    explicit Interface(PluginInfo info) : info_(std::move(info)) {}
    virtual ~Interface() = default;
    virtual void init() {}
    virtual void deinit() {}

    const PluginInfo& info() const { return info_; }

  private:
    PluginInfo info_;
};

}  // namespace plugin::plugin
