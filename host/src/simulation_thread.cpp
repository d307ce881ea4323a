#include "tavrin/host/simulation_thread.h"

#include "tavrin/host/script_runner.h"

namespace tavrin::host {

SimulationThread::SimulationThread(DeviceHost& host, UnitHost& units, Console& console,
                                   std::chrono::milliseconds cyclePeriod, std::istream* script,
                                   Finished finished)
    : host_(host),
      units_(units),
      console_(console),
      cyclePeriod_(cyclePeriod),
      finished_(std::move(finished)),
      thread_([this, script] { run(script); }) {}

SimulationThread::~SimulationThread() {
    stop();
}

void SimulationThread::stop() {
    host_.jobs().stop();
    if (thread_.joinable()) thread_.join();
}

void SimulationThread::run(std::istream* script) {
    bool succeeded = false;
    try {
        if (script) {
            succeeded = ScriptRunner(host_, units_, console_, cyclePeriod_).run(*script);
        } else {
            host_.device().start();
            units_.resetAll();
            succeeded = true;
        }
    } catch (const std::exception& e) {
        console_.line(std::string("error: ") + e.what());
    }
    finished_(succeeded);
    try {
        cycleUntilStopped();
    } catch (const std::exception& e) {
        console_.line(std::string("error: host cycles ended: ") + e.what());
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
