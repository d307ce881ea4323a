/*
 * Tests TavrinForum against a simulation DeviceDelegate whose listener records every message it is
 * handed. Each test gets a new fixture, so all switches start off. The tests check that a log
 * message reaches the host as a string, how directExec sets and reads switches by an integer
 * command, and that a new device is not connected.
 */
#include "tavrin_forum.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using plugin::simulation::Variant;

namespace {

class RecordingListener : public plugin::simulation::HostListener {
  public:
    void message(plugin::plugin::DataRole role, const Variant& value) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages.emplace_back(role, value);
    }
    void connected() override {}
    void disconnected() override {}

    std::mutex mutex_;
    std::vector<std::pair<int, Variant>> messages;
};

class Device : public ::testing::Test {
  protected:
    RecordingListener listener_;
    // The listener is declared first and the delegate before the device, because members are built
    // in declaration order and each is built from the one above it.
    plugin::simulation::DeviceDelegate delegate_{listener_};
    TavrinForum device_{delegate_, nullptr};
};

}  // namespace

TEST_F(Device, LogMessagesGoToTheHostAsTextWithTheLogRole) {
    device_.logMessage("hello");
    ASSERT_EQ(listener_.messages.size(), 1u);
    EXPECT_EQ(listener_.messages[0].first, 1000);
    EXPECT_TRUE(listener_.messages[0].second.holds<std::string>());
    EXPECT_EQ(listener_.messages[0].second.toString(), "hello");
}

// Commands 0 and 2 read two switches, both false at first; command 3 with true sets the one
// command 2 reads and returns an empty Variant, leaving command 0's switch false until command 1
// sets it.
TEST_F(Device, DirectExecSwitchesAndReportsTheDebugOutputs) {
    EXPECT_FALSE(device_.directExec(Variant(0), Variant()).toBool());
    EXPECT_FALSE(device_.directExec(Variant(2), Variant()).toBool());

    EXPECT_TRUE(device_.directExec(Variant(3), Variant(true)).isEmpty());
    EXPECT_TRUE(device_.directExec(Variant(2), Variant()).value<bool>());
    EXPECT_FALSE(device_.directExec(Variant(0), Variant()).value<bool>());

    EXPECT_TRUE(device_.directExec(Variant(1), Variant(true)).isEmpty());
    EXPECT_TRUE(device_.directExec(Variant(0), Variant()).value<bool>());
}

TEST_F(Device, DirectExecIgnoresUnknownCommandsAndTreatsNonIntsAsZero) {
    device_.directExec(Variant(1), Variant(true));
    EXPECT_TRUE(device_.directExec(Variant(7), Variant(false)).isEmpty());
    EXPECT_TRUE(device_.directExec(Variant(0), Variant()).value<bool>());
    // A command of another type reads the map debug switch, like command 0.
    EXPECT_TRUE(device_.directExec(Variant(std::string("1")), Variant(false)).value<bool>());
    EXPECT_TRUE(device_.directExec(Variant(), Variant(false)).value<bool>());
}

TEST_F(Device, IsNotConnectedBeforeConnecting) {
    EXPECT_FALSE(device_.isConnected());
}
