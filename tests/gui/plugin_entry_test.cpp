// The GUI plug-in as the host loads it: the built module opened with dlopen, its entry,
// its description, and which names it serves.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTabWidget>
#include <memory>
#include <string>

#include "plugin/gui/device_widget.h"
#include "plugin/gui/interface.h"
#include "support/fake_device.h"
#include "support/tavrin_dader_info.h"

namespace {

using gui_test::FakeDevice;

class GuiPlugin {
  public:
    GuiPlugin() : handle_(dlopen(TAVRIN_GUI_PLUGIN, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            error_ = dlerror();
            return;
        }
        entry_ = reinterpret_cast<plugin::gui::EntryFunction>(
            dlsym(handle_, plugin::gui::EntrySymbol));
        if (!entry_) error_ = std::string("no entry ") + plugin::gui::EntrySymbol;
    }
    ~GuiPlugin() {
        if (handle_) dlclose(handle_);
    }
    GuiPlugin(const GuiPlugin&) = delete;
    GuiPlugin& operator=(const GuiPlugin&) = delete;

    const std::string& error() const { return error_; }
    plugin::gui::EntryFunction entry() const { return entry_; }
    plugin::gui::Interface& interface() const {
        plugin::gui::Interface* out = nullptr;
        entry_(&out);
        return *out;
    }

  private:
    void* handle_;
    plugin::gui::EntryFunction entry_ = nullptr;
    std::string error_;
};

class GuiPluginLoading : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(plugin_.error().empty()) << plugin_.error(); }

    static QSet<QWidget*> topLevelWidgets() {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return QSet<QWidget*>(widgets.begin(), widgets.end());
    }

    // Declared first so that it is unloaded last, after every widget it made is gone.
    GuiPlugin plugin_;
    std::unique_ptr<FakeDevice> device_ = FakeDevice::withDefaults();
};

TEST_F(GuiPluginLoading, HandsOutOneInterfaceThatDescribesTheProduct) {
    plugin::gui::Interface* first = nullptr;
    plugin::gui::Interface* second = nullptr;
    plugin_.entry()(&first);
    plugin_.entry()(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    expectTavrinDaderInfo(first->info());
}

// A probe tells the host that the plug-in serves the names; it must not build the dialog
// (the host never deletes a probe's answer, so anything built would leak or stay open).
TEST_F(GuiPluginLoading, AProbeForTheDialogAnswersWithoutBuildingAnything) {
    const QSet<QWidget*> before = topLevelWidgets();
    plugin::gui::DeviceWidget* answer =
        plugin_.interface().loadDeviceWidget("VELK GmbH Tavrin Dader", "dialog", *device_, true);
    EXPECT_EQ(answer, plugin::gui::ProbeAnswer);
    EXPECT_EQ(topLevelWidgets(), before);
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_TRUE(device_->execs.empty());
}

TEST_F(GuiPluginLoading, BuildsTheDialogForTheDeviceAndItsWidgetName) {
    std::unique_ptr<plugin::gui::DeviceWidget> dialog(
        plugin_.interface().loadDeviceWidget("VELK GmbH Tavrin Dader", "dialog", *device_, false));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog.get(), plugin::gui::ProbeAnswer);
    EXPECT_TRUE(dialog->isWindow());
    const auto* pages = dialog->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 5);
    // Opening the dialog shows the device's values; it changes none of them.
    EXPECT_TRUE(device_->writes.empty());
    dialog.reset();
}

// Names are compared byte by byte; the host asks with exactly the names it was given.
TEST_F(GuiPluginLoading, ServesNoOtherNames) {
    const std::pair<const char*, const char*> names[] = {
        {"VELK GmbH Tavrin Dader", "Dialog"},
        {"VELK GmbH Tavrin Dader", "dialog "},
        {"VELK GmbH Tavrin Dader", ""},
        {"VELK GmbH Tavrin", "dialog"},
        {"velk gmbh tavrin dader", "dialog"},
        {"VELK GmbH Tavrin Dader Map", "dialog"},
        {"", "dialog"},
    };
    const QSet<QWidget*> before = topLevelWidgets();
    for (const auto& [device, widget] : names) {
        for (const bool probe : {true, false}) {
            EXPECT_EQ(plugin_.interface().loadDeviceWidget(device, widget, *device_, probe), nullptr)
                << '"' << device << "\" \"" << widget << "\" probe " << probe;
        }
    }
    EXPECT_EQ(topLevelWidgets(), before);
}

}  // namespace
