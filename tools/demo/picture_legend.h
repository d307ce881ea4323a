#pragma once
// The legend of the demo's pictures: one row per thing drawn, its mark and what it means.

#include <string>
#include <vector>

namespace tavrin::demo {

struct LegendEntry {
    std::string swatch;  // drawn in pixels around the origin, within 32 x 18
    std::string label;
};

// The group "legend" with its top left corner at pixel (`left`, `top`).
std::string legend(const std::vector<LegendEntry>& entries, float left, float top);
float legendHeight(const std::vector<LegendEntry>& entries);

}  // namespace tavrin::demo
