#include "velk/net/tcp/tcp_int_session.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <boost/make_shared.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_peers.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"

namespace {

using velk::net::tcp::ClientImpl;
using velk::net::tcp::ConnectionState;
using velk::net::tcp::TCPIntSession;
using Events = std::vector<int>;

const std::string End = "<!-- END -->";

std::string robotStatus(int id, int robot, bool available, int mapPort) {
    return R"(<?xml version="1.0" ?><InternalCommand id=")" + std::to_string(id) +
           R"("><RobotStatus id=")" + std::to_string(robot) + R"(" available=")" +
           (available ? "1" : "0") + R"(" mapPort=")" + std::to_string(mapPort) +
           R"(" /></InternalCommand>)" + End;
}

// The device as the observer session sees it: a running event queue whose link events are
// recorded, robot 2, and the map port of its updater.
class FakeDevice : public velk::net::tcp::IntSessionOwner {
  public:
    FakeDevice() {
        for (const int id : {velk::net::tcp::LinkUpEvent, velk::net::tcp::LinkLostEvent})
            queue_.registerEvent(id, [this, id](const velk::core::variant::Variant& payload) {
                std::lock_guard<std::mutex> lock(mutex_);
                events_.push_back(payload.isEmpty() ? id : -id);
                changed_.notify_all();
            });
        queue_.start();
    }
    ~FakeDevice() { queue_.stop(); }

    velk::core::EventQueue& eventQueue() override { return queue_; }
    std::int32_t robotId() const override { return 2; }
    std::uint16_t mapPort() const override { return updaterPort; }

    // The events delivered so far, once there are `count` of them or 5 s have passed.
    Events events(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() >= count; });
        return events_;
    }

    std::atomic<std::uint16_t> updaterPort{4711};

  private:
    velk::core::EventQueue queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Events events_;  // ids; negative when the payload was not empty
};

// The observer session on a client linked to a fake observer.
class TCPIntSessionTest : public ::testing::Test {
  protected:
    // Connects and returns the observer's end of the link.
    PeerSocket link() {
        client.connect();
        auto peer = observer.accept();
        if (!peer) throw std::runtime_error("the observer saw no connection");
        return std::move(*peer);
    }

    LogCapture log;
    FakeDevice device;
    FakeObserver observer;
    boost::shared_ptr<TCPIntSession> session = boost::make_shared<TCPIntSession>(device);
    ClientImpl client{"127.0.0.1", observer.port(), session};
};

TEST_F(TCPIntSessionTest, AnnouncesTheRobotWithIdsCountingFromOneOneLineEach) {
    // Unsent for want of a link, a status uses up no id.
    try {
        session->sendRobotStatus(true);
        ADD_FAILURE() << "sent without a link";
    } catch (const velk::core::Exception& e) {
        EXPECT_EQ(e.getMessage(), "not connected");
    }
    auto peer = link();
    session->sendRobotStatus(true);
    device.updaterPort = 4712;  // an updater opened anew
    session->sendRobotStatus(false);
    TiXmlElement other("Other");
    session->sendInternalCommand(other);

    const std::string expected =
        robotStatus(1, 2, true, 4711) + robotStatus(2, 2, false, 4712) +
        R"(<?xml version="1.0" ?><InternalCommand id="3"><Other /></InternalCommand>)" + End;
    EXPECT_EQ(peer.receive(expected), expected);
}

