// The device plug-in driven through the contract's own declarations: each call must reach
// the operation of that name, shown by an effect only that operation has.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "contract_mirror.h"
#include "support/fake_peers.h"
#include "support/wait_for.h"
#include "tavrin/host/catalogue.h"

namespace {

using plugin::simulation::VariableKind;
using mirror::Variant;

constexpr const char* DeviceName = "VELK GmbH Tavrin Dader";

// Counts what the device signals to the host.
class CountingListener : public plugin::simulation::HostListener {
  public:
    void message(plugin::plugin::DataRole, const Variant&) override { ++messages; }
    void connected() override { ++connects; }
    void disconnected() override { ++disconnects; }

    std::atomic<int> messages{0};
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
};

class DeviceContract : public ::testing::Test {
  protected:
    DeviceContract() {
        for (const auto& variable : tavrin::host::tavrinDaderCatalogue(0))
            delegate_.variables().declare(variable.kind, variable.name, variable.initial);
        setConfig("ZezovizorCommandPort", Variant(int(observer_.port())));
        setConfig("UpdaterServerPort", Variant(0));
        setConfig("CommandPort", Variant(0));
        device_.reset(plugin_.interface().loadDevice(DeviceName, delegate_, nullptr));
    }

    void setConfig(const std::string& name, const Variant& value) {
        delegate_.variables().write(VariableKind::Config, name, value);
    }
    std::uint64_t writes(VariableKind kind, const std::string& name) const {
        return delegate_.variables().writeCount(kind, name);
    }
    // Connects and returns the observer's end once the device reported the link up.
    std::optional<PeerSocket> connect() {
        device_->connectDevice();
        std::optional<PeerSocket> peer = observer_.accept();
        EXPECT_TRUE(peer.has_value());
        EXPECT_TRUE(waitFor([&] { return listener_.connects == 1; }));
        return peer;
    }

    FakeObserver observer_;
    // The values the device wrote run its code when dropped: the store goes before the
    // plug-in is closed, and the device before the store.
    mirror::LoadedPlugin<mirror::SimulationInterface> plugin_{TAVRIN_DEVICE_PLUGIN,
                                                              "pluginSimulationInterface"};
    CountingListener listener_;
    plugin::simulation::DeviceDelegate delegate_{listener_};
    std::unique_ptr<mirror::Device> device_;
};

TEST_F(DeviceContract, LoadersServeOnlyTheDevice) {
    ASSERT_NE(device_, nullptr);
    plugin::simulation::UnitDelegate unitDelegate;
    EXPECT_EQ(plugin_.interface().loadUnit(DeviceName, unitDelegate), nullptr);
    EXPECT_EQ(plugin_.interface().loadDevice("VELK GmbH Tavrin Dader ", delegate_, nullptr),
              nullptr);
}

TEST_F(DeviceContract, DirectExecSetsAndReadsTheDebugSwitches) {
    ASSERT_NE(device_, nullptr);
    device_->directExec(Variant(3), Variant(true));
    EXPECT_TRUE(device_->directExec(Variant(2), Variant()).toBool());
    EXPECT_FALSE(device_->directExec(Variant(0), Variant()).toBool());
}

TEST_F(DeviceContract, EachOperationLandsOnItsOwnSlot) {
    ASSERT_NE(device_, nullptr);
    EXPECT_FALSE(device_->isConnected());

    const auto peer = connect();
    EXPECT_TRUE(device_->isConnected());
    EXPECT_EQ(listener_.disconnects, 0);

    // The slots whose host does nothing must not run anything of the device's.
    device_->init();
    device_->on_actorVariantAdded("variant");
    device_->on_actorVariantRemoved("variant");
    device_->on_actorVariantDisplayNameChanged("variant", "shown");
    device_->on_inputAdded("input");
    device_->on_inputRemoved("input");
    device_->on_inputRenamed("input", "renamed");
    device_->on_outputAdded("output");
    device_->on_outputRemoved("output");
    device_->on_outputRenamed("output", "renamed");
    char programmer = 0;
    device_->program(reinterpret_cast<mirror::DeviceProgrammer&>(programmer));
    EXPECT_TRUE(device_->isConnected());
    EXPECT_EQ(listener_.disconnects, 0);
    EXPECT_EQ(writes(VariableKind::Input, "pose_i"), 0u);

    // publishInputs writes the pose in every cycle; only processOutputs writes the pose
    // debug state, and only while that switch is on.
    device_->directExec(Variant(3), Variant(true));
    device_->start();
    device_->publishInputs();
    EXPECT_EQ(writes(VariableKind::Input, "pose_i"), 1u);
    EXPECT_EQ(writes(VariableKind::State, "debugOdometryPose"), 0u);
    device_->processOutputs();
    EXPECT_EQ(writes(VariableKind::Input, "pose_i"), 1u);
    EXPECT_EQ(writes(VariableKind::State, "debugOdometryPose"), 1u);

    device_->stop();
    EXPECT_TRUE(device_->isConnected());
    device_->disconnectDevice();
    EXPECT_TRUE(waitFor([&] { return listener_.disconnects >= 1; }));
    EXPECT_FALSE(device_->isConnected());
}

}  // namespace
