// Datagrams as the device's map port receives them, through the map server's framing and
// map reading into the running device: its map updater shows and adopts every map, and a
// host cycle after each datagram runs the odometry, the ball search and the task, after
// which the map the device sends its terminals is written as the updater writes it.
//
// Holds that the map server takes any datagram, that the updater shows every map it is
// handed and adopts those with the robot, and that the map the device sends is one framed
// Map that reads back.
//
// Input: datagrams separated by the byte 0x1E. The first byte of each is not sent: it sets
// the sender and the program's outputs for the cycle after it (bits 0-1 the sender's port,
// bit 2 the ball search trigger, bits 3-5 the task code, bit 6 the odometry moving on).

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string_view>

#include "fuzz_check.h"
#include "fuzzed_device.h"
#include "tavrin_forum.h"
#include "velk/core/exception.h"
#include "velk/navigation/pose.h"
#include "velk/net/udp/endpoint.h"
#include "velk/net/xml_framer.h"
#include "velk/vandrel/map/net_server.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::navigation::Pose;
using velk::vandrel::math::geometry2d::Map;
using Variant = FuzzedDevice::Variant;

constexpr char DatagramSeparator = '\x1e';

// The program's outputs for one cycle, from a datagram's first byte.
struct ProgramOutputs {
    explicit ProgramOutputs(std::uint8_t bits)
        : senderPort(47000 + (bits & 3)),
          ballSearch(bits & 4),
          task((bits >> 3) & 7),
          odometryMoves(bits & 64) {}

    std::uint16_t senderPort;
    bool ballSearch;
    int task;  // 1 to 4 are tasks; the others select none
    bool odometryMoves;
};

void runCycle(FuzzedDevice& fuzzed, const ProgramOutputs& outputs, int cycle) {
    fuzzed.setOutput("triggerballsearch", Variant(outputs.ballSearch));
    fuzzed.setOutput("task", Variant(outputs.task));
    fuzzed.setOutput("drivepath_next_waypoint", Variant(Pose::at(1200, 800)));
    if (outputs.odometryMoves)
        fuzzed.setOutput("pose_o", Variant(Pose::at(10.f * cycle, 0, 0.1f * cycle)));
    fuzzed.cycle();
}

// The device's current map as the updater sends it: one terminated Map that reads back.
void checkSentMap(TavrinForum& device) {
    const auto state = device.snapshot();
    if (!state.map) return;
    const std::string sent =
        velk::net::frameMessage(*toXml(*state.map, state.task.get(), state.robot));
    velk::net::XmlFramer framer(velk::net::DatagramFormatError);
    int maps = 0;
    framer.deliver(
        sent.data(), sent.size(),
        [&](const TiXmlElement& element) {
            check(element.ValueStr() == "Map", "the device sends a Map");
            try {
                Map::fromXml(element);
            } catch (const velk::core::Exception&) {
                check(false, "the map the device sends reads back");
            }
            ++maps;
        },
        [](const std::string&) { check(false, "the map the device sends is well formed"); });
    check(maps == 1, "the updater's message is one map");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The map server reports every map it drops on standard error; a fuzz run would print
    // little else.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDevice& fuzzed = FuzzedDevice::instance();
    // Never opened: the datagrams are handed to it as its receiving thread would.
    velk::vandrel::map::NetServer mapServer(
        0, [&fuzzed](const FuzzedDevice::MapPtr& map) { fuzzed.handOver(map); });

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    int cycle = 0;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = std::min(input.find(DatagramSeparator, start), input.size());
        const std::string_view piece = input.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;

        const ProgramOutputs outputs(static_cast<std::uint8_t>(piece[0]));
        const std::string_view datagram = piece.substr(1);
        // A datagram holds at least one byte; the receiving thread hands on no empty one.
        if (!datagram.empty()) {
            const velk::net::udp::Endpoint sender(boost::asio::ip::address_v4::loopback(),
                                                  outputs.senderPort);
            mapServer.dataReceived(datagram.data(), datagram.size(), sender);
        }
        runCycle(fuzzed, outputs, ++cycle);
        checkSentMap(fuzzed.device());
    }
    return 0;
}
