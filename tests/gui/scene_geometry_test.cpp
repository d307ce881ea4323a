// Where the debug views put world positions, and what they make of positions no map
// should hold: not numbers, infinite, or far beyond any field. Such values arrive from
// the network, so they must neither crash the dialog nor make it grow without end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "map_debug_scene.h"
#include "pose_debug_scene.h"
#include "scene_geometry.h"
#include "support/fake_device.h"

namespace {

using gui_test::Pose;
using gui_test::PoseList;

// -Inf below is written as the negation of Inf.
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Both coordinates are checked, because even a hidden item must keep a finite position.
bool isFinite(const QPointF& point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Takes whole poses, unlike the float corners helper, so that a null Pose() or a non-finite one
// can be a corner.
PoseList twoCorners(const Pose& first, const Pose& second) {
    PoseList list;
    list.append(first);
    list.append(second);
    return list;
}

// (100, 50) maps to (10, -5): a tenth, with y negated, so a y of 0 becomes -0.0. (1e30, -1e30) is
// clamped to (1e6, 1e6) after negation. Any infinite or NaN coordinate gives no point at all, not
// a clamped one.
TEST(SceneGeometry, ScenePointIsATenthWithYUpAndClampedAtTheWorldsEdge) {
    const struct {
        Pose pose;
        std::optional<QPointF> expected;
    } cases[] = {
        {Pose::at(100, 50), QPointF(10, -5)},
        {Pose::at(-100, -50, 1), QPointF(-10, 5)},
        {Pose::at(0, 0), QPointF(0, -0.0)},
        {Pose::at(1e30f, -1e30f), QPointF(1e6, 1e6)},
        {Pose::at(-Inf, 0), std::nullopt},
        {Pose::at(0, Nan), std::nullopt},
        {Pose::at(Inf, Inf), std::nullopt},
    };
    // Comparing has_value first, with ASSERT, ensures *c.expected is only dereferenced when a
    // value is expected.
    for (const auto& c : cases) {
        const auto point = scene_geometry::scenePoint(c.pose);
        ASSERT_EQ(point.has_value(), c.expected.has_value())
            << c.pose.position[0] << ", " << c.pose.position[1];
        if (point) {
            EXPECT_EQ(*point, *c.expected) << c.pose.position[0] << ", " << c.pose.position[1];
        }
    }
}

// The rect runs from the first corner to the second and is not normalised, so swapped corners give
// width -100 and height 50. Each corner is clamped before the difference: -1e30 to 1e30 gives x
// -1e6 and width 2e6. A null or non-finite corner, or any count but two, gives nothing.
TEST(SceneGeometry, WorkspaceRectNeedsExactlyTwoUsableCorners) {
    const struct {
        const char* what;
        PoseList corners;
        std::optional<QRectF> expected;
    } cases[] = {
        {"corners", twoCorners(Pose::at(0, 0), Pose::at(1000, 500)), QRectF(0, -0.0, 100, -50)},
        {"swapped", twoCorners(Pose::at(1000, 500), Pose::at(0, 0)), QRectF(100, -50, -100, 50)},
        {"huge", twoCorners(Pose::at(-1e30f, 0), Pose::at(1e30f, 0)), QRectF(-1e6, 0, 2e6, 0)},
        {"null", twoCorners(Pose::at(0, 0), Pose()), std::nullopt},
        {"infinite", twoCorners(Pose::at(0, Inf), Pose::at(10, 10)), std::nullopt},
        {"no number", twoCorners(Pose::at(0, 0), Pose::at(Nan, 10)), std::nullopt},
        {"one", PoseList{Pose::at(0, 0)}, std::nullopt},
        {"three", PoseList{Pose::at(0, 0), Pose::at(1, 1), Pose::at(2, 2)}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto rect = scene_geometry::workspaceRect(c.corners);
        ASSERT_EQ(rect.has_value(), c.expected.has_value()) << c.what;
        if (rect) {
            EXPECT_EQ(*rect, *c.expected) << c.what;
        }
    }
}

// Cells divide by ten and truncate toward zero: -15 gives -1 (not -2), -5 and -9.9 give 0, and -10
// gives -1. Cells keep the world's sign of y, unlike scene points, and at the clamp they reach
// ±1000000.
TEST(SceneGeometry, TraceCellsTruncateTowardZero) {
    const struct {
        Pose pose;
        std::optional<scene_geometry::Cell> expected;
    } cases[] = {
        {Pose::at(3, 4), scene_geometry::Cell{0, 0}},
        {Pose::at(9.9f, 9.9f), scene_geometry::Cell{0, 0}},
        {Pose::at(10, 0), scene_geometry::Cell{1, 0}},
        {Pose::at(-15, -5), scene_geometry::Cell{-1, 0}},
        {Pose::at(-9.9f, -10), scene_geometry::Cell{0, -1}},
        {Pose::at(1e30f, -1e30f), scene_geometry::Cell{1000000, -1000000}},
        {Pose::at(Nan, 0), std::nullopt},
        {Pose::at(0, -Inf), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cell = scene_geometry::traceCell(c.pose);
        ASSERT_EQ(cell.has_value(), c.expected.has_value()) << c.pose.position[0];
        if (cell) {
            EXPECT_EQ(cell->x, c.expected->x) << c.pose.position[0] << ", " << c.pose.position[1];
            EXPECT_EQ(cell->y, c.expected->y) << c.pose.position[0] << ", " << c.pose.position[1];
        }
    }
}

// Each hostile position, and whether the views draw it (clamped) or leave it out.
const struct HostilePosition {
    const char* what;
    float x;
    float y;
    // Finite values, even the largest float, are clamped and drawn. A NaN or infinite coordinate
    // leaves the item hidden.
    bool drawn;
} HostilePositions[] = {
    {"x no number", Nan, 100, false},
    {"y no number", 100, Nan, false},
    {"x infinite", Inf, 100, false},
    {"y minus infinite", 100, -Inf, false},
    {"huge", 1e30f, 1e30f, true},
    {"huge negative", -1e30f, 5, true},
    {"largest float", std::numeric_limits<float>::max(), 0, true},
};

// Each case builds a fresh scene and gives every kind of item the same hostile position. The items
// must agree on visibility and keep finite positions even when hidden. When drawn, their positions
// stay within 1e6 of the origin.
TEST(HostileDebugValues, MapDebugSceneDrawsOnlyWhatItCanPlace) {
    for (const HostilePosition& h : HostilePositions) {
        SCOPED_TRACE(h.what);
        MapDebugScene scene;
        scene.setRobot(0, Pose::at(h.x, h.y, 1));
        scene.setRobot(1, Pose::at(h.x, h.y));
        scene.setTurnedPart(Pose::at(h.x, h.y));
        scene.setBalls(PoseList{Pose::at(h.x, h.y), Pose::at(100, 100)});

        // These are the items placed from the hostile position: robot 0's body and heading, robot
        // 1's body, the turned part and the first ball.
        const QGraphicsItem* items[] = {&scene.robotBody(0), &scene.robotHeading(0),
                                        &scene.robotBody(1), &scene.turnedPart(),
                                        scene.balls().at(0)};
        for (const QGraphicsItem* item : items) {
            EXPECT_EQ(item->isVisible(), h.drawn);
            EXPECT_TRUE(isFinite(item->pos()));
            if (h.drawn) {
                EXPECT_LE(std::abs(item->pos().x()), 1e6);
                EXPECT_LE(std::abs(item->pos().y()), 1e6);
            }
        }
        // The other ball of the same list is drawn regardless.
        EXPECT_TRUE(scene.balls().at(1)->isVisible());
        // The bounds must stay finite, so that a clamped item cannot make the drawing grow without
        // end.
        const QRectF bounds = scene.drawingBounds();
        EXPECT_TRUE(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    }
}

// The same scene is reused for both values. A NaN or infinite orientation hides only the heading,
// while the body at (100, 100) stays visible.
TEST(HostileDebugValues, AHeadingThatIsNoNumberIsNotDrawn) {
    MapDebugScene scene;
    for (const float orientation : {Nan, Inf}) {
        scene.setRobot(0, Pose::at(100, 100, orientation));
        EXPECT_TRUE(scene.robotBody(0).isVisible());
        EXPECT_FALSE(scene.robotHeading(0).isVisible());
    }
}

// Indices -1 and 3 lie outside 0 to Robots - 1. They must add no item and make no robot visible,
// which also shows that robots start hidden.
TEST(HostileDebugValues, ARobotIndexOutsideTheThreeIsIgnored) {
    MapDebugScene scene;
    const int itemsBefore = static_cast<int>(scene.items().size());
    scene.setRobot(-1, Pose::at(1, 1, 1));
    scene.setRobot(3, Pose::at(1, 1, 1));
    EXPECT_EQ(static_cast<int>(scene.items().size()), itemsBefore);
    for (int i = 0; i < MapDebugScene::Robots; ++i) EXPECT_FALSE(scene.robotBody(i).isVisible());
}

// A hostile pose that is left out must not become the last cell. If it is drawn, (1, 1) falls into
// a different cell and makes a second point. If it is left out, (1, 1) is the first point.
TEST(HostileDebugValues, PoseTracesLeaveOutWhatTheyCannotPlace) {
    for (const HostilePosition& h : HostilePositions) {
        SCOPED_TRACE(h.what);
        PoseDebugScene scene;
        scene.addTracePoint(Pose::at(h.x, h.y, 0));
        ASSERT_EQ(scene.tracePoints(), h.drawn ? 1u : 0u);
        if (h.drawn) {
            EXPECT_TRUE(isFinite(scene.points()[0]->pos()));
            EXPECT_LE(std::abs(scene.points()[0]->pos().x()), 1e6);
        }
        // What could not be placed is no last cell either: the origin's cell still counts.
        scene.addTracePoint(Pose::at(1, 1, 0));
        EXPECT_EQ(scene.tracePoints(), h.drawn ? 2u : 1u);

        // With one hostile corner, the workspace is visible only when the corner is finite, but
        // its width is finite in every case.
        scene.setWorkspace(twoCorners(Pose::at(0, 0), Pose::at(h.x, h.y)));
        EXPECT_EQ(scene.workspace().isVisible(), h.drawn);
        EXPECT_TRUE(std::isfinite(scene.workspace().rect().width()));
    }
}

// A robot driving for days, or a map jumping about, adds a point per cell; the trace
// keeps the newest ones only.
TEST(HostileDebugValues, ATraceKeepsAtMostMaximumPointsDroppingTheOldest) {
    PoseDebugScene scene;
    const int extra = 5;
    const int cells = static_cast<int>(PoseDebugScene::MaximumPoints) + extra;
    // x = 10 * i puts every pose into a new cell (i, 0), so each one adds a point until the limit.
    for (int i = 0; i < cells; ++i) scene.addTracePoint(Pose::at(10.f * i, 0, 0));
    EXPECT_EQ(scene.tracePoints(), PoseDebugScene::MaximumPoints);
    // The five oldest points are dropped, so the front point sits at x = 5 (world 50) and the back
    // at cells - 1.
    EXPECT_EQ(scene.points().front()->pos(), QPointF(extra, 0));
    EXPECT_EQ(scene.points().back()->pos(), QPointF(cells - 1, 0));
    // Dropped points leave the scene too: the points and the workspace, nothing more.
    EXPECT_EQ(static_cast<std::size_t>(scene.items().size()), PoseDebugScene::MaximumPoints + 1);
}

// MaximumBalls + 500 balls must add exactly MaximumBalls items, all visible. Passing the same list
// again leaves balls() at MaximumBalls instead of doubling it.
TEST(HostileDebugValues, AHugeBallListDrawsAtMostMaximumBalls) {
    MapDebugScene scene;
    const std::size_t itemsBefore = static_cast<std::size_t>(scene.items().size());
    PoseList balls;
    for (std::size_t i = 0; i < MapDebugScene::MaximumBalls + 500; ++i)
        balls.append(Pose::at(static_cast<float>(i), 0));
    scene.setBalls(balls);
    EXPECT_EQ(scene.balls().size(), MapDebugScene::MaximumBalls);
    EXPECT_EQ(static_cast<std::size_t>(scene.items().size()),
              itemsBefore + MapDebugScene::MaximumBalls);
    for (const QGraphicsEllipseItem* ball : scene.balls()) EXPECT_TRUE(ball->isVisible());

    scene.setBalls(balls);
    EXPECT_EQ(scene.balls().size(), MapDebugScene::MaximumBalls);
}

}  // namespace
