// The observer between real sockets on 127.0.0.1, against a fake device: the device links,
// announces its robot with a map port, gets the camera's maps there, and moves its robot with
// its status text; a link that sends what no device sends, or nothing at all, is dropped
// without holding up the others; a recorded run plays back the same maps.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/datagram_peer.h"
#include "support/fake_peers.h"
#include "support/temp_path.h"
#include "support/wait_for.h"
#include "tavrin/observer/observer.h"
#include "tavrin/observer/scenario.h"
#include "velk/core/xml_text.h"
#include "velk/vandrel/map/vandrel.h"

namespace {

using namespace tavrin::observer;
using namespace std::chrono_literals;
using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapPtr;

const std::string End = "<!-- END -->";
const std::string Scenarios = TAVRIN_OBSERVER_SCENARIOS;

std::string framed(const std::string& element) {
    return R"(<?xml version="1.0" ?>)" + element + End;
}

std::string robotStatus(int robot, bool available, int mapPort, int id = 1) {
    return framed(R"(<InternalCommand id=")" + std::to_string(id) + R"("><RobotStatus id=")" +
                  std::to_string(robot) + R"(" available=")" + (available ? "1" : "0") +
                  R"(" mapPort=")" + std::to_string(mapPort) + R"(" /></InternalCommand>)");
}

std::string statusText(int robot, double vx, double omega = 0) {
    return R"(<?xml version="1.0" ?><VandrelStatus id=")" + std::to_string(robot) +
           R"("><Bumper value="0" /><Velocity vx=")" + std::to_string(vx) + R"(" vy="0" omega=")" +
           std::to_string(omega) + R"(" /></VandrelStatus>)";
}

// A map datagram as the device's map server reads it: one framed Map document.
MapPtr readMap(const std::string& datagram) {
    EXPECT_GE(datagram.size(), End.size());
    EXPECT_EQ(datagram.substr(datagram.size() - End.size()), End);
    TiXmlDocument document;
    const std::string text = datagram.substr(0, datagram.size() - End.size());
    if (!velk::core::xml::parse(document, text) || !document.RootElement()) {
        ADD_FAILURE() << "not XML: " << text;
        return nullptr;
    }
    EXPECT_EQ(document.RootElement()->ValueStr(), "Map");
    return Map::fromXml(*document.RootElement());
}

std::optional<PlanarPose> robotIn(const MapPtr& map, int robot) {
    if (!map || !map->objects().count(robot)) return std::nullopt;
    const auto& object = map->objects().at(robot);
    if (!dynamic_cast<const velk::vandrel::map::Vandrel*>(object.get())) return std::nullopt;
    return PlanarPose{object->position().x(), object->position().y(), object->orientation()};
}

// A device's side: its link to the observer and the UDP port it takes maps on.
class FakeDevice {
  public:
    explicit FakeDevice(std::uint16_t observerPort) : link_(PeerSocket::connectTo(observerPort)) {}

    PeerSocket& link() { return link_; }
    DatagramPeer& maps() { return maps_; }
    void announce(int robot, bool available = true) {
        link_.send(robotStatus(robot, available, maps_.port(), nextId_++));
    }
    std::optional<std::string> nextDatagram(std::chrono::milliseconds timeout = 5s) {
        return maps_.receive(timeout);
    }
    // True when the maps stop: those already on their way are drained, for a bounded time.
    bool mapsEnd() {
        const auto drainUntil = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < drainUntil && maps_.receive(100ms)) {
        }
        return maps_.quietFor(300ms);
    }
    MapPtr nextMap() {
        const auto datagram = nextDatagram();
        if (!datagram) {
            ADD_FAILURE() << "no map within 5 s";
            return nullptr;
        }
        return readMap(*datagram);
    }
    // Maps until one shows the robot where `wanted` says, within 5 s.
    template <class Predicate>
    std::optional<PlanarPose> awaitRobot(int robot, Predicate wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto datagram = nextDatagram(200ms);
            if (!datagram) continue;
            const auto pose = robotIn(readMap(*datagram), robot);
            if (pose && wanted(*pose)) return pose;
        }
        return std::nullopt;
    }

  private:
    PeerSocket link_;
    DatagramPeer maps_;
    int nextId_ = 1;
};

