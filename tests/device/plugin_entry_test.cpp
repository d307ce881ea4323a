// The device plug-in as the host loads it: entry, interface description and device loader.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "plugin/simulation/interface.h"
#include "support/tavrin_dader_info.h"

using plugin::simulation::Interface;

namespace {

class NullListener : public plugin::simulation::HostListener {
    void message(plugin::plugin::DataRole, const plugin::simulation::Variant&) override {}
    void connected() override {}
    void disconnected() override {}
};

class DevicePlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        handle_ = dlopen(TAVRIN_DEVICE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(handle_) << dlerror();
        entry_ = reinterpret_cast<plugin::simulation::EntryFunction>(
            dlsym(handle_, "pluginSimulationInterface"));
        ASSERT_TRUE(entry_);
    }
    void TearDown() override {
        if (handle_) dlclose(handle_);
    }
    Interface& plugin() {
        Interface* interface = nullptr;
        entry_(&interface);
        return *interface;
    }

    void* handle_ = nullptr;
    plugin::simulation::EntryFunction entry_ = nullptr;
    NullListener listener_;
    plugin::simulation::DeviceDelegate delegate_{listener_};
};

}  // namespace

TEST_F(DevicePlugin, EveryEntryCallHandsOutTheSameInterface) {
    Interface* first = nullptr;
    Interface* second = nullptr;
    entry_(&first);
    entry_(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

TEST_F(DevicePlugin, DescribesItselfAsTheTavrinDaderOfVelk) {
    expectTavrinDaderInfo(plugin().info());
}

TEST_F(DevicePlugin, LoadsTheDeviceByItsExactNameOnly) {
    std::unique_ptr<plugin::simulation::Device> device(
        plugin().loadDevice("VELK GmbH Tavrin Dader", delegate_, nullptr));
    EXPECT_NE(device, nullptr);
    for (const char* name : {"VELK GmbH Tavrin Dader ", "velk gmbh tavrin forum",
                             "velk gmbh tavrin dader", "", "VELK GmbH"})
        EXPECT_EQ(plugin().loadDevice(name, delegate_, nullptr), nullptr) << name;
}

TEST_F(DevicePlugin, ServesNoUnits) {
    plugin::simulation::UnitDelegate unitDelegate;
    EXPECT_EQ(plugin().loadUnit("Command", unitDelegate), nullptr);
}
