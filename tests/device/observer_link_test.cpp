// The device's link to the observer, driven through the host stand-in against a fake
// observer on 127.0.0.1: connecting, the link breaking and coming back, the reconnect
// wait, disconnecting, and failures that must leave nothing behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/datagram_peer.h"
#include "support/device_peers.h"
#include "support/device_rig.h"
#include "support/process_resources.h"
#include "support/wait_for.h"
#include "velk/navigation/pose.h"

namespace {

using plugin::simulation::Variant;
using velk::navigation::Pose;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The host prints the device's log messages with a "log: " prefix, so tests look for this text as
// "log: " + LostLine.
const std::string LostLine = "Lost connection to observerd! Waiting for reconnect.";

// Each test gets a host-driven device with a fake observer and loopback ports; a reconnect timeout
// of 0 means a lost link is never given up, as the test without a timeout shows.
class ObserverLink : public ::testing::Test {
  protected:
    ObserverLink() {
        // Status datagrams go to this test's local peer instead of their configured receiver.
        device_.setConfig("StatusReceiverPort", Variant(int(statusReceiver_.port())));
        device_.setConfig("ZezovizorReconnectTimeout", Variant(0));
    }

    // Connects the device and returns the observer's end of the link, once the device
    // reported the link up.
    PeerSocket connect() {
        host().connect();
        auto link = observer_.accept();
        EXPECT_TRUE(link) << "the device did not link to the observer";
        // An accepted socket alone does not prove that the device counts the link as up; the
        // host's connected event does.
        EXPECT_TRUE(output().waitForLines("event: connected"));
        return std::move(*link);
    }

    // The observer goes away for good; returns once the device has noticed.
    void loseObserver(PeerSocket& link) {
        // Listening stops before the link drops, so the client's own reconnect attempts find no
        // observer and the loss stays a loss.
        observer_.stopListening();
        link.drop();
        ASSERT_TRUE(output().waitForLines("log: " + LostLine));
    }

    tavrin::host::DeviceHost& host() { return device_.host(); }
    LineRecorder& output() { return device_.output(); }
    std::size_t linesStartingWith(const std::string& prefix) {
        return output().linesStartingWith(prefix).size();
    }
    std::string observerAddress() const {
        // The address in the form the device's log lines print it.
        return "127.0.0.1:" + std::to_string(observer_.port());
    }

    // Members are initialised in declaration order: the status receiver exists before the
    // constructor reads its port, and device_ exists before observer_ and commandPort_ are taken
    // from it.
    DatagramPeer statusReceiver_;
    DeviceRig device_ = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    FakeObserver& observer_ = device_.observer();
    const std::uint16_t commandPort_ = device_.commandPort();
};

}  // namespace

TEST_F(ObserverLink, LinkUpAnnouncesTheRobotWithTheMapPortOpenedAndPublishesConnected) {
    device_.setConfig("RobotId", Variant(2));
    PeerSocket link = connect();

    // The first message on a new link announces the robot: command id 1, the configured robot,
    // available, and the map port that the running updater holds, which is therefore busy for UDP.
    const auto announcement = nextAnnouncement(link);
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->commandId, 1);
    EXPECT_EQ(announcement->robot, 2);
    EXPECT_EQ(announcement->available, "1");
    EXPECT_NE(announcement->mapPort, 0) << "the port the updater really opened";
    EXPECT_FALSE(udpPortFree(announcement->mapPort));

    EXPECT_EQ(output().linesStartingWith("log: Connected to observerd: "),
              std::vector<std::string>{"log: Connected to observerd: " + observerAddress()});
    EXPECT_TRUE(device_.device().isConnected());
    device_.device().start();
    host().cycle();
    // The link is up, but no terminal has connected to the command port, so only connected is
    // true.
    EXPECT_TRUE(device_.input("connected").toBool());
    EXPECT_FALSE(device_.input("terminal_connected").toBool());
    EXPECT_TRUE(tcpPortOpen(commandPort_));
}

