/*
 * Maps a screen point into a rectangle's own space and tests it there, so the matrix accounts for
 * rotation and scale and the test is a plain comparison of bounds.
 */
#include "engine/ui/rect_transform_utility.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_math.hpp"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screen, Vector2& local) {
    if (rect == nullptr) return false;
    return ui_math::ScreenToPlane(rect->LocalToScreen(), screen, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    const Rect r = rect->GetRect();
    // Edges count as inside, so a point on the border between two touching rectangles is in both.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
           local.y <= r.y + r.height;
}

}  // namespace engine