TEST_F(TCPIntSessionTest, CommandsSentFromTwoThreadsAtOnceReachTheWireInIdOrder) {
    auto peer = link();
    // One thread announces the robot, the other sends commands long enough to print that
    // the short ones would overtake them between taking an id and sending.
    TiXmlElement large("Large");
    for (int i = 0; i < 300; ++i) large.InsertEndChild(TiXmlElement("Point"));
    constexpr int PerThread = 300;
    std::thread eventThread([&] {
        for (int i = 0; i < PerThread; ++i) session->sendRobotStatus(i % 2 == 0);
    });
    std::thread terminalWorker([&] {
        for (int i = 0; i < PerThread; ++i) session->sendInternalCommand(large);
    });
    eventThread.join();
    terminalWorker.join();

    // Message by message: a receive() until the last id would search all it holds after
    // every chunk.
    const std::string tag = R"(<InternalCommand id=")";
    const std::string last = tag + std::to_string(2 * PerThread) + "\"";
    std::string received;
    for (std::string step = "?"; !step.empty() && received.find(last) == std::string::npos;) {
        step = peer.receive(End);
        received += step;
    }
    std::vector<int> ids;
    for (auto at = received.find(tag); at != std::string::npos; at = received.find(tag, at + 1))
        ids.push_back(std::atoi(received.c_str() + at + tag.size()));
    std::vector<int> expected(2 * PerThread);
    for (int i = 0; i < 2 * PerThread; ++i) expected[i] = i + 1;
    EXPECT_EQ(ids, expected);
}

TEST_F(TCPIntSessionTest, ALinkThatBreaksAndComesBackPostsLostThenUp) {
    auto peer = link();
    EXPECT_EQ(device.events(1), (Events{10}));
    peer.drop();
    auto returned = observer.accept();
    ASSERT_TRUE(returned);
    EXPECT_EQ(device.events(3), (Events{10, 11, 10}));
    client.close();
    EXPECT_EQ(device.events(4), (Events{10, 11, 10, 11}));
}

TEST_F(TCPIntSessionTest, EveryConnectionStateBecomesItsEvent) {
    const std::pair<ConnectionState, int> cases[] = {
        {velk::net::tcp::Connected, 10},
        {velk::net::tcp::Reconnected, 10},
        {velk::net::tcp::Disconnected, 11},
        {velk::net::tcp::ConnectionLost, 11},
    };
    Events expected;
    for (const auto& [state, event] : cases) {
        session->stateChanged(state);
        expected.push_back(event);
        // One at a time: a state repeated while its event is pending merges with it.
        ASSERT_EQ(device.events(expected.size()), expected);
    }
    // A last event marks the end: nothing else was posted before it.
    session->stateChanged(velk::net::tcp::Connected);
    expected.push_back(10);
    EXPECT_EQ(device.events(expected.size()), expected);
}

TEST_F(TCPIntSessionTest, CommandsFromTheObserverAreLoggedAndNeverAnswered) {
    auto peer = link();
    peer.send(R"(<Command id="1"><KeepAlive/></Command>)" + End + R"(<Command id="2"/>)" + End +
              R"(<InternalCommand id="3"><RobotStatus/></InternalCommand>)" + End + "<<" + End);
    ASSERT_TRUE(waitFor([&] { return !log.linesWith("TCPSessionError").empty(); }));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"all clear", "xmlReceived: not a valid command",
                                        R"(<Command id="1"><KeepAlive /></Command>)",
                                        "xmlReceived: not a valid command", R"(<Command id="2" />)",
                                        "TCPSessionError: wrong command format received"}));
    // The first bytes back are the next status: nothing was answered before it.
    session->sendRobotStatus(true);
    EXPECT_EQ(peer.receive(End), robotStatus(1, 2, true, 4711));
    EXPECT_TRUE(session->isConnected());
}

TEST_F(TCPIntSessionTest, ServesAsThePrototypeOfAServerForTheSameOwner) {
    velk::net::tcp::ServerMTImpl server(0, 0, 1, session);
    server.open();
    auto peer = PeerSocket::connectTo(server.localPort());
    EXPECT_EQ(device.events(1), (Events{10}));
    peer.send(R"(<Command id="1"><KeepAlive/></Command>)" + End);
    ASSERT_TRUE(waitFor([&] { return !log.linesWith("not a valid command").empty(); }));
    peer.drop();
    EXPECT_EQ(device.events(2), (Events{10, 11}));
    EXPECT_FALSE(session->isConnected());  // the prototype itself serves nothing
}

}  // namespace
