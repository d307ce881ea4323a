// Link events that arrive late, posted to a live device's event queue as its observer
// session and its reconnect wait would post them: a late event never undoes the present.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "direct_device.h"

using namespace std::chrono_literals;

TEST_F(DirectDevice, AReconnectWaitEndingAfterTheLinkCameBackKeepsTheLink) {
    PeerSocket link = connect();

    deliver(TavrinForum::ReconnectWaitOverEvent);

    EXPECT_TRUE(device_.isConnected());
    EXPECT_FALSE(link.closedByPeer(200ms));
    EXPECT_EQ(linesStartingWith("log: Disconnected"), 0u);
}

TEST_F(DirectDevice, ALossReportedAfterTheDisconnectStartsNoWait) {
    PeerSocket link = connect();
    device_.disconnectDevice();

    deliver(TavrinForum::LinkLostEvent);
    // A wait would have run out after 1 s and disconnected a second time.
    std::this_thread::sleep_for(1300ms);

    EXPECT_EQ(linesStartingWith("log: Lost connection"), 0u);
    EXPECT_EQ(linesStartingWith("log: Disconnected from observerd"), 1u);
    EXPECT_EQ(linesStartingWith("event: disconnected"), 1u);
}

TEST_F(DirectDevice, ALinkUpReportedAfterTheDisconnectAnnouncesNothing) {
    PeerSocket link = connect();
    device_.disconnectDevice();

    deliver(TavrinForum::LinkUpEvent);

    EXPECT_FALSE(device_.isConnected());
    EXPECT_EQ(linesStartingWith("event: connected"), 1u);
    EXPECT_EQ(linesStartingWith("log: Connected to observerd"), 1u);
}
