// Terminals that hold the robot and then misbehave: one that resets its connection frees
// the robot once its session has waited for it in vain, and the next terminal gets it; one
// that resets and comes back within that wait still has it; one that goes silent keeps its
// session while the device goes on cycling, adopting maps and sending the silent terminal
// its maps. A terminal that releases the robot frees it at once, and hears every answer it
// was owed first.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "linked_device.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using TerminalPeer = LinkedDevice;

// The next terminal after a release comes from the releasing terminal's own address, or
// from another one.
class TerminalRelease : public LinkedDevice, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_F(TerminalPeer, AResetTerminalFreesTheRobotForTheNextOnceItsTakeoverWaitEnds) {
    PeerSocket owner = acquireRobot();
    // Another address: a terminal that only waits its turn, not the lost one returning.
    PeerSocket next = PeerSocket::connectTo(commandPort_, "127.0.0.2");
    const auto reset = Clock::now();
    owner.reset();

    next.send(command(2, R"(<AquireVandrel terminalId="2" />)"));
    EXPECT_EQ(next.receive(End, 10s), okReply(2));
    EXPECT_GE(Clock::now() - reset, 3900ms) << "the robot is held for the lost terminal first";
    const auto lines = output().lines();
    const auto freed = std::find(lines.begin(), lines.end(), "log: Terminal 127.0.0.1 disconnected");
    EXPECT_NE(std::find(freed, lines.end(), "log: Terminal id is 2"), lines.end())
        << "freed, then taken by the next terminal";
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));
}

TEST_F(TerminalPeer, ASilentTerminalKeepsItsSessionWhileTheDeviceGoesOn) {
    PeerSocket owner = acquireRobot();
    DatagramPeer mapSender;

    const auto silentUntil = Clock::now() + 1s;
    for (int x = 100; Clock::now() < silentUntil; ++x) {
        SCOPED_TRACE(x);
        const auto cycleStart = Clock::now();
        device_.host().cycle();
        EXPECT_LT(Clock::now() - cycleStart, 500ms) << "a cycle does not wait for the terminal";
        ASSERT_TRUE(adoptMapAt(x, mapSender));
    }
    const auto sentMap = terminalMaps_.receive();
    ASSERT_TRUE(sentMap) << "the silent terminal still gets maps";
    EXPECT_NE(sentMap->find("<Map"), std::string::npos);

    owner.send(keepAlive(3));
    EXPECT_EQ(owner.receive(End), okReply(3));
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));
    EXPECT_EQ(linesStartingWith("log: Terminal 127.0.0.1 disconnected"), 0u);
}

TEST_P(TerminalRelease, FreesTheRobotAtOnceForTheNextTerminal) {
    PeerSocket owner = acquireRobot();
    const auto taken = nextAnnouncement(*link_);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->available, "0");
    // The observer hears of the free robot while the next terminal is busy acquiring it
    // (and of it taken again right after, perhaps in the same read).
    auto freed = std::async(std::launch::async, [&] {
        const bool announced =
            link_->receive(R"(available="1")").find(R"(available="1")") != std::string::npos;
        return std::make_pair(announced, Clock::now());
    });

    const auto released = Clock::now();
    owner.send(command(2, "<ReleaseRobot />"));
    PeerSocket next = PeerSocket::connectTo(commandPort_, GetParam());
    next.send(command(3, R"(<AquireVandrel terminalId="2" />)"));
    EXPECT_EQ(next.receive(End), okReply(3));
    const auto answeredAfter = Clock::now() - released;
    const auto [announced, announcedAt] = freed.get();

    ASSERT_TRUE(announced);
    EXPECT_LT(millisecondsOf(announcedAt - released), 100);
    EXPECT_LT(millisecondsOf(answeredAfter), 200);
    EXPECT_TRUE(owner.closedByPeer());
    EXPECT_TRUE(output().waitForLines("log: Terminal id is 2"));
}

INSTANTIATE_TEST_SUITE_P(Faults, TerminalRelease, ::testing::Values("127.0.0.1", "127.0.0.2"),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("SameAddress")
                                                    : std::string("OtherAddress");
                         });

TEST_F(TerminalPeer, KeepAlivesSentWithTheReleaseAreAllAnsweredBeforeTheConnectionEnds) {
    const LogCapture log;
    PeerSocket owner = acquireRobot();
    owner.send(keepAlive(2) + keepAlive(3) + command(4, "<ReleaseRobot />"));
    EXPECT_EQ(owner.receive(okReply(3)), okReply(2) + okReply(3));
    EXPECT_TRUE(owner.closedByPeer());
    EXPECT_TRUE(output().waitForLines("log: Terminal 127.0.0.1 disconnected"));
    EXPECT_EQ(log.linesWith("error sending!"), std::vector<std::string>{});
}

TEST_F(TerminalPeer, ATerminalThatResetsAndComesBackWithinTheWaitKeepsItsRobot) {
    PeerSocket owner = acquireRobot();
    ASSERT_TRUE(cycleUntil("acquireRobot", Variant(true)));
    ASSERT_TRUE(cycleUntil("acquireRobot", Variant(false)));  // the pulse is over
    const auto pulseWrites = device_.host().writeCount(VariableKind::Input, "acquireRobot");

    owner.reset();
    // A terminal notices the reset and reconnects a moment later, not in the same instant.
    std::this_thread::sleep_for(100ms);
    PeerSocket back = PeerSocket::connectTo(commandPort_);
    back.send(command(5, R"(<AquireVandrel terminalId="1" />)"));
    EXPECT_EQ(back.receive(End), okReply(5));

    for (int i = 0; i < 7; ++i) device_.host().cycle();
    EXPECT_EQ(device_.host().writeCount(VariableKind::Input, "acquireRobot"), pulseWrites)
        << "no second acquisition pulse";
    EXPECT_EQ(linesStartingWith("log: Terminal id is "), 1u);
    EXPECT_EQ(linesStartingWith("log: Terminal 127.0.0.1 disconnected"), 0u);
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));
    back.send(keepAlive(6));
    EXPECT_EQ(back.receive(End), okReply(6));
}