TEST_F(ObserverLink, TheCommandPortOpenedOnLinkUpServesTerminals) {
    PeerSocket link = connect();
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);

    // A KeepAlive from a terminal is answered with ok under its own id, 12, and is not logged; a
    // Stop is logged as a new command.
    terminal.send(R"(<?xml version="1.0" ?><Command id="12"><KeepAlive /></Command>)" + End);
    EXPECT_EQ(terminal.receive(End),
              R"(<?xml version="1.0" ?><Reply id="12"><Status>ok</Status></Reply>)" + End);
    terminal.send(R"(<?xml version="1.0" ?><Command id="13"><Stop /></Command>)" + End);
    EXPECT_TRUE(output().waitForLines("log: New Command: Stop"));
    EXPECT_EQ(linesStartingWith("log: New Command: KeepAlive"), 0u);
}

TEST_F(ObserverLink, ACommandFromTheObserverIsNeverAnswered) {
    PeerSocket link = connect();
    ASSERT_TRUE(nextAnnouncement(link));
    link.send(R"(<?xml version="1.0" ?><Command id="3"><KeepAlive /></Command>)" + End);
    // No reply arrives within 300 ms: the observer's commands go unanswered, and the link stays
    // up.
    EXPECT_EQ(link.receive(End, 300ms), "");
    EXPECT_TRUE(device_.device().isConnected());
}

TEST_F(ObserverLink, ConnectingWhereNothingListensReportsOnceAndClosesEverything) {
    observer_.stopListening();
    const auto before = Clock::now();
    // connect() returns without waiting for the failure, which reaches the host later.
    host().connect();
    const auto returned = Clock::now();

    ASSERT_TRUE(output().waitForLines("event: disconnected"));
    EXPECT_GE(Clock::now() - returned, 90ms) << "the host hears of it about 100 ms later";
    const auto failures = output().linesStartingWith("log: Could not connect to observerd: ");
    ASSERT_EQ(failures.size(), 1u);
    // rfind at position 0 returns 0 only when the line starts with the prefix; the reason that
    // follows it may vary.
    EXPECT_EQ(failures[0].rfind("log: Could not connect to observerd: " + observerAddress() +
                                    ": Could not connect to host: ",
                                0),
              0u)
        << failures[0];
    EXPECT_LT(returned - before, 2s);
    EXPECT_FALSE(device_.device().isConnected());
    EXPECT_FALSE(tcpPortOpen(commandPort_));
    EXPECT_EQ(linesStartingWith("event: connected"), 0u);

    device_.device().start();
    host().cycle();
    EXPECT_FALSE(device_.input("connected").toBool());
}

TEST_F(ObserverLink, AnUnresolvableObserverNameRaisesToTheHostAndLeavesNothingRunning) {
    // The .invalid top-level domain is reserved and never resolves, so the name lookup fails
    // inside connect().
    device_.setConfig("ZezovizorIP", Variant(std::string("observer.invalid")));
    const auto threads = runningThreads();

    EXPECT_THROW(host().connect(), tavrin::host::HostError);

    EXPECT_EQ(linesStartingWith("event: disconnected"), 1u) << "the host stand-in says so";
    EXPECT_FALSE(device_.device().isConnected());
    EXPECT_FALSE(tcpPortOpen(commandPort_));
    // The same thread count as before the attempt: whatever connect started has ended again.
    EXPECT_EQ(runningThreads(), threads);
    EXPECT_FALSE(observer_.accept(200ms));
}

