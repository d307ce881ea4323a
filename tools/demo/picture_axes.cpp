/*
 * Chooses one tick spacing from the larger side of a frame's workspace. It emits SVG tick lines
 * and numbers below the bottom edge and left of the left edge, placing each through the frame's
 * pixel mapping.
 */
#include "picture_axes.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "svg_format.h"

namespace tavrin::demo {

namespace {

constexpr double MaxSteps = 8;
constexpr float TickLength = 6;
constexpr float FontSize = 12;

// The multiples of `step` from `from` to `to`, as counts of steps: no drift by adding.
std::vector<double> ticksBetween(double from, double to, double step) {
    std::vector<double> ticks;
    // Tick k sits at k * step, and the 1e-9 tolerances keep an end that lies on a multiple but
    // rounds just past it. Example: 0 to 4000 by 500 gives k = 0..8, nine ticks.
    for (double k = std::ceil(from / step - 1e-9); k * step <= to + step * 1e-9; ++k)
        ticks.push_back(k * step + 0.0);  // + 0.0: a tick at zero reads "0", not "-0"
    return ticks;
}

}  // namespace

double tickStep(double span) {
    // Example: span 7000 gives 7000 / 8 = 875, so the magnitude is 100. Factors 1, 2, 2.5 and 5
    // leave 70, 35, 28 and 14 steps, all over eight, so 1000 is returned, giving seven steps.
    // Spans below 1e-6 are clamped before the logarithm.
    const double magnitude =
        std::pow(10.0, std::floor(std::log10(std::max(span, 1e-6) / MaxSteps)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (span / (factor * magnitude) <= MaxSteps) return factor * magnitude;
    return 10 * magnitude;
}

std::string axes(const PictureFrame& frame) {
    const auto c0 = frame.corner0(), c1 = frame.corner1();
    // The larger side sets the step so that both edges share it.
    const double step = tickStep(std::max(c1[0] - c0[0], c1[1] - c0[1]));
    const float bottom = frame.pixelY(c0[1]), left = frame.pixelX(c0[0]);
    std::ostringstream svg;
    svg << R"(<g class="axis-x" stroke="black" font-size=")" << FontSize
        << R"(" text-anchor="middle">)"
        << "\n";
    for (const double x : ticksBetween(c0[0], c1[0], step)) {
        const std::string px = svg::fixed(frame.pixelX(x));
        svg << R"(<line x1=")" << px << R"(" y1=")" << svg::fixed(bottom) << R"(" x2=")" << px
            << R"(" y2=")" << svg::fixed(bottom + TickLength) << R"("/><text stroke="none" x=")"
            << px << R"(" y=")" << svg::fixed(bottom + TickLength + FontSize + 2) << R"(">)"
            << svg::general(x) << "</text>\n";
    }
    svg << "</g>\n";
    svg << R"(<g class="axis-y" stroke="black" font-size=")" << FontSize
        << R"(" text-anchor="end">)"
        << "\n";
    for (const double y : ticksBetween(c0[1], c1[1], step)) {
        const std::string py = svg::fixed(frame.pixelY(y));
        // Numbers end 3 px left of the tick and drop a third of the font size, so they sit about
        // level with it.
        svg << R"(<line x1=")" << svg::fixed(left - TickLength) << R"(" y1=")" << py << R"(" x2=")"
            << svg::fixed(left) << R"(" y2=")" << py << R"("/><text stroke="none" x=")"
            << svg::fixed(left - TickLength - 3) << R"(" y=")"
            << svg::fixed(frame.pixelY(y) + FontSize / 3) << R"(">)" << svg::general(y)
            << "</text>\n";
    }
    svg << "</g>\n";
    return svg.str();
}

}  // namespace tavrin::demo
