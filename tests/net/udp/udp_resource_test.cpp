/*
 * Checks that an Updater can be built, used for one map exchange and destroyed many times without
 * leaving descriptors or threads behind. It also checks that the shared IOThread runs posted work
 * on its own thread, across a stop and a restart. exchangeOnce drives one whole exchange: a map
 * sent by the observer must reach the fake device through the Updater's map server port, and
 * start() must then deliver a map and a status to the terminal peer.
 */
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>
#include <future>
#include <thread>

#include "fake_map_source.h"
#include "support/datagram_peer.h"
#include "support/log_capture.h"
#include "support/process_resources.h"
#include "support/wait_for.h"
#include "velk/net/io_thread.h"
#include "velk/net/udp/updater.h"

namespace {

using namespace std::chrono_literals;

// Builds an Updater, lets it send one map and receive one, and destroys it.
void exchangeOnce(FakeMapSource& device, DatagramPeer& terminal, DatagramPeer& observer) {
    // The status port and the only map destination are both the terminal, so it receives two
    // datagrams. The long period keeps the exchange to one cycle before destruction.
    velk::net::udp::Updater updater(0, device, "127.0.0.1", terminal.port(), 65535ms);
    updater.addMapDestination("127.0.0.1", terminal.port());
    updater.setStatusText("status");
    // These are maps the device already holds from earlier rounds, so the assertion below waits
    // for one more, not for an absolute count.
    const auto before = device.waitForMaps(0).size();
    observer.sendTo(updater.mapServerPort(),
                    std::string("<?xml version=\"1.0\" ?><Map />") + velk::net::MessageTerminator);
    ASSERT_EQ(device.waitForMaps(before + 1).size(), before + 1);
    updater.start();
    ASSERT_TRUE(terminal.receive());  // the map
    ASSERT_TRUE(terminal.receive());  // the status
}

TEST(UdpResources, UpdatersComingAndGoingLeakNoDescriptorOrThread) {
    LogCapture quiet;
    FakeMapSource device;
    velk::net::udp::MapSource::Snapshot state;
    state.map = boost::make_shared<velk::vandrel::math::geometry2d::Map>();
    device.set(state);
    DatagramPeer terminal;
    DatagramPeer observer;
    // The baselines are taken after this call, so one-time allocations do not count as leaks.
    exchangeOnce(device, terminal, observer);  // first use settles process-wide state
    const auto descriptors = openDescriptors();
    const auto threads = runningThreads();
    for (int i = 0; i < 100; ++i) exchangeOnce(device, terminal, observer);
    EXPECT_EQ(openDescriptors(), descriptors);
    // Threads may end shortly after the Updaters are destroyed, so the thread count is polled
    // until it matches, while descriptors are compared once.
    EXPECT_TRUE(waitFor([&] { return runningThreads() == threads; }));
    // Any logged line, such as a send or receive error during the rounds, fails the test.
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(IOThread, RunsPostedWorkUntilStoppedAndAgainAfterARestart) {
    auto& io = velk::net::IOThread::instance();
    EXPECT_EQ(&io, &velk::net::IOThread::instance());
    // The second round proves that start() after stop() runs posted work again.
    for (int round = 0; round < 2; ++round) {
        io.start();
        std::promise<std::thread::id> ranOn;
        boost::asio::post(io.service(), [&] { ranOn.set_value(std::this_thread::get_id()); });
        auto future = ranOn.get_future();
        ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
        // The work ran on the IO thread, not on the test's.
        EXPECT_NE(future.get(), std::this_thread::get_id());
        io.stop();
    }
}

}  // namespace
