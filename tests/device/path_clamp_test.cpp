// Terminal paths held inside the workspace less its margin, and the cases where there is
// no usable workspace to hold them in.

#include "path_clamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using velk::navigation::Pose;
using velk::navigation::PoseList;

// Upper-left (0, 1000), lower-right (2000, 0).
const WorkspaceCorners Field{{0, 1000}, {2000, 0}};

// One table row: a workspace of nullopt stands for none published yet, the margin is taken off
// every side, and the expected poses are compared with == so any leftover heading or flag fails
// the row.
struct ClampCase {
    const char* name;
    std::optional<WorkspaceCorners> workspace;
    float margin;
    std::vector<Pose> path;
    std::vector<Pose> expected;  // bare waypoints: Pose::at(x, y)
};

// With Field and margin 100 the allowed box is x 100..1900, y 100..900, so (-50, 1200) becomes
// (100, 900) and (3000, 500) becomes (1900, 500). An axis narrower than twice the margin collapses
// to its middle: width 150 gives x 75, and x -100..100, y 100..300 with margin 150 give (0, 200).
// A default Pose{} reads as (0, 0), so Field lifts it to (100, 100).
TEST(PathClamp, PointsAreHeldInsideTheShrunkWorkspace) {
    const std::vector<ClampCase> cases = {
        {"outside points move onto the nearest edge",
         Field,
         100,
         {Pose::at(-50, 1200), Pose::at(2500, -10), Pose::at(3000, 500), Pose::at(1000, -300)},
         {Pose::at(100, 900), Pose::at(1900, 100), Pose::at(1900, 500), Pose::at(1000, 100)}},
        {"inside points and points on the edge stay",
         Field,
         100,
         {Pose::at(1000, 500), Pose::at(100, 900), Pose::at(1900, 100)},
         {Pose::at(1000, 500), Pose::at(100, 900), Pose::at(1900, 100)}},
        {"no workspace published yet: points as sent",
         std::nullopt,
         100,
         {Pose::at(-50, 1200), Pose::at(1e6f, -1e6f)},
         {Pose::at(-50, 1200), Pose::at(1e6f, -1e6f)}},
        {"narrower than twice the margin in x: the middle in x",
         WorkspaceCorners{{0, 1000}, {150, 0}},
         100,
         {Pose::at(-50, 1200), Pose::at(1000, 500), Pose::at(75, 50)},
         {Pose::at(75, 900), Pose::at(75, 500), Pose::at(75, 100)}},
        {"narrower on both axes: the middle of the workspace",
         WorkspaceCorners{{-100, 300}, {100, 100}},
         150,
         {Pose::at(-50, 1200), Pose::at(0, 0)},
         {Pose::at(0, 200), Pose::at(0, 200)}},
        // Whatever a terminal's point carried, the program gets a bare waypoint.
        {"headings and flags are dropped",
         Field,
         100,
         {Pose::at(500, 500, 1.5f), Pose{{600, 600}, -2.0f, true, true}, Pose{}},
         {Pose::at(500, 500), Pose::at(600, 600), Pose::at(100, 100)}},
        {"without a workspace headings and flags are dropped too",
         std::nullopt,
         100,
         {Pose::at(500, 500, 1.5f), Pose{}},
         {Pose::at(500, 500), Pose::at(0, 0)}},
    };
    // Each row gets its own PoseList because clampPath changes the list it is given in place.
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        PoseList path;
        for (const Pose& pose : c.path) path.append(pose);
        clampPath(path, c.workspace, c.margin);
        // ASSERT rather than EXPECT stops the row before the loop below could index past the
        // shorter list.
        ASSERT_EQ(path.size(), c.expected.size());
        for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], c.expected[i]) << i;
    }
}

// The copy is clamped while the list it came from must keep its points, headings included, so
// clamping a copy must leave the list it was copied from as sent.
TEST(PathClamp, TheListTheTerminalSessionPassedStaysAsItWas) {
    const PoseList sent{Pose::at(-50, 1200, 0.5f), Pose::at(1000, 500, 1.0f)};
    PoseList path = sent;
    clampPath(path, Field, 100);
    EXPECT_EQ(path[0], Pose::at(100, 900));
    EXPECT_EQ(sent[0], Pose::at(-50, 1200, 0.5f));
    EXPECT_EQ(sent[1], Pose::at(1000, 500, 1.0f));
}

}  // namespace
