// Peers on a network of the test's own. A peer whose host vanishes without a word (cable
// pulled, laptop asleep) is noticed within a minute rather than hours, and handled as any
// lost peer: a vanished terminal frees the robot and the terminal worker; a vanished
// observer is reported lost and awaited. A network that only stalls (Wi-Fi roaming, a busy
// access point) for 20 s ends neither link, and the terminal keeps its robot.

#include <gmock/gmock.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "support/bounded_io.h"
#include "support/device_peers.h"
#include "support/device_rig.h"
#include "support/wait_for.h"
#include "veth_network.h"

namespace {

using plugin::simulation::Variant;
using testing::HasSubstr;
using testing::IsEmpty;
using Clock = std::chrono::steady_clock;
using Acceptor = boost::asio::ip::tcp::acceptor;
using namespace std::chrono_literals;

// A quiet link is given up 45 s after the peer was last heard; a lost terminal's session
// then waits 4 s more for it to come back.
constexpr auto WithinAMinute = 60s;

std::string command(int id, const std::string& body) {
    return R"(<?xml version="1.0" ?><Command id=")" + std::to_string(id) + R"(">)" + body +
           "</Command>" + End;
}

class PeersInANamespace : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        network_ = VethNetwork::create(whyNot);
        if (!network_) GTEST_SKIP() << whyNot;
    }

    // Links `device` to an observer listening on the namespace's host: `link_` is the
    // observer's end, the link-up announcement read from it.
    void linkToObserverInTheNamespace(DeviceRig& device) {
        observer_ = network_->insideNamespace([&]() -> std::shared_ptr<Acceptor> {
            auto acceptor = std::make_shared<Acceptor>(io_);
            boost::system::error_code error;
            acceptor->open(boost::asio::ip::tcp::v4(), error);
            if (!error)
                acceptor->bind({boost::asio::ip::make_address(network_->peerAddress()), 0}, error);
            if (!error) acceptor->listen(16, error);
            return error ? nullptr : acceptor;
        });
        ASSERT_TRUE(observer_) << "no observer at " << network_->peerAddress();
        commandPort_ = device.commandPort();
        device.setConfig("ZezovizorCommandPort", Variant(int(observer_->local_endpoint().port())));
        device.setConfig("ZezovizorIP", Variant(network_->peerAddress()));
        device.host().connect();
        auto accepted = bounded_io::accept(*observer_, 5s);
        ASSERT_TRUE(accepted) << "the device did not link";
        link_.emplace(std::move(*accepted));
        ASSERT_TRUE(device.output().waitForLines("event: connected"));
        const auto linkUp = nextAnnouncement(*link_);
        ASSERT_TRUE(linkUp);
        ASSERT_EQ(linkUp->available, "1");
    }

    // A terminal on the namespace's host acquires the robot through the device: `terminal_`.
    void acquireFromTheNamespace(DeviceRig& device) {
        terminal_ = network_->insideNamespace([&]() -> std::optional<PeerSocket> {
            auto io = std::make_shared<boost::asio::io_context>();
            PeerSocket::Socket socket(*io);
            boost::system::error_code error;
            socket.connect({boost::asio::ip::make_address(network_->hostAddress()), commandPort_},
                           error);
            if (error) return std::nullopt;
            return PeerSocket(std::move(socket), io);
        });
        ASSERT_TRUE(terminal_) << "no terminal from " << network_->peerAddress();
        terminal_->send(command(1, R"(<AquireVandrel terminalId="1"/>)"));
        ASSERT_THAT(terminal_->receive(End), HasSubstr("<Status>ok</Status>"));
        device.host().cycle();
        ASSERT_TRUE(device.input("terminal_connected").toBool());
    }

    std::string terminalDisconnected() const {
        return "log: Terminal " + network_->peerAddress() + " disconnected";
    }

    boost::asio::io_context io_;
    std::unique_ptr<VethNetwork> network_;
    std::shared_ptr<Acceptor> observer_;
    std::optional<PeerSocket> link_;
    std::uint16_t commandPort_ = 0;
    std::optional<PeerSocket> terminal_;
};

