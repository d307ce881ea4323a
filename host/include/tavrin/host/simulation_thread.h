#pragma once
// The host's simulation thread while the device dialog is open: it runs the script, if
// any, then host cycles in real time until stopped, serving the dialog's requests
// (HostJobs) between cycles. Without a script it first starts a program run, so that the
// device publishes what the dialog shows.
//
// Threads: constructed, stopped and destroyed on one thread (the GUI thread); `finished`
// is called on the simulation thread when the script is done (true when it succeeded).
// The destructor stops and joins the thread.

#include <chrono>
#include <functional>
#include <istream>
#include <thread>

#include "tavrin/host/console.h"
#include "tavrin/host/device_host.h"
#include "tavrin/host/unit_host.h"

namespace tavrin::host {

class SimulationThread {
  public:
    using Finished = std::function<void(bool succeeded)>;

    // Starts the thread; throws std::system_error when it cannot.
    SimulationThread(DeviceHost& host, UnitHost& units, Console& console,
                     std::chrono::milliseconds cyclePeriod, std::istream* script,
                     Finished finished);
    ~SimulationThread();
    SimulationThread(const SimulationThread&) = delete;
    SimulationThread& operator=(const SimulationThread&) = delete;

    // Ends the script (with an error) or the cycles, and waits for the thread.
    void stop();

  private:
    void run(std::istream* script);
    bool runScript(std::istream& script);
    void cycleUntilStopped();

    DeviceHost& host_;
    UnitHost& units_;
    Console& console_;
    std::chrono::milliseconds cyclePeriod_;
    Finished finished_;
    std::thread thread_;
};

}  // namespace tavrin::host
