#pragma once
// The picture the demo leaves behind: the workspace with its zones, where each ball was at
// the start and at the end, each robot's track as the camera saw it and as its device
// fused it, drawn as SVG with y pointing up.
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

    // Where the ball with `id` was last seen; none when it never was.
    std::optional<Vector2f> lastBallPosition(int id) const;
    std::size_t cameraPositions() const;
    std::size_t fusedPositions() const;

    // The SVG document; `title` goes into the picture's legend.
    std::string svg(const std::string& title) const;

  private:
    struct Zone {
        Vector2f corner0, corner1;
    };
    Vector2f workspace0_, workspace1_;
    bool hasWorkspace_ = false;
    std::map<int, Zone> zones_;
    std::optional<Vector2f> turnedPart_;
    std::map<int, Vector2f> firstBall_, lastBall_;
    std::map<int, std::vector<Vector2f>> camera_;
    std::map<int, std::vector<Vector2f>> fused_;
};

}  // namespace tavrin::demo
