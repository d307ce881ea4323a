// A terminal's path, end to end, between real sockets on 127.0.0.1: the observer links
// and sends maps, a terminal acquires the robot and sends a path, the host program sees
// it as a pulse and a clamped path, and the program's task travels back to the terminal
// with the map.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/datagram_peer.h"
#include "support/device_peers.h"
#include "support/device_rig.h"
#include "support/wait_for.h"
#include "tavrin/host/literal.h"
#include "velk/navigation/pose_list.h"

namespace {

using plugin::simulation::Variant;
using plugin::simulation::VariableKind;
using velk::navigation::Pose;
using velk::navigation::PoseList;
using namespace std::chrono_literals;

// Prepends the XML declaration and appends End, the delimiter that receive(End) reads up to,
// giving one framed message.
std::string message(const std::string& element) {
    return R"(<?xml version="1.0" ?>)" + element + End;
}

// A workspace of 2000 x 1000, robot 0 at (500, 500) heading 0 and a ball straight ahead.
const std::string WorldMap = message(
    R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="2000" y1="1000" /></Workspace>)"
    R"(<Objects><Vandrel id="0" x="500" y="500" theta="0" /><Puck id="5" x="900" y="520" />)"
    R"(<Drehteil id="101" x="1500" y="200" /></Objects></Map>)");

// Each test gets a device linked to a fake observer over loopback, with status and terminal maps
// sent to the fixture's own datagram peers. The constructor sets configuration, connects the host,
// accepts the observer's link and reads its first announcement for the map port before starting
// the device.
class TerminalPath : public ::testing::Test {
  protected:
    TerminalPath() {
        device_.setConfig("ZezovizorReconnectTimeout", Variant(0));
        device_.setConfig("StatusReceiverPort", Variant(int(statusReceiver_.port())));
        device_.setConfig("TerminalMapPort", Variant(int(terminalMaps_.port())));
        device_.setConfig("MapWaitTime", Variant(20));
        // A margin of 100 gives the clamp traced in the first test: path points are held 100
        // inside the workspace.
        device_.setConfig("workspacemargin", Variant(100.f));
        // Only terminal id 2 has a start pose and ball target here; TerminalIds adds StartPose1
        // for id 1.
        device_.setConfig("StartPose2", Variant(Pose::at(300, 400, 1.5f)));
        device_.setConfig("BallTarget2", Variant(Pose::at(1800, 900, 0)));
        device_.host().connect();
        auto link = observer_.accept();
        EXPECT_TRUE(link);
        observerLink_.emplace(std::move(*link));
        const auto announced = nextAnnouncement(*observerLink_);
        EXPECT_TRUE(announced);
        // Left at 0 when no announcement came, with the failure already recorded by the
        // expectation above.
        mapPort_ = announced ? announced->mapPort : 0;
        device_.device().start();
    }

    // Host cycles until the input has the value, or 5 s passed.
    bool cycleUntil(const std::string& input, const Variant& expected) {
        return waitFor([&] {
            device_.host().cycle();
            // Floats within 1e-3 count as equal; each attempt runs one more host cycle so the
            // device can publish.
            return tavrin::host::literalMatches(device_.input(input), expected, 1e-3f);
        });
    }
    Variant input(const std::string& name) { return device_.input(name); }
    void setOutput(const std::string& name, const Variant& value) {
        device_.host().set(VariableKind::Output, name, value);
    }
    // Counts host writes to an input, so a test can tell a value written again from one left
    // unchanged.
    std::uint64_t writes(const std::string& name) {
        return device_.host().writeCount(VariableKind::Input, name);
    }
    // The next datagram on `peer` that contains `text`, or "" within 5 s.
    static std::string receiveWith(DatagramPeer& peer, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Datagrams without `text` are skipped; each wait lasts at most 1 s, so the loop can
            // overrun the 5 s deadline by up to that.
            const auto datagram = peer.receive(1s);
            if (datagram && datagram->find(text) != std::string::npos) return *datagram;
        }
        return "";
    }

    DatagramPeer statusReceiver_;
    DatagramPeer terminalMaps_;
    DatagramPeer mapSender_;
    DeviceRig device_ = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    // Both are initialized from device_, so device_ must stay declared above them.
    FakeObserver& observer_ = device_.observer();
    const std::uint16_t commandPort_ = device_.commandPort();
    std::optional<PeerSocket> observerLink_;
    std::uint16_t mapPort_ = 0;
};

}  // namespace

