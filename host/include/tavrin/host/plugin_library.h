#pragma once
// One plug-in shared library loaded into the runner.
//
// Threads: the runner's main thread. Owns the library handle: every object the plug-in
// created must be destroyed before the library is, since its code goes with it.

#include <memory>
#include <stdexcept>
#include <string>

#include "plugin/gui/interface.h"
#include "plugin/simulation/interface.h"
#include "tavrin/host/shared_library.h"

namespace tavrin::host {

struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which entry the host calls: a simulation plug-in's (devices, units) or a GUI plug-in's.
enum class PluginKind { Simulation, Gui };

class PluginLibrary {
  public:
    // Loads the library and calls its entry of that kind. Throws PluginError naming the
    // library and what failed (the loader's message or the missing symbol).
    explicit PluginLibrary(const std::string& path, PluginKind kind = PluginKind::Simulation);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    // The interface of the kind the library was loaded as; throws PluginError otherwise.
    plugin::simulation::Interface& simulationInterface();
    plugin::gui::Interface& guiInterface();

  private:
    std::string path_;
    SharedLibrary library_;
    plugin::simulation::Interface* simulation_ = nullptr;
    plugin::gui::Interface* gui_ = nullptr;
};

// Where the runner finds plug-ins unless told otherwise: lib/tavrin/plugins next to the
// runner's own bin folder, in the build tree, in an install and in the Windows zip alike.
std::string defaultPluginDirectory();

// The file name of a plug-in in a plug-in folder (.so, or .dll on Windows).
std::string pluginPath(const std::string& directory, const std::string& plugin);

}  // namespace tavrin::host
