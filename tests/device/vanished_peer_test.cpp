// Peers whose host vanishes without a word (cable pulled, laptop asleep), on a network of
// the test's own: the device notices within seconds rather than hours, and handles them as
// any lost peer. A vanished terminal frees the robot and the terminal worker; a vanished
// observer is reported lost and awaited.

#include <gmock/gmock.h>
#include <poll.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "device_peers.h"
#include "veth_network.h"

namespace {

using plugin::simulation::Variant;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;
using Acceptor = boost::asio::ip::tcp::acceptor;
using namespace std::chrono_literals;

// The probes take about 11 s, the server's wait for a terminal to come back 4 s more.
constexpr auto WellUnderAMinute = 30s;

std::string command(int id, const std::string& body) {
    return R"(<?xml version="1.0" ?><Command id=")" + std::to_string(id) + R"(">)" + body +
           "</Command>" + End;
}

class VanishedPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        network_ = VethNetwork::create(whyNot);
        if (!network_) GTEST_SKIP() << whyNot;
    }

    // A terminal on the namespace's host, connected to the device's command port.
    std::optional<PeerSocket> terminalInTheNamespace(std::uint16_t commandPort) {
        return network_->insideNamespace([&]() -> std::optional<PeerSocket> {
            auto io = std::make_shared<boost::asio::io_context>();
            PeerSocket::Socket socket(*io);
            boost::system::error_code error;
            socket.connect({boost::asio::ip::make_address(network_->hostAddress()), commandPort},
                           error);
            if (error) return std::nullopt;
            return PeerSocket(std::move(socket), io);
        });
    }

    // A listening observer on the namespace's host, on a port the system picks.
    std::shared_ptr<Acceptor> observerInTheNamespace() {
        return network_->insideNamespace([&]() -> std::shared_ptr<Acceptor> {
            auto acceptor = std::make_shared<Acceptor>(io_);
            boost::system::error_code error;
            acceptor->open(boost::asio::ip::tcp::v4(), error);
            if (!error)
                acceptor->bind({boost::asio::ip::make_address(network_->peerAddress()), 0}, error);
            if (!error) acceptor->listen(16, error);
            return error ? nullptr : acceptor;
        });
    }

    static std::optional<PeerSocket> accept(Acceptor& acceptor) {
        pollfd descriptor{acceptor.native_handle(), POLLIN, 0};
        if (::poll(&descriptor, 1, 5000) <= 0) return std::nullopt;
        return PeerSocket(acceptor.accept());
    }

    boost::asio::io_context io_;
    std::unique_ptr<VethNetwork> network_;
};

TEST_F(VanishedPeer, AVanishedTerminalIsDroppedAndItsRobotFreedForTheNext) {
    FakeObserver observer;
    HostedDevice device;
    const std::uint16_t commandPort = linkToLoopback(device, observer.port());
    device.host().connect();
    const auto link = observer.accept();
    ASSERT_TRUE(link);
    ASSERT_TRUE(device.output().waitForLines("event: connected"));
    device.device().start();

    auto terminal = terminalInTheNamespace(commandPort);
    ASSERT_TRUE(terminal) << "no terminal from " << network_->peerAddress();
    terminal->send(command(1, R"(<AquireVandrel terminalId="1"/>)"));
    ASSERT_THAT(terminal->receive(End), HasSubstr("<Status>ok</Status>"));
    device.host().cycle();
    ASSERT_TRUE(device.input("terminal_connected").toBool());

    const auto cut = Clock::now();
    ASSERT_TRUE(network_->cutPeer());
    EXPECT_TRUE(device.output().waitForLines(
        "log: Terminal " + network_->peerAddress() + " disconnected", 1, WellUnderAMinute));
    EXPECT_LT(Clock::now() - cut, WellUnderAMinute);
    device.host().cycle();
    EXPECT_FALSE(device.input("terminal_connected").toBool());

    // The worker is free again and the robot with it.
    PeerSocket next = PeerSocket::connectTo(commandPort);
    next.send(command(2, R"(<AquireVandrel terminalId="2"/>)"));
    EXPECT_THAT(next.receive(End), HasSubstr("<Status>ok</Status>"));
}

TEST_F(VanishedPeer, AVanishedObserverIsReportedLostAndAwaited) {
    const auto observer = observerInTheNamespace();
    ASSERT_TRUE(observer) << "no observer at " << network_->peerAddress();
    HostedDevice device;
    linkToLoopback(device, observer->local_endpoint().port());
    device.setConfig("ZezovizorIP", Variant(network_->peerAddress()));
    device.setConfig("ZezovizorReconnectTimeout", Variant(0));
    device.host().connect();
    const auto link = accept(*observer);
    ASSERT_TRUE(link);
    ASSERT_TRUE(device.output().waitForLines("event: connected"));

    const auto cut = Clock::now();
    ASSERT_TRUE(network_->cutPeer());
    EXPECT_TRUE(device.output().waitForLines(
        "log: Lost connection to observerd! Waiting for reconnect.", 1, WellUnderAMinute));
    EXPECT_LT(Clock::now() - cut, WellUnderAMinute);
    EXPECT_TRUE(device.device().isConnected()) << "waiting without limit";
}

}  // namespace