TEST_F(TerminalPath, FromTheTerminalToTheProgramAndBackWithTheMap) {
    // The observer's map corrects the robot's pose.
    mapSender_.sendTo(mapPort_, WorldMap);
    // odometry_initialized turns true once the map has set the robot's pose, after which pose_i
    // holds the map's values.
    ASSERT_TRUE(cycleUntil("odometry_initialized", Variant(true)));
    EXPECT_EQ(input("pose_i").value<Pose>(), Pose::at(500, 500, 0));
    EXPECT_EQ(input("workspaceuly").toFloat(), 1000.f);
    EXPECT_EQ(input("drehteilpose").value<Pose>(), Pose::at(1500, 200));

    // A terminal connects: the robot is announced taken, the terminal gets maps.
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    const auto taken = nextAnnouncement(*observerLink_);
    ASSERT_TRUE(taken);
    // After the link-up announcement, a connecting terminal is announced with available "0", the
    // robot taken.
    EXPECT_EQ(taken->available, "0");
    ASSERT_TRUE(device_.output().waitForLines("log: Terminal 127.0.0.1 connected"));
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));

    // The acquire is answered with the command's own id; terminalId 2 selects StartPose2 and
    // BallTarget2 from the configuration.
    terminal.send(message(R"(<Command id="7"><AquireVandrel terminalId="2" /></Command>)"));
    EXPECT_EQ(terminal.receive(End),
              message(R"(<Reply id="7"><Status>ok</Status></Reply>)"));
    EXPECT_TRUE(device_.output().waitForLines("log: Terminal id is 2"));
    EXPECT_TRUE(cycleUntil("acquireRobot", Variant(true)));
    EXPECT_EQ(input("startpose").value<Pose>(), Pose::at(300, 400, 1.5f));
    EXPECT_EQ(input("balltarget").value<Pose>(), Pose::at(1800, 900, 0));

    // The path starts at the robot and is clamped 100 inside the workspace.
    terminal.send(message(R"(<Command id="8"><DrivePath><Polyline><P x="-50" y="1200" />)"
                          R"(<P x="1000" y="500" /><P x="1500" y="700" /></Polyline>)"
                          R"(</DrivePath></Command>)"));
    // Worked clamp: the workspace 0..2000 by 0..1000 with margin 100 keeps x in 100..1900 and y in
    // 100..900, so (-50, 1200) becomes (100, 900); the robot's pose (500, 500) is put in front.
    const PoseList expected{Pose::at(500, 500), Pose::at(100, 900), Pose::at(1000, 500),
                            Pose::at(1500, 700)};
    ASSERT_TRUE(cycleUntil("path", Variant(expected)));
    EXPECT_TRUE(input("drivePath").toBool());

    // The program drives it; its task reaches the terminal with the map, the robot first.
    setOutput("task", Variant(4));
    setOutput("drivepath_next_waypoint", Variant(Pose::at(250, 1200)));
    device_.host().cycle();
    const std::string sent = receiveWith(terminalMaps_, "<Task>");
    EXPECT_NE(sent.find(R"(<Task><DrivePath waypointX="250" waypointY="1200" /></Task>)"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find(R"(<Objects><Vandrel id="0" x="500" y="500")"), std::string::npos)
        << sent;
}