TEST_F(ObserverLink, ACommandPortInUseRaisesToTheHostAndLeavesTheDeviceDisconnected) {
    boost::asio::io_context io;
    // Holding the command port on every address makes the device's command server fail to bind
    // after the link is already up.
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::address_v4::any(), commandPort_});
    // A free TCP port, confirmed free for UDP, becomes the map port, so that a free UDP port
    // afterwards shows the updater closed again.
    const std::uint16_t mapPort = freeTcpPort();  // also free for UDP, checked below
    ASSERT_TRUE(udpPortFree(mapPort));
    device_.setConfig("UpdaterServerPort", Variant(int(mapPort)));

    EXPECT_THROW(host().connect(), tavrin::host::HostError);

    auto link = observer_.accept();
    ASSERT_TRUE(link) << "the link was up before the port was found taken";
    EXPECT_TRUE(link->closedByPeer()) << "and is closed again";
    EXPECT_FALSE(device_.device().isConnected());
    EXPECT_TRUE(udpPortFree(mapPort)) << "the updater is closed again";
    // The link-up event of the abandoned link announces nothing.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(linesStartingWith("event: connected"), 0u);
    EXPECT_EQ(linesStartingWith("log: Connected to observerd"), 0u);
    device_.device().start();
    host().cycle();
    EXPECT_FALSE(device_.input("connected").toBool());
}

TEST_F(ObserverLink, ALostLinkIsAwaitedForTheReconnectTimeoutThenDisconnected) {
    // With three seconds, the disconnect must come no sooner than 2.9 s after the loss and within
    // 5 s.
    device_.setConfig("ZezovizorReconnectTimeout", Variant(3));
    PeerSocket link = connect();
    loseObserver(link);
    const auto lost = Clock::now();
    EXPECT_TRUE(device_.device().isConnected()) << "while the wait runs";
    ASSERT_TRUE(output().waitForLines("log: Disconnected from observerd", 1, 5s));
    const auto waited = Clock::now() - lost;
    EXPECT_GE(waited, 2900ms);
    EXPECT_LT(waited, 5s) << "the timeout, plus closing the servers on a loaded machine";
    ASSERT_TRUE(output().waitForLines("event: disconnected"));
    EXPECT_FALSE(device_.device().isConnected());
    EXPECT_FALSE(tcpPortOpen(commandPort_));

    // The device's own disconnect is no further loss: nothing more is said for a while.
    std::this_thread::sleep_for(500ms);
    // Each line appears exactly once: the device's own disconnect after the wait raises no further
    // loss or disconnect.
    EXPECT_EQ(linesStartingWith("log: Lost connection"), 1u);
    EXPECT_EQ(linesStartingWith("log: Disconnected from observerd"), 1u);
    EXPECT_EQ(linesStartingWith("event: disconnected"), 1u);
}

TEST_F(ObserverLink, WithoutATimeoutALostLinkKeepsTheDeviceConnected) {
    PeerSocket link = connect();
    device_.device().start();
    loseObserver(link);
    // The device must stay connected for a while: nothing is awaited.
    std::this_thread::sleep_for(500ms);
    // With a timeout of 0 the device stays connected indefinitely, yet it publishes connected as
    // false while the link is down.
    EXPECT_TRUE(device_.device().isConnected());
    host().cycle();
    EXPECT_FALSE(device_.input("connected").toBool());
    EXPECT_EQ(linesStartingWith("log: Disconnected"), 0u);
    EXPECT_EQ(linesStartingWith("event: disconnected"), 0u);
}

TEST_F(ObserverLink, TheLongestTimeoutWaitsAndAnEarlyDisconnectEndsTheWaitAtOnce) {
    // 2147483647 s in milliseconds overflows 32 bits; a wrapped wait would end at once.
    device_.setConfig("ZezovizorReconnectTimeout", Variant(2147483647));
    PeerSocket link = connect();
    loseObserver(link);
    // A wrapped wait would end within this time: nothing is awaited.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(linesStartingWith("log: Disconnected"), 0u);

    const auto before = Clock::now();
    // A disconnect during the wait must end it at once: the call returns within 2 s and reports
    // the disconnect once.
    device_.device().disconnectDevice();
    EXPECT_LT(Clock::now() - before, 2s) << "not the timeout";
    EXPECT_EQ(linesStartingWith("log: Disconnected from observerd"), 1u);
}

