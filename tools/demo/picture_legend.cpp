/*
 * Lays legend rows 22 pixels apart from the given top. Each row has its swatch centred 16 pixels
 * in and its escaped label starting 40 pixels in. legendHeight reports the height those rows take.
 */
#include "picture_legend.h"

#include <sstream>

#include "svg_format.h"

namespace tavrin::demo {

namespace {

constexpr float RowHeight = 22;
constexpr float SwatchCentre = 16;
constexpr float LabelLeft = 40;

}  // namespace

std::string legend(const std::vector<LegendEntry>& entries, float left, float top) {
    std::ostringstream svg;
    svg << R"(<g class="legend" font-size="13">)"
        << "\n";
    float row = top;
    for (const LegendEntry& entry : entries) {
        // The label baseline sits 4.5 px below the row's middle, so 13 px text looks centred
        // beside the swatch.
        svg << R"(<g transform="translate()" << svg::fixed(left + SwatchCentre) << " "
            << svg::fixed(row + RowHeight / 2) << R"lit()">)lit" << entry.swatch << "</g>"
            << R"(<text x=")" << svg::fixed(left + LabelLeft) << R"(" y=")"
            << svg::fixed(row + RowHeight / 2 + 4.5f) << R"(">)" << svg::escaped(entry.label)
            << "</text>\n";
        row += RowHeight;
    }
    svg << "</g>\n";
    return svg.str();
}

float legendHeight(const std::vector<LegendEntry>& entries) {
    return RowHeight * entries.size();
}

}  // namespace tavrin::demo
