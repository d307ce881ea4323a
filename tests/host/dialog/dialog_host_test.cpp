// The runner's side of the device dialog: requests go to the simulation thread, the
// device's signals and the runner's own answers come back on the GUI thread.

#include "tavrin/host/dialog_host.h"

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <QDoubleSpinBox>
#include <QTest>
#include <algorithm>
#include <sstream>
#include <thread>

#include "recording_widget.h"
#include "tavrin/host/simulation_thread.h"
#include "tavrin/host/unit_host.h"
#include "velk/navigation/pose.h"

namespace {

using namespace std::chrono_literals;
using plugin::simulation::VariableKind;
using plugin::simulation::Variant;
using tavrin::host::DeviceHost;
using tavrin::host::DialogHost;
using tavrin::host::PluginLibrary;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Every call the recording device recorded so far, cycles included, one "call@thread" per
// line; the threads are numbered in the order of their first call.
std::string allRecordedCalls() {
    void* library = dlopen(TAVRIN_RECORDING_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return {};
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(library, "recordedCalls"));
    const std::string text = calls ? calls() : "";
    dlclose(library);
    return text;
}

// The recording device's calls so far but its cycles.
std::vector<std::string> recordedCalls() {
    std::istringstream text(allRecordedCalls());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("cycle@", 0) != 0) lines.push_back(line);
    return lines;
}

class DialogHostTest : public ::testing::Test {
  protected:
    DialogHostTest() {
        host_.createDevice(std::make_unique<PluginLibrary>(TAVRIN_RECORDING_PLUGIN));
        dialogHost_.attach(widget_);
    }

    // Delivers what was queued to the GUI thread until `done` holds, at most 5 s.
    template <class Done>
    static bool deliverUntil(Done done) {
        return QTest::qWaitFor(done, 5000);
    }

    std::ostringstream output_;
    tavrin::host::Console console_{output_};
    DeviceHost host_{0, console_};
    DialogHost dialogHost_{host_, 20ms};
    RecordingWidget widget_{dialogHost_};
};

TEST_F(DialogHostTest, RequestsWaitForTheSimulationThreadAndRunThereInOrder) {
    dialogHost_.writeVariable(VariableKind::Config, "ZezovizorIP",
                              Variant::fromStdString("1.2.3.4"));
    dialogHost_.connectDevice();
    dialogHost_.directExec(Variant(1), Variant(true));
    dialogHost_.disconnectDevice();
    EXPECT_THAT(recordedCalls(), IsEmpty());
    EXPECT_EQ(host_.get(VariableKind::Config, "ZezovizorIP").toString(), "127.0.0.1");

    std::thread simulation([this] { host_.jobs().runPending(); });
    simulation.join();
    EXPECT_EQ(host_.get(VariableKind::Config, "ZezovizorIP").toString(), "1.2.3.4");
    EXPECT_THAT(recordedCalls(), ElementsAre("connect@0", "exec 1 true@0", "disconnect@0"));
}

TEST_F(DialogHostTest, EveryRequestRunsOnTheThreadThatCycles) {
    tavrin::host::UnitHost units(host_, "no units are loaded");
    tavrin::host::SimulationThread simulation(host_, units, console_, 5ms, nullptr, [](bool) {});
    dialogHost_.connectDevice();
    dialogHost_.directExec(Variant(3), Variant(false));
    // Both requests ran, and the thread cycled at least once: the stop may otherwise come
    // before the first cycle.
    ASSERT_TRUE(deliverUntil([] {
        return recordedCalls().size() == 2 &&
               allRecordedCalls().find("cycle@") != std::string::npos;
    }));
    simulation.stop();

    // One thread made every call.
    const std::string all = allRecordedCalls();
    EXPECT_THAT(all, HasSubstr("cycle@0"));
    EXPECT_THAT(all, testing::Not(HasSubstr("@1")));
    EXPECT_THAT(recordedCalls(), ElementsAre("connect@0", "exec 3 false@0"));
}