// Lines the observer prints, from any of its threads.
class Lines {
  public:
    Observer::OnLog sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        };
    }
    bool await(const std::string& text, std::chrono::milliseconds timeout = 5s) {
        return waitFor([&] { return count(text) > 0; }, timeout);
    }
    std::size_t count(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t found = 0;
        for (const auto& line : lines_) found += line.find(text) != std::string::npos;
        return found;
    }
    std::string all() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string text;
        for (const auto& line : lines_) text += line + "\n";
        return text;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

ObserverOptions loopbackOptions() {
    ObserverOptions options;
    options.port = 0;
    options.statusBase = 0;
    options.rate = 50;
    // Short, so that the deadline's own test takes about a second.
    options.announceDeadline = 1s;
    return options;
}

World oneRobot() { return World(*loadScenario(Scenarios + "/one_robot.xml")); }
// Robot 0 as in the one-robot world, with two more robots and a zone.
World threeRobots() { return World(*loadScenario(Scenarios + "/three_robots.xml")); }

class ObserverService : public ::testing::Test {
  protected:
    ObserverService() : observer_(loopbackOptions(), threeRobots(), lines_.sink()) {
        observer_.start();
    }

    // A device linked for robot 0, once the observer has seen it announce.
    FakeDevice& announcedDevice() {
        device_.emplace(observer_.linkPort());
        EXPECT_TRUE(lines_.await("connected")) << lines_.all();
        device_->announce(0);
        EXPECT_TRUE(lines_.await(
            "robot 0: available, maps to port " + std::to_string(device_->maps().port())))
            << lines_.all();
        return *device_;
    }

    Lines lines_;
    Observer observer_;
    std::optional<FakeDevice> device_;
    DatagramPeer statusSender_;
};

TEST_F(ObserverService, AnAnnouncedDeviceGetsMapsItsReaderReadsBackWithTheRobot) {
    FakeDevice& device = announcedDevice();
    EXPECT_EQ(lines_.count("link: 127.0.0.1:"), 1u) << lines_.all();

    const MapPtr map = device.nextMap();
    ASSERT_TRUE(map);
    const auto robot = robotIn(map, 0);
    ASSERT_TRUE(robot);
    EXPECT_NEAR(robot->x, 400, 1e-3);
    EXPECT_NEAR(robot->y, 400, 1e-3);
    EXPECT_NEAR(robot->theta, M_PI / 2, 1e-5);
    EXPECT_FLOAT_EQ(map->workspace().corner1().x(), 4000);
    EXPECT_TRUE(map->objects().count(101));  // the turned part
    EXPECT_TRUE(map->objects().count(10));   // a ball
    EXPECT_TRUE(map->objects().count(200));  // the zone

    // The next announcement (a terminal took the robot) keeps the maps coming.
    device.announce(0, false);
    EXPECT_TRUE(lines_.await("robot 0: taken by a terminal")) << lines_.all();
    EXPECT_TRUE(device.nextMap());

    // One with another map port moves the maps there.
    DatagramPeer newMaps;
    device.link().send(robotStatus(0, true, newMaps.port(), 9));
    ASSERT_TRUE(lines_.await("maps to port " + std::to_string(newMaps.port()))) << lines_.all();
    EXPECT_TRUE(newMaps.receive());
    EXPECT_TRUE(device.mapsEnd());
}

TEST_F(ObserverService, AForwardSpeedInTheStatusMovesTheRobotInTheFollowingMaps) {
    FakeDevice& device = announcedDevice();
    ASSERT_TRUE(device.awaitRobot(0, [](const PlanarPose& pose) { return pose.y == 400; }));

    // Facing +y, so "vx" drives it up the workspace.
    statusSender_.sendTo(observer_.statusPort(0), statusText(0, 1000));
    const auto moved = device.awaitRobot(0, [](const PlanarPose& pose) { return pose.y > 600; });
    ASSERT_TRUE(moved) << lines_.all();
    EXPECT_NEAR(moved->x, 400, 1e-2);

    // Stopped: two maps in a row show it at the same place.
    statusSender_.sendTo(observer_.statusPort(0), statusText(0, 0));
    std::optional<PlanarPose> previous;
    const auto still = device.awaitRobot(0, [&](const PlanarPose& pose) {
        const bool same = previous && previous->y == pose.y;
        previous = pose;
        return same;
    });
    EXPECT_TRUE(still);
}

// What a device never sends on its link, and the reason the observer gives for dropping it.
struct BadMessage {
    const char* name;
    std::string bytes;
    std::string why;
};

