#pragma once
// The ball search: which ball the robot can see from where it stands. A ball counts as
// visible when it lies within a tenth of a half turn of the robot's heading and the
// straight line between them is clear, so that the robot can drive to it directly.
//
// Threads: any thread; called on the host thread with a map copy no other thread changes.
// Nothing here blocks or locks.

#include <optional>

#include "velk/math/vector.h"
#include "velk/navigation/pose.h"

namespace velk::vandrel::math::geometry2d {
class Map;
}

// The position of the first visible Puck in the map's (id) order, or nothing. The robot
// must be the map's selected shape, so that it does not block its own line of sight.
// Headings and bearings are compared as angles whatever their size, since a received map
// may carry any float as a heading; a heading or bearing that is not finite (the robot's
// pose unknown) sees nothing.
std::optional<velk::math::Vector2f> findVisibleBall(const velk::vandrel::math::geometry2d::Map& map,
                                                    const velk::navigation::Pose& robot);
