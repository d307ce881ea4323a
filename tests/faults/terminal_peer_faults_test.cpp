// Terminals that hold the robot and then misbehave: one that resets its connection frees
// the robot once its session has waited for it in vain, and the next terminal gets it; one
// that goes silent keeps its session while the device goes on cycling, adopting maps and
// sending the silent terminal its maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "linked_device.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using TerminalPeer = LinkedDevice;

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