TEST_F(DialogHostTest, AConnectThatRaisesIsLoggedAndTheButtonStillHearsTheOutcome) {
    host_.set(VariableKind::Config, "ZezovizorIP", Variant::fromStdString("refuse"));
    dialogHost_.connectDevice();
    host_.jobs().runPending();
    ASSERT_TRUE(deliverUntil([this] {
        return std::count(widget_.notifications.begin(), widget_.notifications.end(),
                          "disconnected") > 0 &&
               widget_.notifications.size() >= 2;
    }));
    EXPECT_THAT(widget_.notifications,
                Contains(HasSubstr("message 1000 connect failed: the observer refused the link")));
    EXPECT_EQ(widget_.notifications.back(), "disconnected");
}

TEST_F(DialogHostTest, AConnectTheDeviceDoesNotSignalIsAnsweredWithTheLinkItLeft) {
    // The recording device connects without telling the host; the dialog must not wait
    // for ever with its button disabled.
    dialogHost_.connectDevice();
    host_.jobs().runPending();
    ASSERT_TRUE(deliverUntil([this] { return !widget_.notifications.empty(); }));
    EXPECT_THAT(widget_.notifications, ElementsAre("connected"));

    dialogHost_.disconnectDevice();
    host_.jobs().runPending();
    ASSERT_TRUE(deliverUntil([this] { return widget_.notifications.size() == 2; }));
    EXPECT_EQ(widget_.notifications.back(), "disconnected");
}

TEST_F(DialogHostTest, SignalsOfDeviceThreadsReachTheWidgetOnTheGuiThread) {
    std::thread device([this] {
        host_.message(plugin::plugin::LogMessageRole,
                      Variant::fromStdString("from a device thread"));
        host_.connected();
    });
    device.join();
    ASSERT_TRUE(deliverUntil([this] { return widget_.notifications.size() == 2; }));
    EXPECT_THAT(widget_.notifications,
                ElementsAre("message 1000 from a device thread", "connected"));
    for (const std::thread::id thread : widget_.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(DialogHostTest, NothingReachesAWidgetOnceDetached) {
    host_.connected();
    dialogHost_.detach();
    // Runs the event loop for a while: nothing may arrive, so nothing is awaited.
    QTest::qWait(50);
    EXPECT_THAT(widget_.notifications, IsEmpty());
    EXPECT_EQ(widget_.updates, 0);
}

TEST_F(DialogHostTest, AWriteTheHostCannotTakeIsLoggedNotQueued) {
    dialogHost_.writeVariable(VariableKind::Config, "RobotId", Variant::fromStdString("one"));
    dialogHost_.writeVariable(VariableKind::Config, "NoSuchSetting", Variant(1));
    ASSERT_TRUE(deliverUntil([this] { return widget_.notifications.size() == 2; }));
    EXPECT_THAT(widget_.notifications[0], HasSubstr("message 1000 config variable \"RobotId\""));
    EXPECT_THAT(widget_.notifications[1], HasSubstr("NoSuchSetting"));
}

TEST_F(DialogHostTest, UpdatesComeAboutEveryPeriod) {
    ASSERT_TRUE(deliverUntil([this] { return widget_.updates >= 3; }));
}

// The dialog's values are made by the GUI plug-in's code; the host keeps that plug-in
// loaded until the device's variables that hold them are gone.
TEST(DialogPlugInValues, AValueTheDialogWroteIsDroppedBeforeThePlugInIsUnloaded) {
    std::ostringstream output;
    tavrin::host::Console console(output);
    auto host = std::make_unique<DeviceHost>(0, console);
    host->createDevice(std::make_unique<PluginLibrary>(TAVRIN_RECORDING_PLUGIN));
    auto gui = std::make_shared<PluginLibrary>(TAVRIN_GUI_PLUGIN, tavrin::host::PluginKind::Gui);
    host->retainLibrary(gui);
    {
        DialogHost dialogHost(*host, 20ms);
        std::unique_ptr<plugin::gui::DeviceWidget> dialog(gui->guiInterface().loadDeviceWidget(
            DeviceHost::DeviceName, "dialog", dialogHost, false));
        ASSERT_TRUE(dialog);
        // The first pose field of the Navigation page: the x of "StartPose1".
        auto fields = dialog->findChildren<QDoubleSpinBox*>();
        ASSERT_FALSE(fields.empty());
        fields.front()->setValue(1234);
        host->jobs().runPending();
        dialogHost.detach();
    }
    EXPECT_EQ(
        host->get(VariableKind::Config, "StartPose1").value<velk::navigation::Pose>().position[0],
        1234.f);
    gui.reset();
    host.reset();
}

}  // namespace