class DroppedLink : public ObserverService, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(DroppedLink, IsClosedByTheObserverAndItsMapsEnd) {
    FakeDevice& device = announcedDevice();
    ASSERT_TRUE(device.nextMap());
    try {
        device.link().send(GetParam().bytes);
    } catch (const boost::system::system_error&) {
        // Closed before the last bytes went out: the drop came early, which is no fault.
    }
    EXPECT_TRUE(lines_.await(" dropped: " + GetParam().why)) << lines_.all();
    EXPECT_TRUE(device.link().closedByPeer(2s));
    EXPECT_TRUE(device.mapsEnd());
    // Dropped once, with its reason, and not reported lost as well.
    EXPECT_EQ(lines_.count(" dropped: "), 1u) << lines_.all();
    EXPECT_EQ(lines_.count(" lost"), 0u) << lines_.all();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DroppedLink,
    ::testing::Values(
        BadMessage{"NotXml", std::string("\x00\x01\xff not xml", 12) + End,
                   "wrong command format received"},
        // Beyond the framing limit and never terminated.
        BadMessage{"TooLong", std::string(300000, '<'), "command too long"},
        BadMessage{"Command", framed(R"(<Command id="1"><Stop /></Command>)"),
                   "a Stop command; devices only announce"},
        BadMessage{"OtherMessage", framed("<Map />"), "a Map message; devices only announce"},
        BadMessage{"EmptyInternalCommand", framed(R"(<InternalCommand id="2" />)"),
                   "an InternalCommand without a command"},
        BadMessage{"OtherInternalCommand",
                   framed(R"(<InternalCommand id="2"><Hello /></InternalCommand>)"),
                   "unknown internal command Hello"},
        BadMessage{"UnreadableAnnouncement", robotStatus(0, true, 0, 3),
                   "RobotStatus with map port \"0\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Links that never announce a robot hold nothing a device needs: a device that links after a
// dozen of them is served at once, and each silent link is dropped when its announce
// deadline runs out while the device's link stays.
TEST_F(ObserverService, SilentLinksNeitherStarveADeviceNorOutliveTheirDeadline) {
    constexpr std::size_t Silent = 12;
    const auto opened = std::chrono::steady_clock::now();
    std::vector<PeerSocket> silent;
    for (std::size_t i = 0; i < Silent; ++i)
        silent.push_back(PeerSocket::connectTo(observer_.linkPort()));
    ASSERT_TRUE(waitFor([&] { return lines_.count(" connected") == Silent; })) << lines_.all();

    FakeDevice& device = announcedDevice();
    ASSERT_TRUE(device.nextMap());
    // Served while every silent link was still open, not because their deadline freed it.
    EXPECT_EQ(lines_.count(" dropped: "), 0u) << lines_.all();

    for (auto& link : silent) EXPECT_TRUE(link.closedByPeer(3s));
    const auto closed = std::chrono::steady_clock::now() - opened;
    EXPECT_GE(closed, 1s);
    EXPECT_LT(closed, 3s);
    // Each said so; the device's link stays, and so do its maps.
    EXPECT_TRUE(waitFor([&] {
        return lines_.count(" dropped: no robot announced within 1 s") == Silent;
    })) << lines_.all();
    EXPECT_EQ(lines_.count(" dropped: "), Silent);
    EXPECT_TRUE(device.nextMap());
}

TEST_F(ObserverService, GarbageOnTheStatusPortIsDroppedAndItKeepsWorking) {
    FakeDevice& device = announcedDevice();
    const std::uint16_t status = observer_.statusPort(0);
    statusSender_.sendTo(status, "garbage");
    statusSender_.sendTo(status, statusText(1, 1000));
    statusSender_.sendTo(status, R"(<VandrelStatus id="0"><Velocity vx="nan" /></VandrelStatus>)");
    statusSender_.sendTo(status, std::string(60000, '\xff'));
    EXPECT_TRUE(waitFor([&] { return lines_.count("status 0: dropped") >= 4; })) << lines_.all();

    // The status port still reads velocities.
    statusSender_.sendTo(status, statusText(0, 1000));
    EXPECT_TRUE(device.awaitRobot(0, [](const PlanarPose& pose) { return pose.y > 450; }));
    // The status of robot 1 on robot 0's port did not move robot 0 sideways or otherwise.
    EXPECT_EQ(lines_.count("status of robot 1 on the port of robot 0"), 1u) << lines_.all();
}

TEST_F(ObserverService, ALostLinkEndsItsMaps) {
    FakeDevice& device = announcedDevice();
    ASSERT_TRUE(device.nextMap());
    device.link().drop();
    ASSERT_TRUE(lines_.await("lost")) << lines_.all();
    EXPECT_TRUE(device.mapsEnd());
}

struct PortInUse {
    const char* name;
    bool linkPort;  // else robot 0's status port
    const char* message;
};

class ObserverPortInUse : public ::testing::TestWithParam<PortInUse> {};

TEST_P(ObserverPortInUse, RefusesToStartNamingThePort) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor tcp(io, {boost::asio::ip::address_v4::any(), 0});
    tcp.listen();
    boost::asio::ip::udp::socket udp(io, {boost::asio::ip::address_v4::any(), 0});
    ObserverOptions options = loopbackOptions();
    std::uint16_t taken = 0;
    if (GetParam().linkPort) {
        taken = options.port = tcp.local_endpoint().port();
    } else {
        taken = options.statusBase = udp.local_endpoint().port();
    }
    Lines lines;
    Observer observer(options, oneRobot(), lines.sink());
    try {
        observer.start();
        FAIL() << "started";
    } catch (const ObserverError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message + std::to_string(taken)),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(observer.linkPort(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ports, ObserverPortInUse,
                         ::testing::Values(PortInUse{"LinkPort", true, "TCP port "},
                                           PortInUse{"StatusPort", false, "UDP port "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The maps a device received, without terminators, must be the recording's first maps,
// in order.
void expectTheRecordingBeginsWith(const std::vector<RecordedMap>& recording,
                                  const std::vector<std::string>& received) {
    ASSERT_GE(recording.size(), received.size());
    for (std::size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i], recording[i].document) << i;
}

std::vector<std::string> receiveMaps(FakeDevice& device, std::size_t count) {
    std::vector<std::string> maps;
    while (maps.size() < count) {
        const auto datagram = device.nextDatagram();
        if (!datagram) {
            ADD_FAILURE() << "only " << maps.size() << " maps";
            break;
        }
        EXPECT_EQ(datagram->substr(datagram->size() - End.size()), End);
        maps.push_back(datagram->substr(0, datagram->size() - End.size()));
    }
    return maps;
}

TEST(ObserverRecording, ARecordedRunPlaysBackTheSameMapsAtTheirTimes) {
    const std::string path = uniqueTempPath("observer_run", ".txt");
    std::vector<std::string> live;
    {
        ObserverOptions options = loopbackOptions();
        options.recordPath = path;
        options.noiseSigma = 5;  // the replay must not draw noise of its own
        Lines lines;
        Observer observer(options, oneRobot(), lines.sink());
        observer.start();
        FakeDevice device(observer.linkPort());
        device.announce(0);
        DatagramPeer status;
        status.sendTo(observer.statusPort(0), statusText(0, 500, 0.5));
        live = receiveMaps(device, 15);
    }
    // The maps sent before the device announced reached nobody and are not recorded.
    const auto recording = loadRecording(path);
    expectTheRecordingBeginsWith(recording, live);
    for (std::size_t i = 1; i < recording.size(); ++i)
        EXPECT_GE(recording[i].milliseconds, recording[i - 1].milliseconds);
    // 50 maps a second: the last of them comes about 20 ms per map after the first.
    ASSERT_GE(recording.size(), 15u);
    EXPECT_GE(recording.back().milliseconds - recording.front().milliseconds,
              std::int64_t(recording.size() - 1) * 20 - 20);

    // The replay waits for a device, however late it comes, then plays every map.
    Lines lines;
    Observer replay(loopbackOptions(), recording, lines.sink());
    replay.start();
    FakeDevice device(replay.linkPort());
    const auto started = std::chrono::steady_clock::now();
    device.announce(0);
    const auto played = receiveMaps(device, 10);
    expectTheRecordingBeginsWith(recording, played);
    // Not sent all at once: the tenth map came as long after the first as it did when
    // recorded (a loaded machine may have sent them closer than one period apart).
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const std::chrono::milliseconds recordedSpan(recording[9].milliseconds -
                                                 recording[0].milliseconds);
    EXPECT_GE(elapsed, recordedSpan - 5ms);
    replay.stop();
    std::remove(path.c_str());
}

}  // namespace
