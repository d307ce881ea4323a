/*
 * Tests the Updater, which sends the device's map snapshot, framed as an XML document, to every
 * map destination and its status text to the status port, and which passes maps received on its
 * own server port to the device. A fixture supplies a fake device and three local peers: status,
 * terminal and control. Tests that add control add it last, so its receipt marks the end of a
 * cycle's map sends. Parameterised cases cover adding and removing destinations, and further tests
 * cover failing destinations, the pause between cycles, stopping and restarting, and a busy map
 * server port.
 */
#include "velk/net/udp/updater.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "fake_map_source.h"
#include "support/datagram_peer.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "velk/core/exception.h"
#include "velk/net/xml_framer.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/circle.h"

namespace {

using namespace std::chrono_literals;
using velk::net::udp::MapSource;
using velk::net::udp::Updater;
namespace geometry = velk::vandrel::math::geometry2d;

// Long enough that a test sees exactly one cycle.
constexpr std::chrono::milliseconds LongestPeriod{65535};
// Sending to the broadcast address is refused without the broadcast option: a destination
// that fails on every send.
const char* const Unsendable = "255.255.255.255";

// A snapshot with every part set, map 4 holding circle 7 plus a task entry and robot 1, so the
// document must carry all three.
MapSource::Snapshot fullSnapshot() {
    MapSource::Snapshot state;
    state.map = boost::make_shared<geometry::Map>();
    state.map->setId(4);
    auto ball = boost::make_shared<geometry::Circle>(velk::math::Vector2f(10, 20), 5);
    ball->setId(7);
    state.map->addObject(ball);
    auto task = boost::make_shared<geometry::MapInfoGeneric>();
    task->set("task", "drive");
    state.task = task;
    state.robot = boost::make_shared<velk::vandrel::map::Vandrel>(velk::math::Vector2f(1, 2), 0.5f);
    state.robot->setId(1);
    return state;
}

// These are the exact bytes a destination must receive: the snapshot as XML, framed as one
// message, so comparing against them checks both content and framing.
std::string documentOf(const MapSource::Snapshot& state) {
    return velk::net::frameMessage(*geometry::toXml(*state.map, state.task.get(), state.robot));
}

class UpdaterTest : public ::testing::Test {
  protected:
    std::unique_ptr<Updater> makeUpdater(std::chrono::milliseconds period = LongestPeriod) {
        // Map server port 0 lets the system pick a free port, which mapServerPort() then reports;
        // status datagrams go to the status peer.
        return std::make_unique<Updater>(0, device, "127.0.0.1", status.port(), period);
    }

