// The observer restarted twenty times while its maps keep coming: the device links up again
// after every restart, tells the host so in order, goes on adopting maps throughout, and
// holds no more threads or descriptors after the last restart than after the first link-up.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linked_device.h"
#include "support/process_resources.h"

namespace {

using namespace std::chrono_literals;

// Sends the observer's maps to a port at a steady pace from a thread of its own, each with
// the robot a little further on, until destroyed.
class MapStream {
  public:
    explicit MapStream(std::uint16_t port) : thread_([this, port] { run(port); }) {}
    ~MapStream() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    void run(std::uint16_t port) {
        DatagramPeer sender;
        for (int i = 0;; ++i) {
            sender.sendTo(port, framed(mapElement(100 + i % 1000)));
            std::unique_lock<std::mutex> lock(mutex_);
            if (wake_.wait_for(lock, 10ms, [this] { return stopping_; })) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: it uses the members above
};

using ObserverRestart = LinkedDevice;

}  // namespace

TEST_F(ObserverRestart, TheDeviceComesBackAfterEachOfTwentyRestartsWithNothingLeaked) {
    MapStream maps(mapPort_);
    ASSERT_TRUE(waitFor([&] { return adoptedMaps() > 0; }));
    const auto threads = runningThreads();
    const auto descriptors = openDescriptors();

    const std::string lost = "log: Lost connection to observerd! Waiting for reconnect.";
    const std::string up = "log: Connected to observerd: 127.0.0.1:" +
                           std::to_string(observer_.port());
    std::vector<std::string> expected{up, "event: connected"};
    for (int restart = 1; restart <= 20; ++restart) {
        SCOPED_TRACE(restart);
        observer_.stopListening();
        // An observer killed with bytes unread resets its links; one that exits closes them.
        if (restart % 2)
            link_->reset();
        else
            link_->drop();
        // Back only once the device has noticed the loss, as a service that restarts.
        ASSERT_TRUE(output().waitForLines(lost, restart));
        observer_.listen(observer_.port());

        auto link = observer_.accept();
        ASSERT_TRUE(link) << "the device did not link again";
        link_.emplace(std::move(*link));
        const auto announced = nextAnnouncement(*link_);
        ASSERT_TRUE(announced);
        EXPECT_EQ(announced->mapPort, mapPort_) << "the map port stays open throughout";
        ASSERT_TRUE(output().waitForLines("event: connected", restart + 1));
        const auto adopted = adoptedMaps();
        ASSERT_TRUE(waitFor([&] { return adoptedMaps() > adopted; })) << "maps still adopted";
        expected.insert(expected.end(), {lost, up, "event: connected"});
    }

    EXPECT_TRUE(waitFor([&] {
        return runningThreads() == threads && openDescriptors() == descriptors;
    }));
    EXPECT_EQ(runningThreads(), threads);
    EXPECT_EQ(openDescriptors(), descriptors);

    device_.device().disconnectDevice();
    expected.insert(expected.end(), {"log: Disconnected from observerd", "event: disconnected"});
    EXPECT_EQ(output().lines(), expected);
}
