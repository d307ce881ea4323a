#pragma once
// The device linked into the test rather than loaded as a plug-in, so that a test can reach
// the interfaces its threads use (its event queue, the updater's map interface), linked to
// a fake observer on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/device_rig.h"
#include "support/wait_for.h"
#include "tavrin_forum.h"

class DirectDevice : public ::testing::Test {
  protected:
    using Variant = plugin::simulation::Variant;

    DirectDevice() {
        device_.eventQueue().registerEvent(Delivered, [this](const Variant&) { ++delivered_; });
    }

    // Posts the event and waits until the device has handled it.
    void deliver(int event) {
        const int before = delivered_;
        device_.eventQueue().postEvent(event, Variant());
        device_.eventQueue().postEvent(Delivered, Variant());
        ASSERT_TRUE(waitFor([&] { return delivered_ > before; }));
    }
    // Connects and returns the observer's end, once the device reported the link up.
    PeerSocket connect() {
        device_.connectDevice();
        auto link = rig_.observer().accept();
        EXPECT_TRUE(link);
        EXPECT_TRUE(rig_.output().waitForLines("event: connected"));
        return std::move(*link);
    }
    std::size_t linesStartingWith(const std::string& prefix) {
        return rig_.output().linesStartingWith(prefix).size();
    }

    static constexpr int Delivered = 99;  // follows an event through the queue
    std::atomic<int> delivered_{0};       // outlives the device, whose queue counts it
    DeviceRig rig_ = DeviceRig::Builder()
                         .linked()
                         .withFakeObserver()
                         .loopbackPorts()
                         .config("ZezovizorReconnectTimeout", Variant(1))
                         .build();
    TavrinForum& device_ = rig_.linkedDevice();
};