TEST_F(ObserverLink, AnObserverThatComesBackIsAnnouncedToAgainWithThePortStillOpen) {
    device_.setConfig("ZezovizorReconnectTimeout", Variant(3));
    device_.setConfig("RobotId", Variant(1));
    PeerSocket first = connect();
    const auto announced = nextAnnouncement(first);
    ASSERT_TRUE(announced);
    // A changed configuration does not move the running updater.
    device_.setConfig("UpdaterServerPort", Variant(1));

    // Only the link drops; the observer keeps listening, so the device's client reconnects on its
    // own within the 3 s wait.
    first.drop();
    ASSERT_TRUE(output().waitForLines("log: Lost connection"));
    auto second = observer_.accept();
    ASSERT_TRUE(second) << "the client reconnects by itself";
    ASSERT_TRUE(output().waitForLines("event: connected", 2));

    const auto again = nextAnnouncement(*second);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->commandId, 2) << "ids count on per session";
    EXPECT_EQ(again->robot, 1);
    EXPECT_EQ(again->available, "1");
    // The same map port as in the first announcement, although UpdaterServerPort was changed to 1
    // in between.
    EXPECT_EQ(again->mapPort, announced->mapPort);
    EXPECT_EQ(linesStartingWith("log: Connected to observerd: "), 2u);
    const auto lines = output().lines();
    // Searching for the connect line only after the lost line proves the order: lost first, then
    // connected again.
    const auto lost = std::find(lines.begin(), lines.end(), "log: " + LostLine);
    EXPECT_NE(std::find(lost, lines.end(), "log: Connected to observerd: " + observerAddress()),
              lines.end())
        << "lost, then up";

    // The wait was stopped: its time passes without a disconnect.
    std::this_thread::sleep_for(3500ms);
    // 3.5 s exceeds the 3 s timeout, so a wait still running would have disconnected by now.
    EXPECT_TRUE(device_.device().isConnected());
    EXPECT_EQ(linesStartingWith("log: Disconnected"), 0u);
}

TEST_F(ObserverLink, DisconnectingANeverConnectedDeviceStillReportsIt) {
    device_.device().disconnectDevice();
    // Exactly these two lines in this order, although no link ever existed.
    EXPECT_EQ(output().lines(),
              (std::vector<std::string>{"log: Disconnected from observerd", "event: disconnected"}));
}

TEST_F(ObserverLink, DisconnectClosesTheLinkAndEveryPort) {
    PeerSocket link = connect();
    const auto announced = nextAnnouncement(link);
    ASSERT_TRUE(announced);

    // Disconnect closes the observer link, the command server and the updater's UDP port, and the
    // link's closing is not logged as a loss.
    device_.device().disconnectDevice();

    EXPECT_TRUE(link.closedByPeer());
    EXPECT_FALSE(tcpPortOpen(commandPort_));
    EXPECT_TRUE(udpPortFree(announced->mapPort));
    EXPECT_FALSE(device_.device().isConnected());
    EXPECT_EQ(linesStartingWith("log: Lost connection"), 0u) << "its own close is no loss";
}

struct GarageCase {
    int robotId;
    Pose expected;
};

class GaragePose : public ::testing::TestWithParam<GarageCase> {};

