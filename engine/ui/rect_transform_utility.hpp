#pragma once

#include "engine/core/math.hpp"

namespace engine {

class RectTransform;

// Screen points (pixels from the lower-left corner) against rect transforms, as of their
// canvas's last layout.
struct RectTransformUtility {
    // The point in the rect transform's own space (its pivot at the origin); false when the
    // rectangle is seen edge-on.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen);
};

}  // namespace engine
