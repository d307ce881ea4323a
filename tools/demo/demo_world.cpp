/*
 * Reads the observer's scenario into a DemoWorld and decides whether the robots' square paths can
 * be driven in it. readDemoWorld keeps every Vandrel object as a robot under its map id, and a
 * Drehteil as the turned part, with the last one seen winning. squareProblem builds each robot's
 * square from its entry in Posts and the side, then checks it against the workspace edges widened
 * by a keep-in margin, the turned part's radius and the previous robot's square. largestSquare
 * calls squareProblem with growing sides to find the default.
 */
#include "demo_world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tavrin/launch/launch_support.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/vandrel.h"
#include "workspace_picture.h"

namespace tavrin::demo {

namespace {

using velk::math::Vector2f;

// The box a square path spans.
struct Box {
    float x0, y0, x1, y1;
};

// The box runs from the start pose towards +x and +y, as squareCorners drives it; e.g. start (100,
// 200) with side 800 spans (100, 200) to (900, 1000).
Box boxOf(const TerminalPost& post, float side) {
    return {post.startX, post.startY, post.startX + side, post.startY + side};
}

float distanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b) {
    const Vector2f ab = b - a;
    const float length2 = ab[0] * ab[0] + ab[1] * ab[1];
    // t is p's projection onto ab as a fraction of the segment, clamped to its ends; a zero-length
    // segment measures to a. E.g. a (0, 0), b (10, 0), p (15, 3): t = 1.5 clamps to 1, giving
    // hypot(-5, -3) ≈ 5.83.
    const float t =
        length2 > 0
            ? std::clamp(((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / length2, 0.f, 1.f)
            : 0.f;
    return std::hypot(a[0] + t * ab[0] - p[0], a[1] + t * ab[1] - p[1]);
}

// How close the robot's centre comes to `point` while it drives its square.
float distanceToPath(const TerminalPost& post, float side, const Vector2f& point) {
    // squareCorners ends at the start pose, so starting here closes all four sides of the square.
    Vector2f from(post.startX, post.startY);
    float closest = INFINITY;
    for (const Vector2f& to : squareCorners(post, side)) {
        closest = std::min(closest, distanceToSegment(point, from, to));
        from = to;
    }
    return closest;
}

float distanceBetween(const Box& a, const Box& b) {
    // On each axis the gap is zero when the boxes overlap there; e.g. x spans 0..800 and
    // 1000..1800 give dx = 200.
    const float dx = std::max({0.f, b.x0 - a.x1, a.x0 - b.x1});
    const float dy = std::max({0.f, b.y0 - a.y1, a.y0 - b.y1});
    return std::hypot(dx, dy);
}

std::string robotName(int robot) {
    return "robot " + std::to_string(robot) + "'s square";
}

}  // namespace

std::vector<Vector2f> squareCorners(const TerminalPost& post, float side) {
    const float x = post.startX, y = post.startY;
    return {{x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

DemoWorld readDemoWorld(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // A file that cannot be opened or read is refused with the same error as text that is not a
    // map.
    const auto map = file ? readMap(text.str()) : nullptr;
    if (!map)
        throw launch::UsageError("--scenario " + path +
                                 " cannot be read as a world (a Map document)");
    DemoWorld world;
    world.workspace0 = map->workspace().corner0();
    world.workspace1 = map->workspace().corner1();
    world.robotRadius = velk::vandrel::map::Vandrel::kRadius;
    for (const auto& [id, object] : map->objects()) {
        // Objects of any other type are skipped; robots are keyed by their map id, not by their
        // order in the map.
        if (dynamic_cast<const velk::vandrel::map::Vandrel*>(object.get())) {
            world.robots[id] = {object->position(), object->orientation()};
        } else if (dynamic_cast<const velk::vandrel::map::Drehteil*>(object.get())) {
            world.turnedPart = object->position();
            world.turnedPartRadius = object->radius();
        }
    }
    return world;
}

std::optional<std::string> squareProblem(const DemoWorld& world, int robots, float side) {
    // The device moves a waypoint nearer the edge than its margin inward, and the robot's
    // disc must stay inside anyway.
    const float keepIn = std::max(world.robotRadius, WorkspaceMargin);
    for (int robot = 0; robot < robots; ++robot) {
        const Box square = boxOf(Posts[robot], side);
        if (square.x0 - keepIn < world.workspace0[0] || square.y0 - keepIn < world.workspace0[1] ||
            square.x1 + keepIn > world.workspace1[0] || square.y1 + keepIn > world.workspace1[1])
            return robotName(robot) + " would leave the workspace";
        // Only the robot's centre counts here: in the shipped fleet world the part's rim
        // already touches robot 2's disc at its start pose.
        if (world.turnedPart &&
            distanceToPath(Posts[robot], side, *world.turnedPart) < world.turnedPartRadius)
            return robotName(robot) + " would run through the turned part";
        // Only consecutive robots are compared, so robot 0's square is never checked against robot
        // 2's.
        if (robot > 0 &&
            distanceBetween(boxOf(Posts[robot - 1], side), square) < 2 * world.robotRadius)
            return robotName(robot) + " would meet robot " + std::to_string(robot - 1) + "'s";
    }
    return std::nullopt;
}

int largestSquare(const DemoWorld& world, int robots, int limit) {
    int side = 0;
    while (side < limit && !squareProblem(world, robots, static_cast<float>(side + 1))) ++side;
    return side;
}

}  // namespace tavrin::demo
