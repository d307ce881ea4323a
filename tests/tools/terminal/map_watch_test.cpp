/*
 * Tests how the device's maps are shown. mapLine sums up a Map element in one line: its robots
 * sorted by id, then the task as compact XML. MapWatcher listens for datagrams on a port, prints
 * one line per framed map to out, and writes a note to err for a map it cannot read. The Watch
 * tests run the "watch" command through runCommands, with FakeCommandPort as the command
 * connection and a thread sending maps.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/make_shared.hpp>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "fake_command_port.h"
#include "support/datagram_peer.h"
#include "velk/core/xml_text.h"
#include "velk/net/xml_framer.h"
#include "velk/terminal/command_line.h"
#include "velk/terminal/map_line.h"
#include "velk/terminal/map_watcher.h"
#include "velk/terminal/terminal.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace velk::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// Robot 2 comes before robot 0 and a Puck sits between them, so the expected line shows that
// robots are sorted and that other objects are dropped.
const char* const TwoRobotsAndATask =
    R"(<Map id="3"><Workspace><Rect x0="0" y0="1000" x1="2000" y1="0" /></Workspace>)"
    R"(<Objects><Vandrel id="2" x="300" y="400" theta="0" /><Puck id="5" x="1" y="2" />)"
    R"(<Vandrel id="0" x="1200.5" y="-800" theta="1.5" /></Objects>)"
    R"(<Task><DrivePath waypointX="250" waypointY="1200" /></Task></Map>)";

// A parse failure is recorded as a test failure, but mapLine still runs on the root element.
std::string lineOf(const std::string& xml) {
    TiXmlDocument document;
    EXPECT_TRUE(core::xml::parse(document, xml)) << xml;
    return mapLine(*document.RootElement());
}

TEST(MapLine, ShowsEveryRobotByIdThenTheTask) {
    EXPECT_EQ(lineOf(TwoRobotsAndATask),
              "map: robot 0 pose(1200.5, -800, 1.5), robot 2 pose(300, 400, 0), "
              R"(task <Task><DrivePath waypointX="250" waypointY="1200" /></Task>)");
    // A map whose objects include no Vandrel reads "map: no robot".
    EXPECT_EQ(lineOf(R"(<Map><Objects><Puck x="1" y="2" /></Objects></Map>)"), "map: no robot");
    // A Vandrel without an id cannot be shown by id, so mapLine throws.
    EXPECT_THROW(lineOf(R"(<Map><Objects><Vandrel x="1" y="2" /></Objects></Map>)"),
                 std::exception);
}

// The robot as the device's map writer puts it in front of the observer's objects.
TEST(MapLine, ReadsTheMapTheDeviceWrites) {
    namespace geometry = velk::vandrel::math::geometry2d;
    // An empty map plus one robot at (10, 20) with heading 0.25 and id 1 must come out as "robot 1
    // pose(10, 20, 0.25)".
    geometry::Map map;
    auto robot =
        boost::make_shared<velk::vandrel::map::Vandrel>(velk::math::Vector2f(10, 20), 0.25f);
    robot->setId(1);
    const auto element = geometry::toXml(map, nullptr, robot);
    EXPECT_EQ(mapLine(*element), "map: robot 1 pose(10, 20, 0.25)");
}

// Appends the terminator that ends one message in a stream.
std::string framed(const std::string& xml) {
    return xml + velk::net::MessageTerminator;
}

TEST(MapWatcher, PrintsALinePerMapAndIgnoresEverythingElse) {
    MapWatcher watcher(0);
    DatagramPeer device;
    const std::string robot =
        R"(<Map><Objects><Vandrel id="1" x="5" y="6" theta="0" /></Objects></Map>)";
    // In order, the device sends: bytes with no terminator, a framed non-XML message, a Reply,
    // half a map, a good map, a map whose robot has no id, and two maps in one datagram.
    device.sendTo(watcher.port(), "garbage, no XML and no terminator");
    device.sendTo(watcher.port(), framed("<<<"));
    device.sendTo(watcher.port(), framed(R"(<Reply id="1"><Status>ok</Status></Reply>)"));
    // Half a map: whatever follows must not be glued to it.
    device.sendTo(watcher.port(), R"(<Map><Objects><Vandrel id="1" x="1")");
    device.sendTo(watcher.port(), framed(TwoRobotsAndATask));
    device.sendTo(watcher.port(),
                  framed(R"(<Map><Objects><Vandrel x="1" y="2" /></Objects></Map>)"));
    device.sendTo(watcher.port(), framed(robot) + framed(robot));

    // Loopback datagrams wait in the socket; the watch takes them within its time.
    std::ostringstream out, err;
    // With no stop descriptors the watch runs until the deadline and returns an empty result.
    EXPECT_FALSE(watcher.watch(Clock::now() + std::chrono::milliseconds(300), {}, out, err));
    // Only the good map and both maps of the last datagram are printed. The half map is not joined
    // to the map that follows it.
    EXPECT_EQ(out.str(), lineOf(TwoRobotsAndATask) + "\n" +
                             "map: robot 1 pose(5, 6, 0)\nmap: robot 1 pose(5, 6, 0)\n");
    const std::string notes = err.str();
    EXPECT_NE(notes.find("ignored a map that cannot be read"), std::string::npos) << notes;
    // Exactly one note: the map with the id-less robot. The garbage, the Reply and the half map
    // pass without a word.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 1) << notes;
}

TEST(MapWatcher, EndsWhenAStopDescriptorIsReadable) {
    MapWatcher watcher(0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // One byte written ahead of time makes the read end readable before the watch starts.
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    std::ostringstream out, err;
    const auto start = Clock::now();
    // With no deadline, the watch ends because of the readable descriptor. It returns that
    // descriptor's position in the list, which is 1 here.
    EXPECT_EQ(watcher.watch(std::nullopt, {-1, ends[0]}, out, err), std::optional<std::size_t>(1));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ::close(ends[0]);
    ::close(ends[1]);
}

// Binding a port that is already held throws runtime_error, and the message names the port.
TEST(MapWatcher, APortInUseIsReported) {
    MapWatcher first(0);
    try {
        MapWatcher second(first.port());
        ADD_FAILURE() << "bound twice";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("cannot listen for maps on port " + std::to_string(first.port())),
                  std::string::npos);
    }
}

// The command "watch" keeps the connection open, since the device sends maps only to
// terminals that are connected, and gives up on it when the device ends it.
TEST(Watch, PrintsTheDevicesMapsWhileConnected) {
    // Binding port 0 picks a free port, and leaving the scope frees it again, so the terminal can
    // bind it.
    std::uint16_t mapPort = 0;
    {
        MapWatcher probe(0);  // a free port, released again for the terminal
        mapPort = probe.port();
    }
    FakeCommandPort commands(FakeCommandPort::Behaviour::Answer);
    // The device sends its map periodically; so does this stand-in until the run is over.
    std::atomic<bool> running{true};
    // Sends the map every 10 ms until running is cleared, so maps keep arriving during the whole
    // watch.
    std::thread device([&] {
        DatagramPeer sender;
        while (running) {
            sender.sendTo(mapPort, framed(TwoRobotsAndATask));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::ostringstream out, err;
    // "watch 0.4" ends after 0.4 seconds, and status 0 means it ended without a fault.
    const int status =
        runCommands(parseCommandLine({"--port", std::to_string(commands.port()), "--map-port",
                                      std::to_string(mapPort), "watch", "0.4"}),
                    out, err);
    // The sender thread is stopped only after the run returns, so maps arrive during the whole
    // watch.
    running = false;
    device.join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find(lineOf(TwoRobotsAndATask) + "\n"), std::string::npos) << out.str();
    // A watch on its own sends no message on the command connection.
    EXPECT_TRUE(commands.received().empty());
}

TEST(Watch, EndsWithAnErrorWhenTheDeviceEndsTheConnection) {
    // The device drops the connection at once, so the 30-second watch must end early.
    FakeCommandPort commands(FakeCommandPort::Behaviour::CloseAtOnce);
    std::ostringstream out, err;
    const auto start = Clock::now();
    Options options = parseCommandLine({"--port", std::to_string(commands.port()), "watch", "30"});
    // Port 0 binds any free port, so this test does not clash with another listener.
    options.mapPort = 0;  // any free port: no map comes
    const int status = runCommands(options, out, err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("connection closed by the device during 'watch 30'"),
              std::string::npos)
        << err.str();
    // Ending well under the requested 30 seconds shows that the closed connection, not the
    // duration, ended the watch.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace velk::terminal
