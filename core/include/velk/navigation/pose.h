#pragma once
// A robot pose: a position, a heading in radians and two flags saying which parts mean
// anything. A default pose is the null pose, which consumers neither show nor use.

#include "velk/math/vector.h"

namespace velk::navigation {

struct Pose {
    velk::math::Vector<float, 2> position;
    float orientation = 0;
    bool isNull = true;
    bool hasOrientation = false;

    // A known position and heading.
    static Pose at(float x, float y, float orientation) {
        return Pose{{x, y}, orientation, false, true};
    }
    // A known position without a meaningful heading.
    static Pose at(float x, float y) { return Pose{{x, y}, 0, false, false}; }

    bool operator==(const Pose& other) const {
        return position == other.position && orientation == other.orientation &&
               isNull == other.isNull && hasOrientation == other.hasOrientation;
    }
    bool operator!=(const Pose& other) const { return !(*this == other); }
};

}  // namespace velk::navigation
