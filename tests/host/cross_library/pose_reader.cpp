// A plug-in loaded separately that unwraps what another plug-in wrapped, as the units
// and dialog plug-ins do with the device's values.
#include "plugin/plugin/plugin.h"
#include "velk/core/variant.h"
#include "velk/navigation/pose_list.h"

using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

VELK_PLUGIN_EXPORT void readPose(const Variant* in, Pose* out) {
    *out = in->value<Pose>();
}

VELK_PLUGIN_EXPORT void readPoseList(const Variant* in, PoseList* out) {
    *out = in->value<PoseList>();
}
