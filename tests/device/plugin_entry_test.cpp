// The device plug-in as the host loads it: entry, interface description and device loader.

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "plugin/simulation/interface.h"
#include "support/tavrin_dader_info.h"
#include "tavrin/host/shared_library.h"

using plugin::simulation::Interface;

namespace {

// Ignores every host callback; it exists only because the device delegate needs a listener to be
// built.
class NullListener : public plugin::simulation::HostListener {
    void message(plugin::plugin::DataRole, const plugin::simulation::Variant&) override {}
    void connected() override {}
    void disconnected() override {}
};

class DevicePlugin : public ::testing::Test {
  protected:
    // TAVRIN_DEVICE_PLUGIN names the library to load; a LibraryError fails SetUp with its message,
    // and gtest then skips the test body.
    void SetUp() override {
        try {
            library_ = std::make_unique<tavrin::host::SharedLibrary>(TAVRIN_DEVICE_PLUGIN);
        } catch (const tavrin::host::LibraryError& e) {
            FAIL() << e.what();
        }
        // The lookup takes a function type, so the pointer is stripped from EntryFunction; a
        // missing symbol gives a null pointer and fails here.
        entry_ = library_->function<std::remove_pointer_t<plugin::simulation::EntryFunction>>(
            "pluginSimulationInterface");
        ASSERT_TRUE(entry_);
    }
    // Calls the entry anew on every use, which holds together only because the first test expects
    // each call to hand out the same interface.
    Interface& plugin() {
        Interface* interface = nullptr;
        entry_(&interface);
        return *interface;
    }

    std::unique_ptr<tavrin::host::SharedLibrary> library_;
    plugin::simulation::EntryFunction entry_ = nullptr;
    NullListener listener_;
    // Declared after listener_ so the listener is already constructed when the delegate is built
    // from it.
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
    // A trailing space, other letter case, an empty string or a prefix of the name each load
    // nothing.
    for (const char* name : {"VELK GmbH Tavrin Dader ", "velk gmbh tavrin forum",
                             "velk gmbh tavrin dader", "", "VELK GmbH"})
        EXPECT_EQ(plugin().loadDevice(name, delegate_, nullptr), nullptr) << name;
}

TEST_F(DevicePlugin, ServesNoUnits) {
    plugin::simulation::UnitDelegate unitDelegate;
    EXPECT_EQ(plugin().loadUnit("Command", unitDelegate), nullptr);
}
