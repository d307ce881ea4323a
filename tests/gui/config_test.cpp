// The Config page: what reaches the device's configuration when the user edits a field,
// what a refresh shows, and the address validator behind the two address fields.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_harness.h"
#include "ip_validator.h"

namespace {

using namespace gui_test;

// Drives the Config page of a Dialog built on a FakeDevice the way a user would, by typing,
// pressing keys and moving focus, and then reads back what the fake recorded in device_->writes or
// through writesTo. Widgets are found by the text of their form label, so addressField and spinBox
// throw std::logic_error instead of returning null, and a renamed label fails the test at once.
// SetUp has already opened the dialog, and a test that changes what the device reports calls
// open() to rebuild it. Refreshes through onUpdate must record no writes, while each finished user
// edit must record exactly one.
class ConfigPage : public DialogTest {
  protected:
    // The default label picks the status receiver field, the one most tests edit; the other
    // address field is reached by passing "Zezovizor IP:".
    QLineEdit& addressField(const char* label = "Status receiver IP:") {
        auto* field = formField<QLineEdit>(page(Page::Config), label);
        if (!field) throw std::logic_error(std::string("no address field ") + label);
        return *field;
    }
    QSpinBox& spinBox(const char* label) {
        auto* box = formField<QSpinBox>(page(Page::Config), label);
        if (!box) throw std::logic_error(std::string("no spin box ") + label);
        return *box;
    }
    // Leaving the field the way a user does: to the next field, with the window active.
    void leave(QLineEdit& field) {
        // Focus only moves inside a shown, active window, so the dialog is shown and activated
        // before any focus change is attempted.
        dialog_->show();
        QApplication::setActiveWindow(dialog_.get());
        // A failed ASSERT here returns only from this helper, so the calling test carries on and
        // reports its own expectations as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        field.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
        // The port spin box is simply another focusable field on the same page; moving focus to it
        // is what takes focus away from the line edit.
        spinBox("Status receiver port:").setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field.hasFocus(); }));
    }
    void type(QLineEdit& field, const char* text) {
        // Clearing first means the field holds exactly the typed text, whatever it showed before.
        field.clear();
        // keyClicks sends one key event per character, so a page that wrote on every keystroke
        // would leave several writes here instead of none.
        QTest::keyClicks(&field, text);
    }
    // The page reports validity only through this colour: the tests expect white for a whole
    // address and (255, 128, 128) for an incomplete one.
    static QColor base(const QLineEdit& field) {
        return field.palette().color(QPalette::Active, QPalette::Base);
    }
};

// An address is written once the user is done with it, not keystroke by keystroke.
TEST_F(ConfigPage, AWholeAddressIsWrittenOnceWhenTheUserIsDone) {
    // Both ways of finishing an edit are checked, Return and focus moving away, and each pass
    // clears the writes and rebuilds the dialog so that it starts fresh.
    for (const bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "Return" : "focus moved away");
        device_->writes.clear();
        open();
        QLineEdit& field = addressField();
        type(field, "192.168.0.1");
        EXPECT_TRUE(device_->writes.empty()) << "written while typing";
        if (byReturn)
            QTest::keyClick(&field, Qt::Key_Return);
        else
            leave(field);

        // Exactly one write is expected, so an edit that wrote both on Return and again on focus
        // loss would fail here.
        ASSERT_EQ(device_->writes.size(), 1u);
        const FakeDevice::Write& write = device_->writes[0];
        EXPECT_EQ(write.kind, VariableKind::Config);
        EXPECT_EQ(write.name, "StatusReceiverIP");
        // The address must reach the device held as a std::string, not as any other type that
        // merely converts to the same text.
        EXPECT_TRUE(write.value.holds<std::string>());
        EXPECT_EQ(write.value.toString(), "192.168.0.1");
        EXPECT_EQ(base(field), QColor(Qt::white));
    }
}

// This test works on the dialog SetUp opened, and the second address field must write ZezovizorIP,
// not StatusReceiverIP.
TEST_F(ConfigPage, BothAddressFieldsWriteTheirOwnVariable) {
    QLineEdit& field = addressField("Zezovizor IP:");
    type(field, "10.0.0.254");
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_EQ(device_->writes.size(), 1u);
    EXPECT_EQ(device_->writes[0].name, "ZezovizorIP");
    EXPECT_EQ(device_->writes[0].value.toString(), "10.0.0.254");
}