using NetworkStall = PeersInANamespace;
using VanishedPeer = PeersInANamespace;

TEST_F(NetworkStall, OfTwentySecondsEndsNeitherLinkAndTheTerminalKeepsTheRobot) {
    DeviceRig device = DeviceRig::Builder().loopbackPorts().build();
    ASSERT_NO_FATAL_FAILURE(linkToObserverInTheNamespace(device));
    device.device().start();
    ASSERT_NO_FATAL_FAILURE(acquireFromTheNamespace(device));
    const auto taken = nextAnnouncement(*link_);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->available, "0");

    ASSERT_TRUE(network_->stall(20s));
    const auto stallEnded = Clock::now();

    terminal_->send(command(2, "<KeepAlive/>"));
    EXPECT_THAT(terminal_->receive(End), HasSubstr("<Status>ok</Status>"));
    RecordProperty("keepAliveAnsweredAfterStallMs",
                   std::to_string(millisecondsOf(Clock::now() - stallEnded)));
    device.host().cycle();
    EXPECT_TRUE(device.input("terminal_connected").toBool());
    EXPECT_THAT(device.output().linesStartingWith(terminalDisconnected()), IsEmpty());
    EXPECT_THAT(device.output().linesStartingWith("log: Lost connection to observerd"), IsEmpty());

    // The link the observer accepted before the stall is the one that hears the robot freed.
    terminal_->drop();
    const auto freed = nextAnnouncement(*link_);
    ASSERT_TRUE(freed) << "the link of before the stall is gone";
    EXPECT_EQ(freed->available, "1");
}

TEST_F(VanishedPeer, AVanishedTerminalIsDroppedAndItsRobotFreedForTheNext) {
    DeviceRig device = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    FakeObserver& observer = device.observer();
    commandPort_ = device.commandPort();
    device.host().connect();
    const auto link = observer.accept();
    ASSERT_TRUE(link);
    ASSERT_TRUE(device.output().waitForLines("event: connected"));
    device.device().start();
    ASSERT_NO_FATAL_FAILURE(acquireFromTheNamespace(device));

    const auto cut = Clock::now();
    ASSERT_TRUE(network_->cutPeer());
    EXPECT_TRUE(device.output().waitForLines(terminalDisconnected(), 1, WithinAMinute));
    EXPECT_LT(Clock::now() - cut, WithinAMinute);
    RecordProperty("droppedAfterMs", std::to_string(millisecondsOf(Clock::now() - cut)));
    device.host().cycle();
    EXPECT_FALSE(device.input("terminal_connected").toBool());

    // The worker is free again and the robot with it.
    PeerSocket next = PeerSocket::connectTo(commandPort_);
    next.send(command(2, R"(<AquireVandrel terminalId="2"/>)"));
    EXPECT_THAT(next.receive(End), HasSubstr("<Status>ok</Status>"));
}

TEST_F(VanishedPeer, AVanishedObserverIsReportedLostAndAwaited) {
    DeviceRig device = DeviceRig::Builder().loopbackPorts().build();
    device.setConfig("ZezovizorReconnectTimeout", Variant(0));
    ASSERT_NO_FATAL_FAILURE(linkToObserverInTheNamespace(device));

    const auto cut = Clock::now();
    ASSERT_TRUE(network_->cutPeer());
    EXPECT_TRUE(device.output().waitForLines(
        "log: Lost connection to observerd! Waiting for reconnect.", 1, WithinAMinute));
    EXPECT_LT(Clock::now() - cut, WithinAMinute);
    RecordProperty("reportedLostAfterMs", std::to_string(millisecondsOf(Clock::now() - cut)));
    EXPECT_TRUE(device.device().isConnected()) << "waiting without limit";
}

}  // namespace
