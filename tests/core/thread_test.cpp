/*
 * Tests velk::core::Thread through two workers. LoopingWorker stays in run() until running() turns
 * false and counts how many runs overlap; OneShotWorker returns or throws by itself. Tests drive
 * start() and stop() from the test thread and from std::async tasks, and use Gates to hold a
 * worker while it is leaving. waitFor polls the atomic counters, because they give no
 * notification.
 */
#include "velk/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/thread/exceptions.hpp>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "support/failing_thread_launch.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;

// Loops while running() like a long-running worker, and records how many workers were
// inside run() at once. `onLeaving` runs after the loop ended, on the worker.
class LoopingWorker : public velk::core::Thread {
  public:
    // Stopping in the derived destructor makes the worker leave run() while onLeaving and the
    // counters still exist; they are destroyed before the base destructor runs.
    ~LoopingWorker() { stop(); }

    std::function<void()> onLeaving;
    std::atomic<int> runs{0};
    // Atomic because run() changes these counters on the worker while the test thread reads them.
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};

  protected:
    void run() override {
        const int now = ++inside;
        // mostInside keeps the highest number of run() calls seen at once; the tests expect it to
        // stay 1.
        if (now > mostInside) mostInside = now;
        ++runs;
        // A body as the class expects one: it loops while running(), which has no wake-up.
        while (running()) std::this_thread::sleep_for(1ms);
        if (onLeaving) onLeaving();
        --inside;
    }
};

// Runs `body` once and ends by itself.
class OneShotWorker : public velk::core::Thread {
  public:
    explicit OneShotWorker(std::function<void()> body) : body_(std::move(body)) {}
    ~OneShotWorker() { stop(); }
    std::atomic<int> runs{0};

  protected:
    void run() override {
        ++runs;
        // The body decides how the worker ends: it can return or throw.
        body_();
    }

  private:
    std::function<void()> body_;
};

TEST(Thread, StopReturnsOnlyAfterTheWorkerHasLeftRun) {
    LoopingWorker worker;
    worker.onLeaving = [] { std::this_thread::sleep_for(30ms); };  // a slow clean-up
    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 1; }));
    worker.stop();
    // inside is lowered only after onLeaving, so 0 shows stop() waited through the 30 ms clean-up.
    EXPECT_EQ(worker.inside, 0);
}

TEST(Thread, StartOnARunningThreadDoesNothingAndStartAfterStopRunsAgain) {
    LoopingWorker worker;
    worker.start();
    // The second start() comes before run() has even been entered, and the third while it loops;
    // neither may launch another worker.
    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 1; }));
    worker.start();
    worker.stop();
    EXPECT_EQ(worker.runs, 1);

    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 2; }));
    worker.stop();
    // A value of 1 shows the second worker started only after the first had left run().
    EXPECT_EQ(worker.mostInside, 1);
}

TEST(Thread, StopOfAThreadNeverStartedReturnsAtOnce) {
    LoopingWorker worker;
    worker.stop();
    EXPECT_EQ(worker.runs, 0);
}

TEST(Thread, StartDuringAStopWaitsForTheOldWorkerThenLaunchesANewOne) {
    LoopingWorker worker;
    Gate leaving;
    Gate release;
    worker.onLeaving = [&] {
        leaving.open();
        release.wait();
    };
    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 1; }));

    auto stopping = std::async(std::launch::async, [&] { worker.stop(); });
    // The old worker is now held in onLeaving, so stop() is still waiting for it.
    ASSERT_TRUE(leaving.wait());
    auto starting = std::async(std::launch::async, [&] { worker.start(); });
    // start() must wait for the stop in progress rather than return or launch a second worker next
    // to the old one.
    EXPECT_EQ(starting.wait_for(50ms), std::future_status::timeout);

    release.open();
    EXPECT_EQ(starting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(stopping.wait_for(5s), std::future_status::ready);
    ASSERT_TRUE(waitFor([&] { return worker.runs == 2; }));
    worker.stop();
    EXPECT_EQ(worker.mostInside, 1);
}

TEST(Thread, AStartThatCannotLaunchLeavesTheThreadIdleAndStartable) {
    // Tests are skipped where a failing thread launch cannot be set up.
    if (const char* why = FailingThreadLaunch::unavailable()) GTEST_SKIP() << why;
    LoopingWorker worker;
    {
        const FailingThreadLaunch failing;
        // The failed launch throws boost::thread_resource_error out of start().
        EXPECT_THROW(worker.start(), boost::thread_resource_error);
    }
    worker.stop();  // would wait for a worker that never existed
    EXPECT_EQ(worker.runs, 0);

    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 1; }));
    worker.stop();
    EXPECT_EQ(worker.inside, 0);
}

struct EndingCase {
    const char* name;
    std::function<void()> body;
    const char* logged;  // nullptr: nothing logged
};

class ThreadEnding : public ::testing::TestWithParam<EndingCase> {};

// After run() returns or throws by itself, stop() must still join it, and start() must then launch
// a new run.
TEST_P(ThreadEnding, AWorkerThatEndsByItselfIsJoinedAndCanBeStartedAgain) {
    LogCapture log;
    OneShotWorker worker(GetParam().body);
    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 1; }));
    worker.stop();
    worker.start();
    ASSERT_TRUE(waitFor([&] { return worker.runs == 2; }));
    worker.stop();
    // Each case runs the body twice, so a failing body logs its line twice.
    if (GetParam().logged)
        EXPECT_EQ(log.linesWith(GetParam().logged).size(), 2u);
    else
        EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Thread, ThreadEnding,
    ::testing::Values(EndingCase{"Returning", [] {}, nullptr},
                      EndingCase{"Throwing", [] { throw std::runtime_error("worker broke"); },
                                 "thread ended by exception: worker broke"},
                      EndingCase{"ThrowingAnything", [] { throw 42; },
                                 "thread ended by unknown exception"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
