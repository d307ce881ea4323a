// A plug-in that wraps poses into host variants, as the device plug-in does.
#include "plugin/plugin/plugin.h"
#include "velk/core/variant.h"
#include "velk/navigation/pose_list.h"

using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

VELK_PLUGIN_EXPORT void wrapPose(Variant* out, float x, float y, float theta) {
    *out = Variant(Pose::at(x, y, theta));
}

VELK_PLUGIN_EXPORT void wrapPoseList(Variant* out, const PoseList* list) {
    *out = Variant(*list);
}
