// The demo's own parts: the tasks it saw in a terminal's maps and the ball the program
// fetched.

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fetched_ball.h"
#include "map_receiver.h"
#include "support/wait_for.h"
#include "tavrin/launch/free_ports.h"
#include "workspace_picture.h"

namespace {

using testing::ElementsAre;
using velk::math::Vector2f;

TEST(MapReceiver, ListsTheTasksInTheOrderOfAJobWhateverOrderTheMapsCame) {
    const std::uint16_t port = tavrin::launch::freeUdpPorts();
    tavrin::demo::MapReceiver receiver(port, 0);
    // A plain loopback UDP socket sends the maps in an order unlike a job's: DriveHome twice, Idle
    // in between, and LeaveGarage last.
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const std::string task : {"DriveHome", "Idle", "DriveHome", "LeaveGarage"}) {
        // Each map carries one Task child named after the task and ends with the END comment.
        const std::string map =
            R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace>)"
            R"(<Objects><Vandrel id="0" x="400" y="400" theta="0" /></Objects><Task><)" +
            task + R"( /></Task></Map><!-- END -->)";
        // Send results are not checked, so a lost datagram shows up as the wait for 4 maps
        // failing.
        sendto(sender, map.data(), map.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(sender);
    // waitFor polls every millisecond for up to its default of five seconds.
    ASSERT_TRUE(waitFor([&] { return receiver.maps() == 4; }));
    // The repeated DriveHome appears once, and the list follows the job's order rather than the
    // order of arrival.
    EXPECT_THAT(receiver.tasks(), ElementsAre("Idle", "LeaveGarage", "DriveHome"));
}

TEST(FetchedBall, TheProgramsWordsGiveWhereItSawTheBall) {
    struct Case {
        std::string line;
        std::optional<Vector2f> seenAt;
    };
    // Only a line that starts with "program: ball seen at" and closes both coordinates in
    // parentheses yields a position; a prefix, another verb or an unclosed pair yield none.
    const std::vector<Case> cases = {
        {"program: ball seen at (400, 1300), fetching it", Vector2f(400, 1300)},
        {"program: ball seen at (-12, 7)", Vector2f(-12, 7)},
        {"program: ball taken at (400, 1300), bringing it to (3500, 700)", std::nullopt},
        {"runner: program: ball seen at (400, 1300)", std::nullopt},
        {"program: ball seen at (400, fetching it", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto seen = tavrin::demo::ballSeenAt(c.line);
        EXPECT_EQ(seen.has_value(), c.seenAt.has_value()) << c.line;
        // Values are compared only when both exist; the has_value check above already reports a
        // mismatch.
        if (seen && c.seenAt) {
            EXPECT_EQ(*seen, *c.seenAt) << c.line;
        }
    }
}

// A map the camera saw with the balls where `pucks` puts them.
velk::vandrel::math::geometry2d::MapPtr cameraMap(const std::string& pucks) {
    return tavrin::demo::readMap(
        R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace>)"
        R"(<Objects><Vandrel id="0" x="400" y="400" theta="0" />)" +
        pucks + "</Objects></Map>");
}

TEST(FetchedBall, IsTheBallSeenWhereTheProgramSawItNotTheOneNearestTheTarget) {
    const Vector2f target(3500, 700);
    // The ball is picked out by where the program saw it, (400, 1300).
    tavrin::demo::FetchedBall fetched(Vector2f(400, 1300));
    // Before any camera map, no ball is matched yet.
    EXPECT_FALSE(fetched.id());
    // Ball 13 lies by the target all along; ball 10, the one fetched, is pushed a little
    // and then carried most of the way.
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="400" y="1300" /><Puck id="13" x="3450" y="700" />)"));
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="420" y="1310" /><Puck id="13" x="3450" y="700" />)"));
    fetched.addCameraMap(
        *cameraMap(R"(<Puck id="10" x="2500" y="700" /><Puck id="13" x="3450" y="700" />)"));
    // Ball 10 is chosen because it first sat at exactly (400, 1300), even though ball 13 stays
    // nearer the target throughout.
    ASSERT_EQ(fetched.id(), 10);
    // The distance comes from ball 10's latest place: (2500, 700) to (3500, 700) is 1000.
    EXPECT_FLOAT_EQ(*fetched.distanceFrom(target), 1000);
}

}  // namespace
