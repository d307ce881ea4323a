#include "velk/net/tcp/tcp_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_peers.h"
#include "support/german_locale.h"
#include "support/log_capture.h"
#include "velk/net/tcp/server_mt_impl.h"

// Poses in failure messages as (x, y, orientation, isNull, hasOrientation).
namespace velk::core {
void PrintTo(const Vector<navigation::Pose>& poses, std::ostream* out) {
    *out << "{";
    for (const auto& pose : poses)
        *out << " (" << pose.position[0] << ", " << pose.position[1] << ", " << pose.orientation
             << ", " << pose.isNull << ", " << pose.hasOrientation << ")";
    *out << " }";
}
}  // namespace velk::core

namespace {

using velk::navigation::Pose;
using velk::navigation::PoseList;
using velk::net::tcp::ServerMTImpl;
using velk::net::tcp::Session;
using velk::net::tcp::TCPSession;
using Lines = std::vector<std::string>;

const std::string End = "<!-- END -->";

std::string reply(int id, const std::string& child) {
    return R"(<?xml version="1.0" ?><Reply id=")" + std::to_string(id) + R"(">)" + child +
           "</Reply>" + End;
}
std::string okReply(int id) {
    return reply(id, "<Status>ok</Status>");
}
std::string command(int id, const std::string& body) {
    return R"(<Command id=")" + std::to_string(id) + R"(">)" + body + "</Command>" + End;
}

// The device as a terminal session sees it. Records every call but the availability query
// as one line, in the order made; the worker makes them while the test reads them.
class FakeDevice : public velk::net::tcp::TerminalSessionOwner {
  public:
    void logMessage(const std::string& text) override { add("log " + text); }
    bool isAvailable() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return available_;
    }
    void setAvailable(bool available) override {
        std::lock_guard<std::mutex> lock(mutex_);
        available_ = available;
        addLocked(std::string("setAvailable ") + (available ? "true" : "false"));
    }
    void setControllingSession(const Session::Pointer& session) override {
        std::lock_guard<std::mutex> lock(mutex_);
        controlling_ = session;
        addLocked("setControllingSession");
    }
    void applyTerminalId(int id) override { add("applyTerminalId " + std::to_string(id)); }
    void requestCommand(int code) override { add("requestCommand " + std::to_string(code)); }
    void driveAlongPath(const PoseList& poses) override {
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = poses;
        addLocked("driveAlongPath " + std::to_string(poses.size()));
    }
    void stopDriving() override { add("stopDriving"); }
    void onTerminalConnected(const std::string& address) override {
        add("onTerminalConnected " + address);
        if (failOnConnect) throw velk::core::Exception("no map destination");
    }
    void onTerminalDisconnected(const std::string& address) override {
        add("onTerminalDisconnected " + address);
        // Two lines of text: the log must still get one.
        if (failOnDisconnect) throw velk::core::Exception("updater\ngone");
    }

    // Sets the flag without recording a call, as another terminal's session would.
    void makeAvailable(bool available) {
        std::lock_guard<std::mutex> lock(mutex_);
        available_ = available;
    }
    // The calls so far, once `last` is among them or 5 s have passed.
    Lines callsUntil(const std::string& last) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const auto& call : calls_)
                if (call == last) return true;
            return false;
        });
        return calls_;
    }
    Lines calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
        path_.reset();
    }
    Session::Pointer controlling() {
        std::lock_guard<std::mutex> lock(mutex_);
        return controlling_.lock();
    }
    std::optional<PoseList> path() {
        std::lock_guard<std::mutex> lock(mutex_);
        return path_;
    }

    std::atomic<bool> failOnConnect{false};     // set before the terminal connects
    std::atomic<bool> failOnDisconnect{false};  // set before the terminal connects

  private:
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        addLocked(call);
    }
    void addLocked(const std::string& call) {
        calls_.push_back(call);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    Lines calls_;
    bool available_ = true;
    boost::weak_ptr<Session> controlling_;
    std::optional<PoseList> path_;
};

struct PathCase {
    const char* what;
    std::string drivePath;
    std::optional<PoseList> driven;  // none: nothing driven
};

