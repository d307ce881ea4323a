#pragma once
// The coordinates along a picture's workspace: ticks and their numbers, in workspace units,
// along its bottom and left edges.

#include <string>

#include "picture_frame.h"

namespace tavrin::demo {

// The distance between ticks for a side of `span` units: 1, 2, 2.5 or 5 times a power of
// ten, the smallest that gives at most eight steps.
double tickStep(double span);

// The ticks of `frame`'s workspace, drawn in pixels: the groups "axis-x" and "axis-y",
// a line and a number per tick, the same step on both edges.
std::string axes(const PictureFrame& frame);

}  // namespace tavrin::demo
