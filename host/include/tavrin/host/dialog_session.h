#pragma once
// The runner with the device dialog: loads the GUI plug-in, shows its dialog for the
// device, runs the script (if any) and then host cycles on the simulation thread, and
// either keeps the window open until the user closes it or writes one picture per dialog
// page and ends.
//
// Threads: called on the main thread, which becomes the GUI thread.

#include <chrono>
#include <istream>
#include <optional>
#include <string>

#include "tavrin/host/console.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/simulation_thread.h"
#include "tavrin/host/unit_host.h"

namespace tavrin::host {

struct DialogOptions {
    std::string pluginDirectory;
    std::chrono::milliseconds cyclePeriod{20};
    // Commands to run first; none starts a program run at once.
    std::istream* script = nullptr;
    // Where to write the pages' pictures (debug pages switched on); none shows the window.
    std::optional<std::string> screenshotDirectory;
    // Switches the map and pose debug pages on from the start.
    bool debugViews = false;
    // How the run begins without a script.
    SimulationThread::Begin begin = SimulationThread::Begin::Start;
};

// Returns the exit status: 0 when the script (if any) succeeded and every picture was
// written, 1 otherwise. Throws PluginError or HostError when the dialog cannot be loaded.
int runDialogSession(int& argc, char** argv, DeviceHost& host, UnitHost& units, Console& console,
                     const DialogOptions& options);

}  // namespace tavrin::host
