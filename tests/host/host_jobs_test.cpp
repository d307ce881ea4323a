// Requests of other threads, served on the host's simulation thread between cycles.

#include <gmock/gmock.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "support/gate.h"
#include "support/wait_for.h"
#include "tavrin/host/host_jobs.h"
#include "tavrin/host/simulation_thread.h"

namespace {

using namespace std::chrono_literals;
using tavrin::host::HostJobs;
using Clock = HostJobs::Clock;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(HostJobs, JobsOfOtherThreadsRunOnTheServingThreadInOrder) {
    HostJobs jobs;
    std::vector<int> done;
    std::vector<std::thread::id> threads;
    // The poster is joined before serving, so all three jobs are queued; serveUntil then runs them
    // on the calling thread in the order they were posted.
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            jobs.post([&, i] {
                done.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    poster.join();
    // true means the wait ended at its deadline; a stop makes it return false, as at 281.
    EXPECT_TRUE(jobs.serveUntil(Clock::now() + 10ms));
    EXPECT_THAT(done, ElementsAre(0, 1, 2));
    for (const auto thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(HostJobs, AJobPostedWhileServingRunsAtOnceAndTheWaitGoesOn) {
    HostJobs jobs;
    std::atomic<bool> ran{false};
    std::thread poster([&] { jobs.post([&] { ran = true; }); });
    const auto start = Clock::now();
    EXPECT_TRUE(jobs.serveUntil(start + 200ms));
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_GE(Clock::now() - start, 200ms);
}

TEST(HostJobs, StopEndsTheWaitAtOnceAndLaterJobsNeverRun) {
    HostJobs jobs;
    // The first job runs inside the wait: the stop comes while it is serving.
    Gate serving;
    // This job is posted before serveUntil starts, so it runs inside the wait and opens the gate;
    // the stopper waits on the gate, so stop() arrives while serveUntil is serving.
    jobs.post([&] { serving.open(); });
    std::thread stopper([&] {
        EXPECT_TRUE(serving.wait());
        jobs.stop();
    });
    const auto start = Clock::now();
    // false reports the stop; with a one-hour deadline, finishing within 10 s shows that stop cut
    // the wait short.
    EXPECT_FALSE(jobs.serveUntil(start + 1h));
    stopper.join();
    EXPECT_LT(Clock::now() - start, 10s);

    bool ran = false;
    // After stop a job can still be posted, but neither runPending nor serveUntil runs it, and
    // serveUntil returns false at once.
    jobs.post([&] { ran = true; });
    jobs.runPending();
    EXPECT_FALSE(jobs.serveUntil(Clock::now() + 1h));
    EXPECT_FALSE(ran);
}

class SimulationThreadTest : public ::testing::Test {
  protected:
    SimulationThreadTest() {
        host_.createDevice(std::make_unique<tavrin::host::PluginLibrary>(
            tavrin::host::pluginPath(TAVRIN_WRITING_DIR, "device_tavrinforum_simulation")));
    }

    // The writing device writes "connected" once a cycle.
    std::uint64_t cycles() const {
        // The count of writes to the Input variable "connected" stands for the number of cycles
        // run, since the writing device writes it once a cycle.
        return host_.writeCount(plugin::simulation::VariableKind::Input, "connected");
    }

    std::ostringstream output_;
    tavrin::host::Console console_{output_};
    tavrin::host::DeviceHost host_{0, console_};
    tavrin::host::UnitHost units_{host_, "no units are loaded"};
};

TEST_F(SimulationThreadTest, CyclesAfterTheScriptAndServesRequestsBetweenCycles) {
    std::istringstream script("echo script done\n");
    std::atomic<int> finished{-1};
    // finished starts at -1, so the check tells whether the callback ran at all: success stores 1,
    // failure stores 0.
    tavrin::host::SimulationThread simulation(host_, units_, console_, 5ms, &script,
                                              [&](bool succeeded) { finished = succeeded; });
    std::atomic<bool> served{false};
    // The job is posted from the test thread; waitFor needs both the job served and at least three
    // cycles, showing that requests are served while cycles go on.
    host_.jobs().post([&] { served = true; });
    EXPECT_TRUE(waitFor([&] { return served && cycles() >= 3; }));
    simulation.stop();
    EXPECT_EQ(finished, 1);
    EXPECT_THAT(output_.str(), HasSubstr("script done"));
}

TEST_F(SimulationThreadTest, StoppingEndsALongScriptCommandWithAnError) {
    // The first command would last long, so stop must end it with an error, and "echo never" after
    // it must not run.
    std::istringstream script("run 600000\necho never\n");
    std::atomic<int> finished{-1};
    tavrin::host::SimulationThread simulation(host_, units_, console_, 5ms, &script,
                                              [&](bool succeeded) { finished = succeeded; });
    // Waits for the first cycle, so the simulation is under way before stop is called.
    ASSERT_TRUE(waitFor([&] { return cycles() > 0; }));
    const auto start = Clock::now();
    simulation.stop();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(finished, 0);
    EXPECT_THAT(output_.str(), HasSubstr("error: stopped"));
    EXPECT_THAT(output_.str(), testing::Not(HasSubstr("never")));
}

}  // namespace
