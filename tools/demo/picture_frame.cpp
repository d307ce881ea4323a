/*
 * Maps workspace coordinates to picture pixels with one uniform scale and y flipped, and yields
 * the SVG transforms for drawing in workspace units or in pixels.
 */
#include "picture_frame.h"

#include <algorithm>
#include <string>

#include "svg_format.h"

namespace tavrin::demo {

PictureFrame::PictureFrame(const velk::math::Vector2f& corner0, const velk::math::Vector2f& corner1,
                           float left, float top, float maxWidth, float maxHeight)
    : corner0_(corner0), corner1_(corner1), left_(left), top_(top) {
    // A degenerate workspace still gets a picture, not a division by zero.
    const float spanX = std::max(corner1[0] - corner0[0], 1.f);
    const float spanY = std::max(corner1[1] - corner0[1], 1.f);
    // The smaller ratio fits both sides. Example: 4000 x 2500 units in 734 x 640 pixels gives
    // min(0.1835, 0.256) = 0.1835, so 734 x 458.75 pixels.
    scale_ = std::min(maxWidth / spanX, maxHeight / spanY);
}

float PictureFrame::width() const {
    // Uses the true span, so a degenerate side has zero size while the scale stays finite.
    return (corner1_[0] - corner0_[0]) * scale_;
}

float PictureFrame::height() const {
    return (corner1_[1] - corner0_[1]) * scale_;
}

float PictureFrame::pixelX(float x) const {
    return left_ + (x - corner0_[0]) * scale_;
}

float PictureFrame::pixelY(float y) const {
    return top_ + (corner1_[1] - y) * scale_;
}

std::string PictureFrame::workspaceTransform() const {
    // Maps (x, y) to (scale x + pixelX(0), -scale y + pixelY(0)), the same mapping as pixelX and
    // pixelY.
    return "matrix(" + svg::general(scale_) + " 0 0 " + svg::general(-scale_) + " " +
           svg::general(pixelX(0)) + " " + svg::general(pixelY(0)) + ")";
}

std::string PictureFrame::pixelsAt(const velk::math::Vector2f& at) const {
    return "translate(" + svg::fixed(at[0]) + " " + svg::fixed(at[1]) + ") scale(" +
           svg::general(1 / scale_) + " " + svg::general(-1 / scale_) + ")";
}

float PictureFrame::units(float pixels) const {
    return pixels / scale_;
}

}  // namespace tavrin::demo
