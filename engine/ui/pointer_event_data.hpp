#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

// One pointer (the mouse's primary button, or one finger) as UI handlers see it. Positions are
// pixels from the lower-left corner of the screen.
struct PointerEventData {
    static constexpr int kMouseId = -1;

    int pointerId = kMouseId;  // the finger id for touches
    Vector2 position;          // now
    Vector2 delta;             // motion since the last frame
    Vector2 pressPosition;     // where it went down
    // A drag began: it moved past the drag threshold while down (or at once, see below).
    bool dragging = false;
    // Cleared once a drag goes to another object than the one pressed (then no click follows).
    bool eligibleForClick = false;
    // A down handler may clear it to get drag events from the first motion on (sliders do).
    bool useDragThreshold = true;

    Handle<GameObject> hitObject;     // topmost raycast target under the pointer now
    Handle<GameObject> pointerEnter;  // what it is over, as enter and exit events told it
    Handle<GameObject> pointerPress;  // took the down; gets up and click
    Handle<GameObject> pointerDrag;   // gets begin drag, drag and end drag

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
