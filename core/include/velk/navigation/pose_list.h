#pragma once
// The pose list that devices, units and dialogs exchange through host variants.

#include "velk/core/vector.h"
#include "velk/navigation/pose.h"

namespace velk::navigation {
using PoseList = velk::core::Vector<Pose>;
}  // namespace velk::navigation
