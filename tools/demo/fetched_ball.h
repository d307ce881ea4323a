#pragma once
// The ball the sample program fetched, told from the other balls by where the program
// said it saw it: the puck the camera saw nearest that spot. Whether it arrived is judged
// by where the camera saw it last.
//
// Threads: one thread at a time (the demo's main thread).

#include <map>
#include <optional>
#include <string>

#include "velk/math/vector.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace tavrin::demo {

// A ball within the robot's reach of the target counts as delivered: the robot carries it
// wherever under its disc (radius 210) it picked it up.
constexpr float DeliveredWithin = 250;

// Where the program's line "program: ball seen at (x, y), ..." says the ball was; none for
// any other line.
std::optional<velk::math::Vector2f> ballSeenAt(const std::string& programLine);

class FetchedBall {
  public:
    explicit FetchedBall(const velk::math::Vector2f& seenAt) : seenAt_(seenAt) {}

    // A map the camera saw, in the order they came.
    void addCameraMap(const velk::vandrel::math::geometry2d::Map& map);
    // The puck's id; none while the camera saw no puck.
    std::optional<int> id() const;
    // How far from `target` the camera saw it last; none while it saw no puck.
    std::optional<float> distanceFrom(const velk::math::Vector2f& target) const;

  private:
    struct Sighting {
        float nearest;
        velk::math::Vector2f last;
    };
    const velk::math::Vector2f seenAt_;
    std::map<int, Sighting> pucks_;
};

}  // namespace tavrin::demo