// Terminals on a command server of one worker, as the device runs it, whose sessions serve
// a fake device. Without takeover, so that a closed connection ends its session at once.
template <class Base>
class SessionFixture : public Base {
  protected:
    SessionFixture() { server.open(); }

    // A terminal from `from` whose session has registered it, with the calls forgotten.
    PeerSocket connect(const char* from = "127.0.0.1") {
        device.forget();
        auto terminal = PeerSocket::connectTo(server.localPort(), from);
        const std::string registered = "onTerminalConnected " + std::string(from);
        EXPECT_EQ(device.callsUntil(registered), Lines{registered});
        device.forget();
        return terminal;
    }
    // Sends `bytes`, then a KeepAlive as a barrier: once its reply is back, everything sent
    // before it has been handled. Returns all the terminal received.
    std::string sendThenKeepAlive(PeerSocket& terminal, const std::string& bytes) {
        terminal.send(bytes + command(99, "<KeepAlive/>"));
        return terminal.receive(okReply(99));
    }

    // What a DrivePath made the device do, and that nothing but its name was logged.
    void expectDriven(const PathCase& c) {
        SCOPED_TRACE(c.what);
        auto terminal = connect();
        EXPECT_EQ(sendThenKeepAlive(terminal, command(3, c.drivePath)), okReply(99));
        Lines expected{"log New Command: DrivePath"};
        if (c.driven) expected.push_back("driveAlongPath " + std::to_string(c.driven->size()));
        EXPECT_EQ(device.calls(), expected);
        EXPECT_EQ(device.path(), c.driven);
        EXPECT_EQ(log.lines(), Lines{});
        terminal.drop();
        device.callsUntil("setAvailable true");
    }

    LogCapture log;
    FakeDevice device;
    const boost::shared_ptr<TCPSession> prototype = boost::make_shared<TCPSession>(device);
    ServerMTImpl server{0, 0, 1, prototype};
};

using TCPSessionTest = SessionFixture<::testing::Test>;
using TCPSessionUnderGermanLocale = SessionFixture<GermanLocale>;