TEST_F(TerminalPath, ObjectFetchPulsesFiveCyclesThenWritesAllFalseOnce) {
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    terminal.send(message(R"(<Command id="1"><AquireVandrel terminalId="1" /></Command>)"));
    ASSERT_FALSE(terminal.receive(End).empty());
    ASSERT_TRUE(cycleUntil("acquireRobot", Variant(true)));
    // acquireRobot is itself a pulse: waiting for it to fall back keeps it from overlapping the
    // fetch.
    ASSERT_TRUE(cycleUntil("acquireRobot", Variant(false)));
    device_.host().cycle();

    const auto before = writes("objectFetch");
    terminal.send(message(R"(<Command id="2"><ObjectFetch /></Command>)"));
    // Until the command arrives, the idle pulse writes nothing.
    ASSERT_TRUE(cycleUntil("objectFetch", Variant(true)));
    // The cycle that showed true counts as the first; six more follow. Five true cycles then one
    // false write make the six writes counted from before; the second false cycle writes nothing.
    std::vector<bool> seen{true};
    for (int cycle = 1; cycle < 7; ++cycle) {
        device_.host().cycle();
        seen.push_back(input("objectFetch").toBool());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(writes("objectFetch") - before, 6u) << "nothing written in the seventh cycle";
}

TEST_F(TerminalPath, TheStatusTextCarriesTheProgramsOutputs) {
    setOutput("bumper", Variant(true));
    device_.host().cycle();
    // The status datagram starts with the declaration, the robot id 0 and the bumper output as
    // value "1", and carries no End.
    const std::string status = receiveWith(statusReceiver_, "<VandrelStatus");
    EXPECT_EQ(status.rfind(R"(<?xml version="1.0" ?><VandrelStatus id="0"><Bumper value="1" />)", 0),
              0u)
        << status;
    EXPECT_EQ(status.find(End), std::string::npos) << "sent as it is, unterminated";
}

TEST_F(TerminalPath, DisconnectTerminalDropsEveryTerminal) {
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    ASSERT_TRUE(device_.output().waitForLines("log: Terminal 127.0.0.1 connected"));
    // One cycle with the output true is enough to close the terminal's socket and log it; the
    // command port keeps listening.
    setOutput("disconnect_terminal", Variant(true));
    device_.host().cycle();
    setOutput("disconnect_terminal", Variant(false));
    EXPECT_TRUE(terminal.closedByPeer());
    EXPECT_TRUE(device_.output().waitForLines("log: Terminal 127.0.0.1 disconnected"));
    EXPECT_TRUE(tcpPortOpen(commandPort_)) << "terminals may connect again at once";
}

TEST_F(TerminalPath, ASecondTerminalWaitsUnservedUntilTheFirstLetsGo) {
    PeerSocket first = PeerSocket::connectTo(commandPort_);
    first.send(message(R"(<Command id="1"><AquireVandrel terminalId="1" /></Command>)"));
    ASSERT_FALSE(first.receive(End).empty());

    PeerSocket second = PeerSocket::connectTo(commandPort_);
    second.send(message(R"(<Command id="2"><AquireVandrel terminalId="3" /></Command>)"));
    // The second connection is accepted but its command waits unanswered for 300 ms, since one
    // worker serves terminals one at a time; dropping the first releases it.
    EXPECT_EQ(second.receive(End, 300ms), "") << "the one worker serves the first terminal";

    first.drop();
    EXPECT_EQ(second.receive(End), message(R"(<Reply id="2"><Status>ok</Status></Reply>)"));
    EXPECT_TRUE(device_.output().waitForLines("log: Terminal id is 3"));
}

// A terminal id and the start pose it should select; Pose() is expected for ids 0 and 4, which
// have no start pose configured.
struct TerminalIdCase {
    int id;
    Pose startPose;
};

class TerminalIds : public TerminalPath, public ::testing::WithParamInterface<TerminalIdCase> {};

// Id 1 reads StartPose1 set here; ids 0 and 4 have none and get a null pose. The ball target is
// checked only for being null exactly when the start pose is.
TEST_P(TerminalIds, SelectTheStartPoseAndBallTarget) {
    device_.setConfig("StartPose1", Variant(Pose::at(11, 12, 0)));
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    terminal.send(message(R"(<Command id="1"><AquireVandrel terminalId=")" +
                          std::to_string(GetParam().id) + R"(" /></Command>)"));
    ASSERT_FALSE(terminal.receive(End).empty());
    ASSERT_TRUE(cycleUntil("acquireRobot", Variant(true)));
    EXPECT_EQ(input("startpose").value<Pose>(), GetParam().startPose);
    EXPECT_EQ(input("balltarget").value<Pose>().isNull, GetParam().startPose.isNull);
}

INSTANTIATE_TEST_SUITE_P(Ids, TerminalIds,
                         ::testing::Values(TerminalIdCase{1, Pose::at(11, 12, 0)},
                                           TerminalIdCase{0, Pose()}, TerminalIdCase{4, Pose()}));

TEST_F(TerminalPath, StopPulsesStopAndLeavesThePathPublished) {
    mapSender_.sendTo(mapPort_, WorldMap);
    ASSERT_TRUE(cycleUntil("odometry_initialized", Variant(true)));
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    // A one-point polyline gives a two-pose path, the robot's pose then the point, which is what
    // is checked at the end.
    terminal.send(message(R"(<Command id="1"><DrivePath><Polyline><P x="600" y="600" />)"
                          R"(</Polyline></DrivePath></Command>)"));
    ASSERT_TRUE(cycleUntil("drivePath", Variant(true)));
    const auto pathWrites = writes("path");

    // Stop and KeepAlive share one command; the stop pulse must not rewrite the path, checked over
    // six further cycles by the write count.
    terminal.send(message(R"(<Command id="2"><Stop /><KeepAlive /></Command>)"));
    ASSERT_TRUE(cycleUntil("stop", Variant(true)));
    EXPECT_EQ(terminal.receive(End, 200ms), "") << "only the first command runs";
    for (int cycle = 0; cycle < 6; ++cycle) device_.host().cycle();
    EXPECT_EQ(writes("path"), pathWrites);
    EXPECT_EQ(input("path").value<PoseList>().size(), 2u);
}

TEST_F(TerminalPath, AReleasedRobotIsFreeAtOnce) {
    PeerSocket first = PeerSocket::connectTo(commandPort_);
    first.send(message(R"(<Command id="1"><AquireVandrel terminalId="1" /></Command>)"));
    ASSERT_FALSE(first.receive(End).empty());

    // Timed from the release, so the disconnect must follow in under 1 s, while the log wait
    // itself allows up to 6 s.
    const auto released = std::chrono::steady_clock::now();
    first.send(message(R"(<Command id="2"><ReleaseVandrel /></Command>)"));
    EXPECT_TRUE(first.closedByPeer());
    ASSERT_TRUE(device_.output().waitForLines("log: Terminal 127.0.0.1 disconnected", 1, 6s));
    EXPECT_LT(std::chrono::steady_clock::now() - released, 1s)
        << "a released session waits for no takeover";

    // A new terminal acquiring with another id shows the robot and the worker were freed.
    PeerSocket next = PeerSocket::connectTo(commandPort_);
    next.send(message(R"(<Command id="3"><AquireVandrel terminalId="2" /></Command>)"));
    EXPECT_EQ(next.receive(End), message(R"(<Reply id="3"><Status>ok</Status></Reply>)"));
}

// The observer must not offer the robot of a terminal that is on to anyone else.
TEST_F(TerminalPath, ALinkThatComesBackAnnouncesTheRobotTakenWhileATerminalIsOn) {
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    const auto taken = nextAnnouncement(*observerLink_);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->available, "0");

    // Dropping the observer's end makes the device link again; its first announcement must still
    // show the robot taken.
    observerLink_->drop();
    auto back = observer_.accept();
    ASSERT_TRUE(back);
    const auto again = nextAnnouncement(*back);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->available, "0");
}

TEST_F(TerminalPath, ATerminalsMapDestinationIsRemovedAsItWasAdded) {
    mapSender_.sendTo(mapPort_, WorldMap);
    ASSERT_TRUE(cycleUntil("odometry_initialized", Variant(true)));
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    // A map datagram on the terminal port shows the terminal's map destination was added.
    ASSERT_FALSE(receiveWith(terminalMaps_, "<Map").empty());

    // The configuration changes while the terminal is on; its maps must still stop.
    DatagramPeer elsewhere;
    // Changing the port before the disconnect means the destination removed must be the one added,
    // not one built from the current configuration.
    device_.setConfig("TerminalMapPort", Variant(int(elsewhere.port())));
    terminal.drop();
    ASSERT_TRUE(device_.output().waitForLines("log: Terminal 127.0.0.1 disconnected"));
    // Maps already on their way are drained, for a bounded time: a destination left
    // behind would keep them coming for ever.
    const auto drainUntil = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < drainUntil && terminalMaps_.receive(100ms)) {
    }
    EXPECT_TRUE(terminalMaps_.quietFor(300ms));
    EXPECT_TRUE(elsewhere.quietFor(100ms));
}