    LogCapture log;
    FakeMapSource device;
    DatagramPeer status;
    DatagramPeer terminal;
    DatagramPeer control;  // the last destination: once it has the map, every other has too
};

TEST_F(UpdaterTest, SendsTheMapWithTaskAndRobotToEveryTerminalAndTheStatusUnchanged) {
    const auto state = fullSnapshot();
    device.set(state);
    auto updater = makeUpdater();
    updater->addMapDestination("127.0.0.1", terminal.port());
    // A destination given by host name must resolve and receive the same bytes as one given by
    // address.
    updater->addMapDestination("localhost", control.port());
    // The status text holds the message terminator text, yet it must arrive byte for byte, with
    // nothing added.
    updater->setStatusText("battery ok <!-- END -->");
    updater->start();
    const std::string document = documentOf(state);
    // These checks guard the comparisons below: the document must hold the robot and the task, not
    // only the map.
    EXPECT_NE(document.find("<Vandrel"), std::string::npos);
    EXPECT_NE(document.find("key=\"task\""), std::string::npos);
    EXPECT_EQ(terminal.receive(), document);
    EXPECT_EQ(control.receive(), document);
    EXPECT_EQ(status.receive(), "battery ok <!-- END -->");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UpdaterTest, WithoutAMapOnlyTheStatusIsSent) {
    auto updater = makeUpdater();
    updater->addMapDestination("127.0.0.1", terminal.port());
    updater->setStatusText("idle");
    updater->start();
    EXPECT_EQ(status.receive(), "idle");  // sent after the map would have been
    // With no map, map destinations get no datagram at all.
    EXPECT_TRUE(terminal.quietFor(100ms));
}

TEST_F(UpdaterTest, AnEmptyStatusTextSendsNothing) {
    device.set(fullSnapshot());
    auto updater = makeUpdater();
    updater->addMapDestination("127.0.0.1", control.port());
    updater->start();
    EXPECT_TRUE(control.receive());
    // An empty text is skipped rather than sent as an empty datagram.
    EXPECT_TRUE(status.quietFor(100ms));
}

enum class Change { Add, Remove, AddUnsendable };

struct DestinationCase {
    const char* name;
    std::vector<Change> changes;  // to the terminal's destination, before the control's
    bool terminalReceives;
};

// A failed case is named, not dumped as bytes.
void PrintTo(const DestinationCase& c, std::ostream* out) {
    *out << c.name;
}

class MapDestinations : public UpdaterTest,
                        public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(MapDestinations, EachDestinationGetsOneDatagramPerCycle) {
    const auto state = fullSnapshot();
    device.set(state);
    auto updater = makeUpdater();
    for (const Change change : GetParam().changes) {
        if (change == Change::Add) updater->addMapDestination("127.0.0.1", terminal.port());
        if (change == Change::Remove) updater->removeMapDestination("127.0.0.1", terminal.port());
        // The broadcast address alone makes every send fail; the port does not matter.
        if (change == Change::AddUnsendable) updater->addMapDestination(Unsendable, 9);
    }
    updater->addMapDestination("127.0.0.1", control.port());
    updater->start();
    // Control is added last, so once it has its datagram the terminal's, if any, has already been
    // sent; hence the 0 ms wait below.
    EXPECT_EQ(control.receive(), documentOf(state));
    if (GetParam().terminalReceives) {
        EXPECT_EQ(terminal.receive(0ms), documentOf(state));
    }
    // No second datagram may follow, which is the check that adding a destination twice does not
    // send twice.
    EXPECT_TRUE(terminal.quietFor(100ms));
    // Control, too, received only one datagram in this cycle.
    EXPECT_TRUE(control.quietFor(0ms));
}

// NeverAdded checks that removing an unknown destination has no effect. AfterAFailingOne checks
// that a failing destination listed before the terminal does not stop the sends after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapDestinations,
    ::testing::Values(
        DestinationCase{"AddedOnce", {Change::Add}, true},
        DestinationCase{"AddedTwice", {Change::Add, Change::Add}, true},
        DestinationCase{"Removed", {Change::Add, Change::Remove}, false},
        DestinationCase{"RemovedThenAddedAgain", {Change::Add, Change::Remove, Change::Add}, true},
        DestinationCase{"NeverAdded", {Change::Remove}, false},
        DestinationCase{"AfterAFailingOne", {Change::AddUnsendable, Change::Add}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, AFailingDestinationIsLoggedEachCycleAndStarvesNoOther) {
    device.set(fullSnapshot());
    // A 5 ms period lets several cycles run within the test.
    auto updater = makeUpdater(5ms);
    updater->addMapDestination(Unsendable, 9);
    updater->addMapDestination("127.0.0.1", terminal.port());
    updater->setStatusText("status");
    updater->start();
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(terminal.receive()) << "cycle " << cycle;
        EXPECT_EQ(status.receive(), "status") << "cycle " << cycle;
    }
    // Stopping first keeps further cycles from adding log lines while they are counted.
    updater->stop();
    const auto failures = log.linesWith(std::string("send_to ") + Unsendable + ":9 failed");
    // There must be at least one failure per cycle received; more cycles may have run before
    // stop().
    EXPECT_GE(failures.size(), 3u);
    EXPECT_EQ(failures.size(), log.lines().size());  // one line per cycle, nothing else
}

TEST_F(UpdaterTest, AZeroPeriodStillPausesBetweenCycles) {
    device.set(fullSnapshot());
    auto updater = makeUpdater(0ms);
    updater->addMapDestination("127.0.0.1", control.port());
    const auto begin = std::chrono::steady_clock::now();
    updater->start();
    ASSERT_TRUE(control.receive());
    int cycles = 1;
    while (std::chrono::steady_clock::now() - begin < 100ms && control.receive(50ms)) ++cycles;
    updater->stop();
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // At most one cycle per millisecond; a spinning thread would send thousands.
    EXPECT_LE(cycles, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() + 1);
}

TEST_F(UpdaterTest, StopEndsTheLongestPauseAtOnce) {
    device.set(fullSnapshot());
    auto updater = makeUpdater(LongestPeriod);
    updater->addMapDestination("127.0.0.1", control.port());
    updater->start();
    ASSERT_TRUE(control.receive());  // in its pause now, or about to be
    const auto begin = std::chrono::steady_clock::now();
    updater->stop();
    // stop() must interrupt the 65535 ms pause rather than wait it out.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    updater->start();  // stopped, not spent: it runs again
    EXPECT_TRUE(control.receive());
}

TEST_F(UpdaterTest, MapsReceivedOnTheMapServerPortReachTheDevice) {
    auto updater = makeUpdater();
    // Port 0 was requested, so a real bound port must be reported.
    ASSERT_NE(updater->mapServerPort(), 0);
    DatagramPeer observer;
    observer.sendTo(
        updater->mapServerPort(),
        std::string("<?xml version=\"1.0\" ?><Map id=\"8\" />") + velk::net::MessageTerminator);
    const auto maps = device.waitForMaps(1);
    ASSERT_EQ(maps.size(), 1u);
    // The map parsed from the datagram keeps the id it was sent with.
    EXPECT_EQ(maps[0]->id(), 8);
}

TEST_F(UpdaterTest, AMapServerPortInUseFailsTheConstruction) {
    const auto first = makeUpdater();
    try {
        // Binding the first Updater's map server port must make this constructor throw, with the
        // server's message prefix.
        Updater second(first->mapServerPort(), device, "127.0.0.1", status.port(), LongestPeriod);
        FAIL() << "opened a port in use";
    } catch (const velk::core::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Could not open udp server: ", 0), 0u) << e.what();
    }
}

}  // namespace
