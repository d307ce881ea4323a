/*
 * Feeds UDP datagrams from two peers to the map server and checks which maps it hands to a fake
 * device, in what order, and what it writes to standard error. Each case sends its datagrams and
 * then a closing map, and compares the ids handed over and the captured error text. The cases show
 * that a partial message from one peer does not spoil a whole one from the other.
 */
#include "velk/vandrel/map/net_server.h"

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_map_source.h"
#include "support/datagram_peer.h"
#include "velk/net/xml_framer.h"

namespace {

using velk::vandrel::map::NetServer;

// Collects what is written to standard error while it is alive.
class StandardErrorCapture {
  public:
    // text_ is declared before previous_, so it already exists when the initializer takes its
    // buffer; the old buffer comes back on destruction.
    StandardErrorCapture() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~StandardErrorCapture() { std::cerr.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::streambuf* const previous_;
};

std::string message(const std::string& element) {
    // A declaration, the element and the terminator make one whole message.
    return "<?xml version=\"1.0\" ?>" + element + velk::net::MessageTerminator;
}

std::string map(int id) {
    return message("<Map id=\"" + std::to_string(id) +
                   "\"><Objects><Circle id=\"3\" x=\"1\" y=\"2\" radius=\"4\" /></Objects></Map>");
}

// The last map of every case: once it is handed over, the case's datagrams have been handled.
constexpr int LastId = 99;

struct Datagram {
    int peer;  // 0 or 1: the sender
    std::string bytes;
};

struct MapCase {
    const char* name;
    std::vector<Datagram> datagrams;
    std::vector<int> handedOver;  // map ids, before LastId
    std::string standardError;
};

// A failed case is named, not dumped as bytes.
void PrintTo(const MapCase& c, std::ostream* out) {
    *out << c.name;
}

class MapServer : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapServer, HandsOverEveryMapThatReads) {
    FakeMapSource device;
    std::string written;
    {
        StandardErrorCapture standardError;
        // Each map goes straight to the fake device, whose inbox keeps the order of arrival.
        NetServer server(0, [&device](const FakeMapSource::MapPtr& m) { device.handOverMap(m); });
        server.open();
        // Two sockets, so the server sees two different senders.
        DatagramPeer peers[2];
        for (const auto& datagram : GetParam().datagrams)
            peers[datagram.peer].sendTo(server.localPort(), datagram.bytes);
        peers[0].sendTo(server.localPort(), map(LastId));

        auto expected = GetParam().handedOver;
        expected.push_back(LastId);
        std::vector<int> ids;
        // Returns fewer maps after the timeout, which makes the comparison fail instead of
        // hanging.
        for (const auto& received : device.waitForMaps(expected.size()))
            ids.push_back(received->id());
        EXPECT_EQ(ids, expected);
        server.close();  // nothing writes to standard error any more
        written = standardError.text();
    }
    // Compared after the capture has given standard error back its own buffer.
    EXPECT_EQ(written, GetParam().standardError);
}

// A map holding an element that is not a known object is rejected with one line on standard error.
const std::string Rejected = message("<Map><Objects><Comment /></Objects></Map>");

// In the declaration-less case, peer 1's Map element is left open while peer 0's self-closed map
// without a declaration is still handed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapServer,
    ::testing::Values(
        MapCase{"TwoMapsInOneDatagramInOrder", {{0, map(1) + map(2)}}, {1, 2}, ""},
        MapCase{"AStatusElementIsIgnored", {{0, message("<Status>ok</Status>")}}, {}, ""},
        MapCase{"ARejectedMapWritesOneLine",
                {{0, Rejected}},
                {},
                "e: Element is not a known object: Comment\n"},
        MapCase{"ForeignPartialBeforeAValidMap", {{1, map(4).substr(0, 30)}, {0, map(5)}}, {5}, ""},
        MapCase{"ForeignPartialBeforeAMapWithoutDeclaration",
                {{1, "<Map id=\"4\">"},
                 {0, std::string("<Map id=\"5\" />") + velk::net::MessageTerminator}},
                {5},
                ""},
        MapCase{"MalformedDocumentIsDroppedSilently", {{0, message("<Map id=\"6\">")}}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
