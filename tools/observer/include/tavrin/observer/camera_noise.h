#pragma once
// The camera's measurement error on robot poses: independent Gaussian errors on x and y
// with the given standard deviation in workspace units, and on the heading the angle that
// moves a point on the robot's rim (Vandrel radius) by the same deviation. A fixed seed
// makes a run repeatable, so a device's behaviour under noise can be replayed.
//
// Threads: no lock; one thread draws (the observer's tick thread).

#include <cstdint>
#include <random>

#include "tavrin/observer/motion.h"

namespace tavrin::observer {

class CameraNoise {
  public:
    // `sigma` 0 (or less) leaves poses unchanged and draws nothing.
    CameraNoise(double sigma, std::uint32_t seed);

    // `pose` as the camera sees it.
    PlanarPose observe(const PlanarPose& pose);

  private:
    double sigma_;
    double headingSigma_;
    std::mt19937 random_;
};

}  // namespace tavrin::observer
