#pragma once
// The device as the device benchmarks run it: a rig of the device linked in, its ports on
// the loopback, connected to a fake observer on 127.0.0.1 and started, so that its updater,
// command server and map updater run as they do under a host. Nothing here is timed; the
// benchmarks time what they drive through it.

#include <tinyxml.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "support/device_rig.h"
#include "support/wait_for.h"
#include "tavrin_forum.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace bench {

using plugin::simulation::Variant;

// Long enough for a loaded machine to make a loopback link or adopt one map; reaching it
// means the device is stuck, not slow.
constexpr std::chrono::seconds SetupLimit{10};

// The document of a typical map as the observer sends it: a 4000 x 3000 workspace, this
// robot (id 0) and the two others, eight pucks and the turned part. Seen from robot 0 at
// (500, 1500) heading along x, pucks 3 to 8 are out of view, puck 9 is in view but behind
// puck 10, and puck 10 is in view and free, so a ball search tests every puck and finds
// the last one.
inline std::string typicalMapDocument(int id) {
    return R"(<Map id=")" + std::to_string(id) +
           R"("><Workspace><Rect x0="0" y0="0" x1="4000" y1="3000" /></Workspace><Objects>)"
           R"(<Vandrel id="0" x="500" y="1500" theta="0" />)"
           R"(<Vandrel id="1" x="3500" y="2500" theta="3.14159" />)"
           R"(<Vandrel id="2" x="3500" y="500" theta="1.5708" />)"
           R"(<Puck id="3" x="300" y="300" /><Puck id="4" x="800" y="2900" />)"
           R"(<Puck id="5" x="1600" y="200" /><Puck id="6" x="2400" y="2900" />)"
           R"(<Puck id="7" x="3000" y="100" /><Puck id="8" x="3800" y="2900" />)"
           R"(<Puck id="9" x="2500" y="1500" /><Puck id="10" x="1500" y="1500" />)"
           R"(<Drehteil id="101" x="2000" y="2800" /></Objects></Map>)";
}

// The map message on the wire: declaration, document, terminator.
inline std::string typicalMapMessage(int id) {
    return R"(<?xml version="1.0" ?>)" + typicalMapDocument(id) + "<!-- END -->";
}

inline velk::vandrel::math::geometry2d::MapPtr typicalMap(int id) {
    TiXmlDocument document;
    document.Parse(typicalMapDocument(id).c_str());
    if (document.Error() || !document.RootElement())
        throw std::runtime_error("the typical map does not parse");
    return velk::vandrel::math::geometry2d::Map::fromXml(*document.RootElement());
}

// A bound UDP port nobody reads: the status receiver and the baselines' map sink. Datagrams
// beyond its receive buffer are dropped by the kernel, and a sender to it, unlike a sender
// to a closed port, never gets "connection refused" back.
class UdpSink {
  public:
    std::uint16_t port() const { return socket_.local_endpoint().port(); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::udp::socket socket_{io_, {boost::asio::ip::address_v4::loopback(), 0}};
};

// The device as the benchmarks run it: linked in, its ports on the loopback, linked to a
// fake observer and sending its status to `statusReceiver`, which outlives it. What it
// signals is not recorded: the idle benchmark would time the recording.
template <class Device = TavrinForum>
DeviceRig::Builder benchmarkedDevice(const UdpSink& statusReceiver) {
    return DeviceRig::Builder()
        .linked<Device>()
        .withFakeObserver()
        .loopbackPorts()
        .recordOutput(false)
        .config("StatusReceiverPort", Variant(int(statusReceiver.port())));
}

// Connects and waits until the device reports the link up: only then do its updater and
// command server run. Returns the observer's end of the link, which nobody reads.
inline PeerSocket connect(DeviceRig& rig) {
    rig.connect();
    auto link = rig.observer().accept(SetupLimit);
    if (!link || !rig.waitForLinkUp(SetupLimit))
        throw std::runtime_error("the device did not report its link up");
    return std::move(*link);
}

// Waits until the device's current map has `id`. The device signals no adoption, so this
// polls; it is setup, never timed.
inline void waitForMapId(DeviceRig& rig, int id) {
    TavrinForum& device = rig.linkedDevice();
    const auto current = [&] {
        const auto map = device.snapshot().map;
        return map && map->id() == id;
    };
    if (!waitFor(current, SetupLimit))
        throw std::runtime_error("the device did not adopt the map");
}

// Hands the map over as the updater does and waits until the device adopted it.
inline void adopt(DeviceRig& rig, const velk::vandrel::math::geometry2d::MapPtr& map) {
    TavrinForum& device = rig.linkedDevice();
    device.handOverMap(map);
    if (!waitFor([&] { return device.snapshot().map == map; }, SetupLimit))
        throw std::runtime_error("the device did not adopt the map");
}

}  // namespace bench
