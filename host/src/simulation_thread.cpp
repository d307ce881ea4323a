/*
 * Runs the host's simulation on its own thread, which starts in the constructor and is joined in
 * stop or the destructor. The thread first does its opening work: a script, a direct start, or
 * connecting to the observer until it answers and then starting. It reports the outcome through
 * finished_, then cycles the device and units at cyclePeriod_ until the host jobs are stopped.
 */
#include "tavrin/host/simulation_thread.h"

#include "tavrin/host/script_runner.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::host {

SimulationThread::SimulationThread(DeviceHost& host, UnitHost& units, Console& console,
                                   std::chrono::milliseconds cyclePeriod, std::istream* script,
                                   Finished finished, Begin begin)
    : host_(host),
      units_(units),
      console_(console),
      cyclePeriod_(cyclePeriod),
      finished_(std::move(finished)),
      thread_([this, script, begin] { run(script, begin); }) {}

SimulationThread::~SimulationThread() {
    stop();
}

void SimulationThread::stop() {
    // Stopping the jobs first is what lets the thread's serveUntil loops end, so the join can
    // return.
    host_.jobs().stop();
    if (thread_.joinable()) thread_.join();
}

void SimulationThread::run(std::istream* script, Begin begin) {
    bool succeeded = false;
    try {
        if (script) {
            succeeded = ScriptRunner(host_, units_, console_, cyclePeriod_).run(*script);
        } else if (begin == Begin::Start || connectOnceTheObserverAnswers()) {
            host_.device().start();
            units_.resetAll();
            succeeded = true;
        }
    } catch (const std::exception& e) {
        console_.line(std::string("error: ") + e.what());
    }
    // finished_ hears the outcome of the opening work only. The thread cycles on afterward either
    // way, including after a failed script.
    finished_(succeeded);
    try {
        cycleUntilStopped();
    } catch (const std::exception& e) {
        console_.line(std::string("error: host cycles ended: ") + e.what());
    }
}

bool SimulationThread::connectOnceTheObserverAnswers() {
    using Clock = HostJobs::Clock;
    // The device's outcome arrives on its own threads; this is how often it is looked for.
    constexpr std::chrono::milliseconds OutcomePoll{20};
    const std::string observer =
        host_.get(VariableKind::Config, vocabulary::config::ZezovizorIP).toString() + ":" +
        std::to_string(
            host_.get(VariableKind::Config, vocabulary::config::ZezovizorCommandPort).toInt());
    // Each failed attempt would print the same lines again.
    host_.printRepeatsOnce(true);
    // Restores normal printing of repeats on every return from the loop below, including the early
    // returns on shutdown.
    struct PrintAll {
        DeviceHost& host;
        ~PrintAll() { host.printRepeatsOnce(false); }
    } printAllAfterwards{host_};
    // told becomes true from the second attempt on, so the "does not answer" line is printed once.
    for (bool told = false;; told = true) {
        const auto attempt = Clock::now();
        host_.forgetLinkSignal();
        host_.connect();
        DeviceHost::LinkSignal signal;
        while ((signal = host_.lastLinkSignal()) == DeviceHost::LinkSignal::None)
            if (!host_.jobs().serveUntil(Clock::now() + OutcomePoll)) return false;
        if (signal == DeviceHost::LinkSignal::Connected) return true;
        if (!told)
            console_.line("runner: the observer at " + observer +
                          " does not answer; trying again every " +
                          std::to_string(ConnectRetryPeriod.count()) + " s");
        // The retry is timed from the start of the attempt, so attempts begin ConnectRetryPeriod
        // apart however long the failure took to arrive.
        if (!host_.jobs().serveUntil(attempt + ConnectRetryPeriod)) return false;
    }
}

void SimulationThread::cycleUntilStopped() {
    using Clock = HostJobs::Clock;
    for (auto next = Clock::now(); host_.jobs().serveUntil(next); next += cyclePeriod_) {
        host_.cycle([this] { units_.step(); });
        // A late cycle starts the next period afresh instead of hurrying to catch up.
        next = std::max(next, Clock::now() - cyclePeriod_);
    }
}

}  // namespace tavrin::host