// Only GaragePose1 is configured: robot 1 gets it, while robots 3 and -1 find no pose and publish
// a default Pose. The id is set before connect, when the device reads it.
TEST_P(GaragePose, FollowsTheRobotIdReadOnConnect) {
    DeviceRig device =
        DeviceRig::Builder().config("ZezovizorCommandPort", Variant(int(freeTcpPort()))).build();
    device.setConfig("RobotId", Variant(GetParam().robotId));
    device.setConfig("GaragePose1", Variant(Pose::at(10, 20, 0.5f)));
    device.host().connect();
    device.device().start();
    device.host().cycle();
    EXPECT_EQ(device.input("garagepose").value<Pose>(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(RobotIds, GaragePose,
                         ::testing::Values(GarageCase{1, Pose::at(10, 20, 0.5f)},
                                           GarageCase{3, Pose()}, GarageCase{-1, Pose()}));

TEST(DeviceResources, ConnectAndDisconnectAHundredTimesLeavesNothingBehind) {
    std::vector<PeerSocket> links;
    DeviceRig device = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    FakeObserver& observer = device.observer();
    // Each round connects, waits for the observer to accept, disconnects and waits for the link to
    // close, so no round overlaps the next.
    const auto connectAndDisconnect = [&] {
        device.host().connect();
        auto link = observer.accept();
        ASSERT_TRUE(link);
        device.device().disconnectDevice();
        ASSERT_TRUE(link->closedByPeer());
    };
    // The first connect starts what the process keeps for good (the UDP senders' shared
    // I/O thread); only what comes after must not grow.
    connectAndDisconnect();
    const auto threads = runningThreads();
    const auto descriptors = openDescriptors();

    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        connectAndDisconnect();
    }
    // Threads may end shortly after disconnect returns, so their count is polled; descriptors must
    // already match.
    EXPECT_TRUE(waitFor([&] { return runningThreads() == threads; }));
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_FALSE(device.device().isConnected());
}

TEST(DeviceResources, DestroyingAConnectedRunningDeviceEndsEveryThreadAndLink) {
    FakeObserver observer;
    const auto threads = runningThreads();
    // Declared outside the block so the link can be checked after the device is gone.
    std::optional<PeerSocket> link;
    {
        // The observer outlives the device: the link it accepted is read after.
        DeviceRig device = DeviceRig::Builder()
                               .loopbackPorts()
                               .config("ZezovizorCommandPort", Variant(int(observer.port())))
                               .build();
        device.host().connect();
        link = observer.accept();
        ASSERT_TRUE(link);
        device.device().start();
        device.host().cycle();
    }
    // Leaving the block destroyed a connected, running device; its link is closed and its threads
    // end.
    EXPECT_TRUE(link->closedByPeer());
    EXPECT_TRUE(waitFor([&] { return runningThreads() == threads; }));
}

// Maps keep arriving while the host destroys the device: one handed over after the run
// stopped is still pending when the device's members go, and must go with them safely.
TEST(DeviceResources, DestroyingADeviceWhileMapsPourInDropsThePendingMapSafely) {
    // A complete map holding robot 0, terminated by End.
    const std::string map =
        R"(<?xml version="1.0" ?><Map id="1"><Workspace><Rect x0="0" y0="0" x1="2000" y1="1000" />)"
        R"(</Workspace><Objects><Vandrel id="0" x="500" y="500" theta="0" /></Objects></Map>)" +
        End;
    FakeObserver observer;
    DatagramPeer mapSender;
    for (int round = 0; round < 10; ++round) {
        // Held in an optional so that reset() can destroy the device at a chosen point while the
        // sender still runs.
        std::optional<DeviceRig> device(
            std::in_place, DeviceRig::Builder().loopbackPorts().config(
                               "ZezovizorCommandPort", Variant(int(observer.port()))));
        device->host().connect();
        auto link = observer.accept();
        ASSERT_TRUE(link);
        const auto announced = nextAnnouncement(*link);
        ASSERT_TRUE(announced);
        device->device().start();
        std::atomic<bool> sending{true};
        std::atomic<int> sent{0};
        std::thread sender([&] {
            // Sends the map to the announced port as fast as it can, counting each send, until
            // told to stop.
            for (; sending; ++sent) mapSender.sendTo(announced->mapPort, map);
        });
        // More than 100 sends ensure that maps are arriving before the run is stopped.
        EXPECT_TRUE(waitFor([&] { return sent > 100; }));
        device->device().stop();
        // Destroyed while maps still arrive; the sender is stopped only afterwards, and is joined
        // before the next round reuses mapSender and the observer.
        device.reset();
        sending = false;
        sender.join();
    }
}