TEST_F(TCPSessionTest, KeepAliveIsAnsweredOkAndNothingElse) {
    auto terminal = connect();
    terminal.send(command(12, "<KeepAlive/>"));
    EXPECT_EQ(terminal.receive(End),
              R"(<?xml version="1.0" ?><Reply id="12"><Status>ok</Status></Reply><!-- END -->)");
    EXPECT_EQ(device.calls(), Lines{});
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(TCPSessionTest, AcquiringAFreeRobotTakesItForThisTerminal) {
    auto terminal = connect();
    EXPECT_EQ(sendThenKeepAlive(terminal, command(5, R"(<AquireVandrel terminalId="2"/>)")),
              okReply(5) + okReply(99));
    EXPECT_EQ(device.calls(),
              (Lines{"log New Command: AquireVandrel", "setAvailable false",
                     "setControllingSession", "applyTerminalId 2", "requestCommand 0"}));
    // The device was handed this terminal's own session, not the prototype or a copy.
    const auto controlling = device.controlling();
    ASSERT_TRUE(controlling);
    controlling->send("through the device");
    EXPECT_EQ(terminal.receive("device"), "through the device");
    EXPECT_EQ(log.lines(), Lines{});
}

// A terminal that asks again for the robot it holds, as one does after its connection was
// taken over, keeps it: no second acquisition for the program, only a changed id applied.
TEST_F(TCPSessionTest, AcquiringTheRobotThisTerminalHoldsKeepsIt) {
    struct Case {
        const char* what;
        int terminalId;
        Lines calls;
    };
    const Case cases[] = {
        {"same id", 2, {"log New Command: AquireVandrel"}},
        {"another id", 3, {"log New Command: AquireVandrel", "applyTerminalId 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto terminal = connect();
        EXPECT_EQ(sendThenKeepAlive(terminal, command(5, R"(<AquireVandrel terminalId="2"/>)")),
                  okReply(5) + okReply(99));
        const auto holder = device.controlling();
        device.forget();
        const std::string again =
            R"(<AquireVandrel terminalId=")" + std::to_string(c.terminalId) + R"("/>)";
        EXPECT_EQ(sendThenKeepAlive(terminal, command(6, again)), okReply(6) + okReply(99));
        EXPECT_EQ(device.calls(), c.calls);
        EXPECT_FALSE(device.isAvailable());
        EXPECT_EQ(device.controlling(), holder);
        terminal.drop();
        device.callsUntil("setAvailable true");
    }
}

TEST_F(TCPSessionTest, AnAcquisitionThatCannotBeGrantedChangesNothing) {
    struct Case {
        const char* what;
        bool available;
        std::string acquisition;
        std::string answer;  // before the barrier's
        Lines logged;
    };
    const Case cases[] = {
        {"robot taken",
         false,
         R"(<AquireVandrel terminalId="1"/>)",
         reply(6, "<Error>Vandrel not available</Error>"),
         {}},
        {"no terminal id",
         true,
         "<AquireVandrel/>",
         "",
         {R"(xmlReceived: No attribute "terminalId" in elementAquireVandrel)",
          R"(<Command id="6"><AquireVandrel /></Command>)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto terminal = connect();
        device.makeAvailable(c.available);
        EXPECT_EQ(sendThenKeepAlive(terminal, command(6, c.acquisition)), c.answer + okReply(99));
        EXPECT_EQ(device.calls(), Lines{"log New Command: AquireVandrel"});
        EXPECT_EQ(log.lines(), c.logged);
        EXPECT_FALSE(device.controlling());
        terminal.drop();
        device.callsUntil("setAvailable true");  // the session has ended
    }
}

TEST_F(TCPSessionTest, DrivePathDrivesThePointsOfItsPolylineOrNothingAtAll) {
    const PathCase cases[] = {
        {"three points, any element names",
         R"(<DrivePath><Polyline><Point x="1.5" y="-2"/><P x="3" y="4"/>)"
         R"(<Q x="1e3" y=" 0.25cm"/></Polyline></DrivePath>)",
         PoseList{Pose::at(1.5f, -2.f), Pose::at(3.f, 4.f), Pose::at(1000.f, 0.25f)}},
        {"the first Polyline, after other elements",
         R"(<DrivePath>text<Other x="9" y="9"/><Polyline><P x="1" y="2"/></Polyline>)"
         R"(<Polyline><P x="5" y="6"/></Polyline></DrivePath>)",
         PoseList{Pose::at(1.f, 2.f)}},
        {"empty Polyline", "<DrivePath><Polyline/></DrivePath>", std::nullopt},
        {"a point lacking y",
         R"(<DrivePath><Polyline><P x="1" y="2"/><P x="3"/></Polyline></DrivePath>)", std::nullopt},
        {"no Polyline", R"(<DrivePath><Line><P x="1" y="2"/></Line></DrivePath>)", std::nullopt},
    };
    for (const auto& c : cases) expectDriven(c);
}

// A host that switched the process to a decimal comma must not cut "1.5" down to 1.
TEST_F(TCPSessionUnderGermanLocale, DrivePathReadsPointsWithADecimalPoint) {
    expectDriven({"decimal point",
                  R"(<DrivePath><Polyline><P x="1.5" y="-0.25"/></Polyline></DrivePath>)",
                  PoseList{Pose::at(1.5f, -0.25f)}});
}

TEST_F(TCPSessionTest, CommandsWithoutAnswerReachTheDeviceAsTheirCalls) {
    struct Case {
        std::string sent;
        Lines calls;
    };
    const Case cases[] = {
        {command(1, "<ObjectFetch/>"), {"log New Command: ObjectFetch", "requestCommand 3"}},
        // Only the first command element counts.
        {command(2, "<Stop/><KeepAlive/>"), {"log New Command: Stop", "stopDriving"}},
        {command(3, "<Unknown/>"), {"log New Command: Unknown"}},
        // Names are compared exactly.
        {command(4, "<keepAlive/>"), {"log New Command: keepAlive"}},
        {command(5, "<stop/>"), {"log New Command: stop"}},
        {R"(<InternalCommand id="6"><KeepAlive/></InternalCommand>)" + End, {}},
    };
    auto terminal = connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(sendThenKeepAlive(terminal, c.sent), okReply(99));
        EXPECT_EQ(device.calls(), c.calls);
        device.forget();
    }
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(TCPSessionTest, ReleasingTheRobotEndsTheSessionAndFreesTheRobot) {
    for (const std::string name : {"ReleaseVandrel", "ReleaseRobot"}) {
        SCOPED_TRACE(name);
        auto terminal = connect("127.0.0.2");
        terminal.send(command(1, "<" + name + "/>"));
        EXPECT_TRUE(terminal.closedByPeer());
        EXPECT_EQ(device.callsUntil("setAvailable true"),
                  (Lines{"log New Command: " + name, "onTerminalDisconnected 127.0.0.2",
                         "requestCommand 1", "setAvailable true"}));
    }
}

TEST_F(TCPSessionTest, AnEndedTerminalIsDroppedUnderTheAddressItWasRegisteredWith) {
    auto terminal = PeerSocket::connectTo(server.localPort(), "127.0.0.3");
    terminal.send(command(4, R"(<AquireVandrel terminalId="3"/>)"));
    EXPECT_EQ(terminal.receive(End), okReply(4));
    terminal.drop();
    // The address alone, without a port, and the same text both times.
    EXPECT_EQ(device.callsUntil("setAvailable true"),
              (Lines{"onTerminalConnected 127.0.0.3", "log New Command: AquireVandrel",
                     "setAvailable false", "setControllingSession", "applyTerminalId 3",
                     "requestCommand 0", "onTerminalDisconnected 127.0.0.3", "requestCommand 1",
                     "setAvailable true"}));
    EXPECT_TRUE(device.isAvailable());
}

TEST_F(TCPSessionTest, ATerminalThatConnectsWhileTheRobotIsTakenIsTurnedAway) {
    device.makeAvailable(false);
    auto turnedAway = PeerSocket::connectTo(server.localPort());
    try {
        turnedAway.send(command(1, "<KeepAlive/>"));
    } catch (const boost::system::system_error&) {
        // Already closed: as good as unanswered.
    }
    EXPECT_EQ(turnedAway.receive(End), "");
    EXPECT_TRUE(turnedAway.closedByPeer());

    // The one worker serves the next terminal only once the first session has ended.
    device.makeAvailable(true);
    auto next = PeerSocket::connectTo(server.localPort(), "127.0.0.4");
    // The turned-away session neither registered nor, when it ended, freed the robot or
    // dropped a terminal at its address.
    EXPECT_EQ(device.callsUntil("onTerminalConnected 127.0.0.4"),
              Lines{"onTerminalConnected 127.0.0.4"});
    EXPECT_EQ(log.lines(), Lines{});
}

TEST_F(TCPSessionTest, TheRobotIsFreedWhenTheDeviceFailsWithTheTerminal) {
    struct Case {
        const char* what;
        bool failOnConnect;
        bool failOnDisconnect;
        Lines logged;
    };
    const Case cases[] = {
        // Registered half way: still dropped, so that what was done is undone.
        {"registering fails", true, false, {"session callback failed: no map destination"}},
        {"dropping fails", false, true, {"Terminal 127.0.0.1 not dropped: updater gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LogCapture caseLog;
        device.forget();
        device.failOnConnect = c.failOnConnect;
        device.failOnDisconnect = c.failOnDisconnect;
        device.makeAvailable(true);
        auto terminal = PeerSocket::connectTo(server.localPort());
        device.callsUntil("onTerminalConnected 127.0.0.1");
        terminal.drop();
        EXPECT_EQ(device.callsUntil("setAvailable true"),
                  (Lines{"onTerminalConnected 127.0.0.1", "onTerminalDisconnected 127.0.0.1",
                         "requestCommand 1", "setAvailable true"}));
        EXPECT_EQ(caseLog.lines(), c.logged);
    }
}

}  // namespace
