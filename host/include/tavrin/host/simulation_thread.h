#pragma once
// The host's simulation thread while the device dialog is open: it runs the script, if
// any, then host cycles in real time until stopped, serving the dialog's requests
// (HostJobs) between cycles. Without a script it first starts a program run, so that the
// device publishes what the dialog shows; for a host program it connects the device
// before, trying again every 2 s until the observer answers.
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
    // How a run without a script begins.
    enum class Begin { Start, ConnectThenStart };
    static constexpr std::chrono::seconds ConnectRetryPeriod{2};

    // Starts the thread; throws std::system_error when it cannot. `finished` hears false
    // also when the thread was stopped before the run began.
    SimulationThread(DeviceHost& host, UnitHost& units, Console& console,
                     std::chrono::milliseconds cyclePeriod, std::istream* script, Finished finished,
                     Begin begin = Begin::Start);
    ~SimulationThread();
    SimulationThread(const SimulationThread&) = delete;
    SimulationThread& operator=(const SimulationThread&) = delete;

    // Ends the script (with an error) or the cycles, and waits for the thread.
    void stop();

  private:
    void run(std::istream* script, Begin begin);
    // Connects the device, again every ConnectRetryPeriod until the link comes up; false
    // when stopped first. Throws HostError when the device cannot connect at all.
    bool connectOnceTheObserverAnswers();
    void cycleUntilStopped();

    DeviceHost& host_;
    UnitHost& units_;
    Console& console_;
    std::chrono::milliseconds cyclePeriod_;
    Finished finished_;
    std::thread thread_;
};

}  // namespace tavrin::host
