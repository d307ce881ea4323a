// The GUI plug-in driven through the contract's own declarations: the loader, the
// widget's slots after QWidget's, and the device interface with its notifications.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdint>
#include <memory>

#include "gui_contract_mirror.h"
#include "support/fake_device.h"

namespace {

using mirror::Variant;

// Must match exactly: the tests below show that a shorter prefix of this name is refused.
constexpr const char* DeviceName = "VELK GmbH Tavrin Dader";

// plugin_ is declared before device_, so the fake device is destroyed first and the library is
// closed last.
class GuiContract : public ::testing::Test {
  protected:
    // Passes the fake device as the host delegate. With probe set, the call only asks whether such
    // a widget exists.
    mirror::DeviceWidget* load(const std::string& device, const std::string& widget,
                               bool probe) {
        return plugin_.interface().loadDeviceWidget(device, widget, *device_, probe);
    }

    mirror::LoadedPlugin<mirror::GuiInterface> plugin_{TAVRIN_GUI_PLUGIN, "pluginGuiInterface"};
    std::unique_ptr<gui_test::FakeDevice> device_ = gui_test::FakeDevice::withDefaults();
};

TEST_F(GuiContract, AProbeAnswersOneAndCreatesNothing) {
    const int widgetsBefore = QApplication::allWidgets().size();
    // The probe's answer is no object, so it is compared as an integer. An unchanged widget count
    // shows that nothing was built.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(load(DeviceName, "dialog", true)), 1u);
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

// A capitalised widget name, a prefix of the device name and the unit-widget loader are each
// refused, in both probe modes.
TEST_F(GuiContract, OtherNamesAndUnitWidgetsYieldNull) {
    plugin::simulation::UnitDelegate unitDelegate;
    for (bool probe : {true, false}) {
        EXPECT_EQ(load(DeviceName, "Dialog", probe), nullptr);
        EXPECT_EQ(load("VELK GmbH Tavrin", "dialog", probe), nullptr);
        EXPECT_EQ(plugin_.interface().loadUnitWidget(DeviceName, "dialog", unitDelegate, probe),
                  nullptr);
    }
}

class GuiDialogContract : public GuiContract {
  protected:
    // The base is constructed first, so plugin_ and device_ exist before load runs. This member is
    // destroyed before the base's members.
    GuiDialogContract() : widget_(load(DeviceName, "dialog", false)) {}

    // Takes the first button whose parent is the dialog itself, skipping buttons nested inside
    // tabs. Throws if there is none.
    QPushButton& connectButton() {
        for (QPushButton* button : widget_->findChildren<QPushButton*>())
            if (button->parentWidget() == widget_.get()) return *button;
        throw std::logic_error("no connect button");
    }

    // Goes before the plug-in is closed.
    std::unique_ptr<mirror::DeviceWidget> widget_;
};

TEST_F(GuiDialogContract, TheWidgetSlotsAfterQWidgetsLandOnTheirOwn) {
    ASSERT_NE(widget_, nullptr);
    auto* tabs = widget_->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Blanking the tab's text means only a real retranslate can bring "Status" back.
    tabs->setTabText(0, QString());
    widget_->retranslate();
    EXPECT_EQ(tabs->tabText(0), "Status");

    EXPECT_EQ(widget_->trans("Status"), "Status");
    // Each slot has a distinct return type or value, so a call that landed in a neighbouring slot
    // would show up here.
    EXPECT_EQ(widget_->helpAction(), nullptr);
    EXPECT_TRUE(widget_->helpContext().isEmpty());
    widget_->update();
    EXPECT_EQ(widget_->currentLanguage(), "en");
    EXPECT_TRUE(widget_->libraryActions().isEmpty());
}

TEST_F(GuiDialogContract, RequestsReachTheHostThroughTheirOwnSlots) {
    ASSERT_NE(widget_, nullptr);
    mirror::DeviceInterface& device = *widget_;
    // 46300 is the fake device's default; exactly one Config write then shows that
    // writeConfigVariable reached its own slot.
    EXPECT_EQ(device.readConfigVariable("CommandPort").toInt(), 46300);
    device.beginTransaction("contract");
    device.writeConfigVariable("CommandPort", Variant(46301));
    device.endTransaction();
    ASSERT_EQ(device_->writesTo("CommandPort").size(), 1u);
    EXPECT_EQ(device_->writesTo("CommandPort")[0].kind, plugin::gui::VariableKind::Config);

    device.connectDevice();
    EXPECT_EQ(device_->connects, 1);
    EXPECT_EQ(device_->disconnects, 0);
    device.disconnectDevice();
    EXPECT_EQ(device_->disconnects, 1);
}

TEST_F(GuiDialogContract, NotificationsLandOnTheDialogsOwn) {
    ASSERT_NE(widget_, nullptr);
    mirror::DeviceInterface& device = *widget_;

    device_->connected = true;
    device.onConnected();
    EXPECT_EQ(connectButton().text(), "Disconnect");
    device_->connected = false;
    device.onDisconnected();
    EXPECT_EQ(connectButton().text(), "Connect");

    // The log must end with this text, which shows onMessage reached the dialog's log.
    device.onMessage(1000, Variant(std::string("through the contract")));
    auto* log = widget_->findChild<QPlainTextEdit*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->toPlainText().endsWith("through the contract"))
        << log->toPlainText().toStdString();

    // Only checks that an empty bundle is accepted without failing.
    device.onUpdate(plugin::gui::HistoryBundle());
}

}  // namespace