TEST_F(ConfigPage, AnIncompleteAddressIsShownRedAndNeverWritten) {
    QLineEdit& field = addressField();
    // "1.2.3." has an empty fourth part, so the validator reports Intermediate and the field turns
    // red while the user is still typing.
    type(field, "1.2.3.");
    EXPECT_EQ(base(field), QColor(255, 128, 128));
    QTest::keyClick(&field, Qt::Key_Return);
    leave(field);
    EXPECT_TRUE(device_->writesTo("StatusReceiverIP").empty());
    // Neither Return nor leaving the field clears the red colour while the text is still
    // incomplete.
    EXPECT_EQ(base(field), QColor(255, 128, 128));

    // A whole address turns the field back and is written.
    type(field, "1.2.3.4");
    // The colour follows the text itself, so it is already white before Return is pressed.
    EXPECT_EQ(base(field), QColor(Qt::white));
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_EQ(device_->writesTo("StatusReceiverIP").size(), 1u);
    EXPECT_EQ(device_->writesTo("StatusReceiverIP")[0].value.toString(), "1.2.3.4");
}

// The validator answers either Acceptable or Intermediate for every case in the table, never
// Invalid, so a user can go on typing through a wrong address and only a whole one counts.
TEST(IpValidator, AcceptsOnlyFourPartsOfAtMost255) {
    const struct {
        const char* input;
        QValidator::State expected;
    } cases[] = {
        {"255.255.255.255", QValidator::Acceptable},
        {"0.0.0.0", QValidator::Acceptable},
        {"192.168.0.1", QValidator::Acceptable},
        // As the field's mask hands it over: unfilled places are blanks.
        {"192.168.0  .1  ", QValidator::Acceptable},
        {"256.1.1.1", QValidator::Intermediate},
        {"1.2.3.256", QValidator::Intermediate},
        {"1.2.3", QValidator::Intermediate},
        {"1.2.3. ", QValidator::Intermediate},
        {"1.2.3.", QValidator::Intermediate},
        {"1..2.3", QValidator::Intermediate},
        {"1.2.3.4.5", QValidator::Intermediate},
        {"", QValidator::Intermediate},
        {"a.b.c.d", QValidator::Intermediate},
        {"1.2.3.-4", QValidator::Intermediate},
    };
    IpValidator validator;
    for (const auto& c : cases) {
        // validate takes its text by non-const reference, so each case gets its own QString copy;
        // the cursor position is left at 0.
        QString input = QString::fromUtf8(c.input);
        int position = 0;
        // The input is printed in quotes so that cases differing only in trailing blanks can be
        // told apart in a failure.
        EXPECT_EQ(validator.validate(input, position), c.expected) << '"' << c.input << '"';
    }
}

// Every step the user takes is a value of its own for the device.
TEST_F(ConfigPage, WorkspaceMarginStepsBy50AndWritesEachStepAsAnInt) {
    QSpinBox& margin = spinBox("Workspace margin:");
    // The default margin is 250, so Up, Up, Down must give the three writes 300, 350 and 300,
    // steps of 50.
    EXPECT_EQ(margin.value(), 250);
    QTest::keyClick(&margin, Qt::Key_Up);
    QTest::keyClick(&margin, Qt::Key_Up);
    QTest::keyClick(&margin, Qt::Key_Down);

    const std::vector<FakeDevice::Write> writes = device_->writesTo("workspacemargin");
    ASSERT_EQ(writes.size(), 3u);
    const int expected[] = {300, 350, 300};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].kind, VariableKind::Config);
        EXPECT_TRUE(writes[i].value.holds<int>()) << i;
        EXPECT_EQ(writes[i].value.toInt(), expected[i]) << i;
    }
    // Three writes in total, the same as those to workspacemargin, means no other variable was
    // written along the way.
    EXPECT_EQ(device_->writes.size(), 3u);
}

