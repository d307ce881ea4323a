#pragma once
// Where the workspace lies in a picture: the picture is laid out in pixels with y pointing
// down; the workspace is drawn in its own units with y pointing up, scaled to fit a box.

#include <string>

#include "velk/math/vector.h"

namespace tavrin::demo {

class PictureFrame {
  public:
    // The workspace from `corner0` to `corner1`, scaled to fit `maxWidth` x `maxHeight`
    // pixels, its top left corner at pixel (`left`, `top`).
    PictureFrame(const velk::math::Vector2f& corner0, const velk::math::Vector2f& corner1,
                 float left, float top, float maxWidth, float maxHeight);

    velk::math::Vector2f corner0() const { return corner0_; }
    velk::math::Vector2f corner1() const { return corner1_; }
    // The workspace's size on the picture, in pixels.
    float width() const;
    float height() const;
    float pixelX(float x) const;
    float pixelY(float y) const;
    // The transform that draws a group in workspace units.
    std::string workspaceTransform() const;
    // Inside that group: the transform that draws a group in pixels (y down) around the
    // workspace point `at`, for markers that keep their size whatever the workspace's.
    std::string pixelsAt(const velk::math::Vector2f& at) const;
    // Inside that group: a length of `pixels` in workspace units.
    float units(float pixels) const;

  private:
    velk::math::Vector2f corner0_, corner1_;
    float left_, top_;
    float scale_;  // pixels per workspace unit
};

}  // namespace tavrin::demo
