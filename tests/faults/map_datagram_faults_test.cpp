// Bad datagrams mixed into the observer's stream of maps on the device's map port: empty,
// truncated, oversize and garbage ones, and datagrams from a foreign sender. Every valid map
// that follows them is still adopted, and none of them is ever taken for a map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked_device.h"
#include "udp_receive_queue.h"

namespace {

// The sockets that send to the device's map port.
struct Senders {
    DatagramPeer& observer;
    DatagramPeer& foreign;  // another endpoint, as any program on the network may be
    std::uint16_t mapPort;

    void fromObserver(const std::string& bytes) { send(observer, bytes); }
    void fromForeign(const std::string& bytes) { send(foreign, bytes); }

  private:
    void send(DatagramPeer& sender, const std::string& bytes) {
        sender.sendTo(mapPort, bytes);
        EXPECT_TRUE(receiverCaughtUp(mapPort)) << "the device stopped reading its map port";
    }
};

// What goes before a valid map from the observer.
struct Disturbance {
    const char* name;
    void (*send)(Senders& senders);
    // The map that follows comes without its XML declaration, as a continuation would: it
    // is read whole only if the device frames each sender's bytes apart.
    bool mapWithoutDeclaration;
};

const std::string AMap = framed(mapElement(1));
const std::string HalfAMap = AMap.substr(0, AMap.size() / 2);
const char GarbageBytes[] = "\x00\xff\x01<<>>&;\xc3\x28<Map <Map";
const std::string Garbage(GarbageBytes, sizeof GarbageBytes - 1);

const std::vector<Disturbance> Disturbances = {
    {"ZeroLength", [](Senders& s) { s.fromObserver(""); }, false},
    {"TruncatedMap", [](Senders& s) { s.fromObserver(HalfAMap); }, false},
    {"TruncatedMapWithTerminator", [](Senders& s) { s.fromObserver(HalfAMap + End); }, false},
    {"GarbageWithTerminator", [](Senders& s) { s.fromObserver(Garbage + End); }, false},
    {"UnterminatedGarbage", [](Senders& s) { s.fromObserver(Garbage); }, false},
    {"LargestDatagram",
     [](Senders& s) { s.fromObserver(std::string(65507 - End.size(), 'x') + End); }, false},
    // Unterminated datagrams that together hold more than the framing's 256 KiB.
    {"OversizeAcrossDatagrams",
     [](Senders& s) {
         for (int i = 0; i < 5; ++i) s.fromObserver(std::string(60000, 'x'));
     },
     false},
    {"ForeignFragment", [](Senders& s) { s.fromForeign(HalfAMap); }, true},
    {"ForeignGarbage", [](Senders& s) { s.fromForeign(Garbage + End); }, false},
};

class MapDatagramFaults : public LinkedDevice {
  protected:
    std::uint64_t shownMaps() {
        return device_.host().writeCount(VariableKind::State, "debugBalls");
    }

    DatagramPeer observerMaps_;
    DatagramPeer foreign_;
};

}  // namespace

TEST_F(MapDatagramFaults, EveryValidMapAmongBadDatagramsIsAdopted) {
    // Map debug shows every map the device reads, whether it holds this robot or not.
    device_.device().directExec(Variant(1), Variant(true));
    Senders senders{observerMaps_, foreign_, mapPort_};
    const auto adoptedBefore = adoptedMaps();
    const auto shownBefore = shownMaps();

    int x = 100;
    for (const auto& disturbance : Disturbances) {
        SCOPED_TRACE(disturbance.name);
        disturbance.send(senders);
        ++x;
        senders.fromObserver(disturbance.mapWithoutDeclaration ? mapElement(x) + End
                                                                 : framed(mapElement(x)));
        ASSERT_TRUE(waitForAdoptionAt(x)) << "the valid map was lost";
    }

    const auto validMaps = Disturbances.size();
    EXPECT_EQ(adoptedMaps() - adoptedBefore, validMaps);
    EXPECT_EQ(shownMaps() - shownBefore, validMaps) << "nothing else was read as a map";
}
