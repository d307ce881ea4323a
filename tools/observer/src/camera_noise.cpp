/*
 * Adds zero-mean Gaussian noise to observed poses from one seeded generator; the heading deviation
 * is the position deviation divided by the Vandrel radius.
 */
#include "tavrin/observer/camera_noise.h"

#include "velk/vandrel/map/vandrel.h"

namespace tavrin::observer {

CameraNoise::CameraNoise(double sigma, std::uint32_t seed)
    : sigma_(sigma > 0 ? sigma : 0),
      headingSigma_(sigma_ / velk::vandrel::map::Vandrel::kRadius),
      random_(seed) {}

PlanarPose CameraNoise::observe(const PlanarPose& pose) {
    if (sigma_ == 0) return pose;
    std::normal_distribution<double> position(0, sigma_);
    std::normal_distribution<double> heading(0, headingSigma_);
    PlanarPose seen = pose;
    // Draws are always x, then y, then heading, so one seed yields one sequence of seen poses.
    seen.x += position(random_);
    seen.y += position(random_);
    seen.theta = wrapAngle(seen.theta + heading(random_));
    return seen;
}

}  // namespace tavrin::observer
