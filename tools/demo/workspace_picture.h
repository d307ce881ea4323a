#pragma once
// The picture the demo leaves behind: the workspace with its zones, where each ball was at
// the start and at the end, each robot's track as the camera saw it and as its device
// fused it, what each robot was told (garage, start pose, waypoints, ball target), drawn
// as SVG with y pointing up, coordinates along two edges, one colour per robot and a
// legend of what is drawn.
//
// Threads: one thread at a time; the demo adds from its map receiver and its main thread
// under its own lock.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velk/math/vector.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace tavrin::demo {

using velk::math::Vector2f;
class PictureFrame;
struct LegendEntry;

// A map document as a map, from text with or without the message terminator; null when
// it does not read as one.
velk::vandrel::math::geometry2d::MapPtr readMap(const std::string& text);

class WorkspacePicture {
  public:
    // A map the camera saw: the workspace, zones, balls, the turned part and every
    // robot's position.
    void addCameraMap(const velk::vandrel::math::geometry2d::Map& map);
    // A position the device of robot `robotId` fused for it.
    void addFusedPosition(int robotId, const Vector2f& position);
    // What robot `robotId` was told to do: its waypoints in driving order (more of them
    // follow those added before), where it starts, where its ball goes and how close to
    // it counts as delivered, where it parks (each of these replaces the one before).
    void addWaypoints(int robotId, const std::vector<Vector2f>& waypoints);
    void addStartPose(int robotId, const Vector2f& position);
    void addBallTarget(int robotId, const Vector2f& position, float tolerance);
    void addGarage(int robotId, const Vector2f& position);

    // Where the ball with `id` was last seen; none when it never was.
    std::optional<Vector2f> lastBallPosition(int id) const;
    std::size_t cameraPositions() const;
    std::size_t fusedPositions() const;

    // The SVG document, headed by `title`. With a `failure`, the picture is marked as
    // that of a failed run and states the failure (lines of text, any characters).
    std::string svg(const std::string& title,
                    const std::optional<std::string>& failure = std::nullopt) const;

  private:
    struct Zone {
        Vector2f corner0, corner1;
    };
    struct BallTarget {
        Vector2f position;
        float tolerance;
    };
    // What a robot was told to do.
    struct Plan {
        std::vector<Vector2f> waypoints;
        std::optional<Vector2f> startPose, garage;
        std::optional<BallTarget> ballTarget;
    };
    std::string workspaceDrawing(const PictureFrame& frame) const;
    std::string planDrawing(const PictureFrame& frame) const;
    std::vector<LegendEntry> legendEntries() const;

    Vector2f workspace0_, workspace1_;
    bool hasWorkspace_ = false;
    std::map<int, Zone> zones_;
    std::optional<Vector2f> turnedPart_;
    std::map<int, Vector2f> firstBall_, lastBall_;
    std::map<int, std::vector<Vector2f>> camera_;
    std::map<int, std::vector<Vector2f>> fused_;
    std::map<int, Plan> plans_;
};

}  // namespace tavrin::demo