// The reconnect timeout is a 32-bit value; it is no port and must not be cut to 65535.
TEST_F(ConfigPage, ShowsAReconnectTimeoutAbovePortRange) {
    // The value is set before open() so the page reads it at construction; a spin box limited to
    // 65535 would show a smaller number.
    device_->setConfig("ZezovizorReconnectTimeout", 100000);
    open();
    EXPECT_EQ(spinBox("Zezovizor reconnect timeout:").value(), 100000);

    // The same limit is then checked on the refresh path: the page opens with 10, and onUpdate
    // then brings in 100000 without recording a write.
    device_->setConfig("ZezovizorReconnectTimeout", 10);
    open();
    Bundle bundle;
    bundle.config("ZezovizorReconnectTimeout", 100000);
    dialog_->onUpdate(bundle);
    EXPECT_EQ(spinBox("Zezovizor reconnect timeout:").value(), 100000);
    EXPECT_TRUE(device_->writes.empty());
}

TEST_F(ConfigPage, OpeningThePageShowsTheDeviceValuesAndWritesNothing) {
    // These expected numbers are the ones FakeDevice::withDefaults reports; opening the page must
    // show them without writing any back.
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_EQ(spinBox("Robot ID:").value(), 0);
    EXPECT_EQ(spinBox("Updater server port:").value(), 46200);
    EXPECT_EQ(spinBox("Command port:").value(), 46300);
    EXPECT_EQ(addressField().text(), "127.0.0.1");
    EXPECT_EQ(spinBox("Status receiver port:").value(), 46100);
    EXPECT_EQ(spinBox("Terminal map port:").value(), 46400);
    EXPECT_EQ(spinBox("Map wait time:").value(), 100);
    EXPECT_EQ(addressField("Zezovizor IP:").text(), "127.0.0.1");
    EXPECT_EQ(spinBox("Zezovizor command port:").value(), 46000);
    EXPECT_EQ(spinBox("Zezovizor reconnect timeout:").value(), 10);
    EXPECT_EQ(spinBox("Workspace margin:").value(), 250);
}

TEST_F(ConfigPage, ARefreshShowsEveryValueAndWritesNothing) {
    const struct {
        const char* label;
        const char* variable;
        int value;
    } numbers[] = {
        {"Robot ID:", "RobotId", 2},
        {"Updater server port:", "UpdaterServerPort", 46202},
        {"Command port:", "CommandPort", 46302},
        {"Status receiver port:", "StatusReceiverPort", 46102},
        {"Terminal map port:", "TerminalMapPort", 46402},
        {"Map wait time:", "MapWaitTime", 250},
        {"Zezovizor command port:", "ZezovizorCommandPort", 46002},
        {"Zezovizor reconnect timeout:", "ZezovizorReconnectTimeout", 30},
        {"Workspace margin:", "workspacemargin", 400},
    };
    Bundle bundle;
    // Each variable gets its own value, different from its default, so a refresh that filled the
    // wrong field would show up here.
    for (const auto& n : numbers) bundle.config(n.variable, n.value);
    bundle.config("StatusReceiverIP", std::string("10.1.2.3"));
    bundle.config("ZezovizorIP", std::string("10.1.2.4"));

    dialog_->onUpdate(bundle);
    for (const auto& n : numbers) EXPECT_EQ(spinBox(n.label).value(), n.value) << n.label;
    EXPECT_EQ(addressField().text(), "10.1.2.3");
    EXPECT_EQ(addressField("Zezovizor IP:").text(), "10.1.2.4");
    EXPECT_TRUE(device_->writes.empty());
    // The edits that follow are the user's again.
    QTest::keyClick(&spinBox("Robot ID:"), Qt::Key_Up);
    ASSERT_EQ(device_->writes.size(), 1u);
    EXPECT_EQ(device_->writes[0].value.toInt(), 3);
}

TEST_F(ConfigPage, ARefreshLeavesFieldsWithoutHistoryAsTheyAre) {
    QSpinBox& margin = spinBox("Workspace margin:");
    // The margin is changed first so the test can see that a refresh lacking that variable keeps
    // 500; clearing the writes drops anything that change recorded.
    margin.setValue(500);
    device_->writes.clear();

    Bundle bundle;
    // The bundle carries RobotId only, so every other field must keep what it showed, neither
    // reset to a default nor written.
    bundle.config("RobotId", 1);
    dialog_->onUpdate(bundle);
    EXPECT_EQ(spinBox("Robot ID:").value(), 1);
    EXPECT_EQ(margin.value(), 500);
    EXPECT_EQ(spinBox("Command port:").value(), 46300);
    EXPECT_EQ(addressField().text(), "127.0.0.1");
    EXPECT_TRUE(device_->writes.empty());
}

}  // namespace
