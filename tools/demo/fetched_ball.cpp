/*
 * Recognises the sample program's report of where it saw the ball, and follows the puck the camera
 * saw nearest that spot. For each puck id, FetchedBall keeps the closest distance to seenAt_ any
 * camera map showed and the puck's latest position. id picks the puck whose closest distance is
 * smallest, and distanceFrom measures from that puck's latest position, so its answer can change
 * as later maps arrive.
 */
#include "fetched_ball.h"

#include <cmath>
#include <cstdio>

#include "velk/vandrel/map/puck.h"

namespace tavrin::demo {

namespace {

float distance(const velk::math::Vector2f& a, const velk::math::Vector2f& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

}  // namespace

std::optional<velk::math::Vector2f> ballSeenAt(const std::string& programLine) {
    // Not a regular expression: building one on this thread races with the map receiver's
    // in the standard library's shared character tables.
    float x = 0, y = 0;
    char close = 0;
    // %c takes the character right after y without skipping blanks, so "(1, 2)" is accepted while
    // "(1, 2 )" or a line ending after y is not; anything after ')' is ignored.
    if (std::sscanf(programLine.c_str(), "program: ball seen at (%f, %f%c", &x, &y, &close) != 3 ||
        close != ')')
        return std::nullopt;
    return velk::math::Vector2f(x, y);
}

void FetchedBall::addCameraMap(const velk::vandrel::math::geometry2d::Map& map) {
    for (const auto& [id, object] : map.objects()) {
        if (!dynamic_cast<const velk::vandrel::map::Puck*>(object.get())) continue;
        const velk::math::Vector2f position = object->position();
        // The entry is created only on a puck's first sighting, with an infinite nearest, so the
        // min below always sets it from the first position.
        const auto [it, first] = pucks_.try_emplace(id, Sighting{INFINITY, position});
        it->second.nearest = std::min(it->second.nearest, distance(position, seenAt_));
        it->second.last = position;
    }
}

std::optional<int> FetchedBall::id() const {
    std::optional<int> nearest;
    float closest = INFINITY;
    for (const auto& [id, sighting] : pucks_)
        if (sighting.nearest < closest) {
            closest = sighting.nearest;
            nearest = id;
        }
    return nearest;
}

std::optional<float> FetchedBall::distanceFrom(const velk::math::Vector2f& target) const {
    const auto puck = id();
    if (!puck) return std::nullopt;
    return distance(pucks_.at(*puck).last, target);
}

}  // namespace tavrin::demo
