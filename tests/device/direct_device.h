#pragma once
// The device linked into the test rather than loaded as a plug-in, so that a test can reach
// the interfaces its threads use (its event queue, the updater's map interface). It has
// the host's catalogue and prints what it signals as the host stand-in does.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>

#include "fake_peers.h"
#include "hosted_device.h"
#include "tavrin/host/catalogue.h"
#include "tavrin_forum.h"
#include "wait_for.h"

// Prints what a device signals, as the host stand-in does.
class PrintingListener : public plugin::simulation::HostListener {
  public:
    explicit PrintingListener(tavrin::host::Console& console) : console_(console) {}
    void message(plugin::plugin::DataRole, const plugin::simulation::Variant& value) override {
        console_.line("log: " + value.toString());
    }
    void connected() override { console_.line("event: connected"); }
    void disconnected() override { console_.line("event: disconnected"); }

  private:
    tavrin::host::Console& console_;
};

// The device linked into the test, with the host's catalogue, printing what it signals
// as the host stand-in does.
class DirectDevice : public ::testing::Test {
  protected:
    using Variant = plugin::simulation::Variant;

    DirectDevice() {
        for (const auto& variable : tavrin::host::tavrinDaderCatalogue(0))
            delegate_.variables().declare(variable.kind, variable.name, variable.initial);
        setConfig("ZezovizorCommandPort", Variant(int(observer_.port())));
        setConfig("UpdaterServerPort", Variant(0));
        setConfig("CommandPort", Variant(0));
        setConfig("ZezovizorReconnectTimeout", Variant(1));
        device_.eventQueue().registerEvent(Delivered, [this](const Variant&) { ++delivered_; });
    }

    void setConfig(const std::string& name, const Variant& value) {
        delegate_.variables().write(plugin::simulation::VariableKind::Config, name, value);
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
        auto link = observer_.accept();
        EXPECT_TRUE(link);
        EXPECT_TRUE(output_.waitForLines("event: connected"));
        return std::move(*link);
    }
    std::size_t linesStartingWith(const std::string& prefix) {
        return output_.linesStartingWith(prefix).size();
    }

    static constexpr int Delivered = 99;  // follows an event through the queue
    FakeObserver observer_;
    LineRecorder output_;
    std::ostream stream_{&output_};
    tavrin::host::Console console_{stream_};
    // Not the fixture itself: a fixture's type changes while the derived fixtures'
    // destructors run, and the device's threads may still signal until it is gone.
    PrintingListener listener_{console_};
    plugin::simulation::DeviceDelegate delegate_{listener_};
    std::atomic<int> delivered_{0};  // outlives the device, whose queue counts it
    TavrinForum device_{delegate_, nullptr};
};

