/*
 * Turns the frame's touches and mouse state into enter, exit, down, up, click and drag calls.
 * Process takes the touches first, then drops pointers no longer seen, and reads the mouse only
 * when there is no touch. For each one it stores the position and the object hit, from which
 * Hover, Press, Move and Release work. Press chooses the press and drag targets, Move may cancel
 * the press, and Release acts on what is left and clears it. Targets are kept in handles because a
 * handler can destroy objects between these steps.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/input/input_module.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/ui_module.hpp"

namespace engine {
namespace {

GameObject* ParentOf(GameObject* g) {
    Transform* p = g->GetTransform()->Parent();
    return p != nullptr ? p->GetGameObject() : nullptr;
}

// The nearest object on both parent chains, each object counting as part of its own chain. Null
// for separate trees, which makes Hover walk both chains to the top.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    for (GameObject* x = a; x != nullptr; x = ParentOf(x)) {
        for (GameObject* y = b; y != nullptr; y = ParentOf(y)) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem::PointerState& EventSystem::Get(int id) {
    for (PointerState& p : pointers_) {
        if (p.data.pointerId == id) return p;
    }
    // Growing the vector can move its elements, so a reference from an earlier Get must not be
    // used after a call that adds a pointer.
    PointerState& p = pointers_.emplace_back();
    p.data.pointerId = id;
    return p;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    for (const auto& p : pointers_) {
        if (p.data.pointerId == pointerId) return &p.data;
    }
    return nullptr;
}

void EventSystem::Process(UiModule& ui) {
    InputModule* in = InputModule::Find();
    if (in == nullptr) return;
    // The mouse counts as seen from the start, so the clean-up below keeps it; a finger has to be
    // confirmed by a touch of this frame.
    for (auto& p : pointers_) p.seen = p.data.pointerId == PointerEventData::kMouseId;

    const std::vector<Touch>& touches = in->Touches();
    for (const Touch& t : touches) {
        // Asked before Get, which adds the missing entry; otherwise a new finger would get a delta
        // measured from a position it never had.
        const bool known = Pointer(t.fingerId) != nullptr;
        PointerState& p = Get(t.fingerId);
        p.seen = true;
        p.data.delta =
            known && t.phase != TouchPhase::Began ? t.position - p.data.position : Vector2::Zero();
        p.data.position = t.position;
        GameObject* hit = ui.RaycastTop(t.position);
        p.data.hitObject = hit;
        switch (t.phase) {
            case TouchPhase::Began:
                // A finger number that starts again while still pressed first finishes its old
                // press, so its up and end drag are not lost.
                if (p.pressed) Release(p);
                Hover(p, hit);
                Press(p);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Hover(p, hit);
                if (!p.pressed) Press(p);  // a finger we did not see go down
                Move(p);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (p.pressed) Release(p);
                // After Release, so up and click come before exit. The cleared flag then lets the
                // loop below erase the pointer.
                Hover(p, nullptr);
                p.seen = false;
                break;
        }
    }
    // Fingers that are gone (ended, or dropped by the input) leave their pointer.
    for (std::size_t i = 0; i < pointers_.size();) {
        if (pointers_[i].seen) {
            ++i;
            continue;
        }
        if (pointers_[i].pressed) Release(pointers_[i]);
        Hover(pointers_[i], nullptr);
        // The next pointer moves into slot i, so i stays where it is.
        pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The mouse, while no finger stands in for it.
    if (!touches.empty()) {
        // The first mouse frame after a touch then has a zero delta instead of a jump from the old
        // position.
        mouseKnown_ = false;
        return;
    }
    PointerState& p = Get(PointerEventData::kMouseId);
    const Vector2 pos = in->MousePosition();
    p.data.delta = mouseKnown_ ? pos - lastMouse_ : Vector2::Zero();
    lastMouse_ = pos;
    mouseKnown_ = true;
    p.data.position = pos;
    GameObject* hit = ui.RaycastTop(pos);
    p.data.hitObject = hit;
    Hover(p, hit);
    const bool held = in->GetMouseButton(0);
    // Press, move and release are checked in this order, so a button that went down and up within
    // one frame still gives a down and an up.
    if (in->GetMouseButtonDown(0)) {
        if (p.pressed) Release(p);
        Press(p);
    }
    if (p.pressed) Move(p);
    if (p.pressed && !held) Release(p);
}

void EventSystem::Hover(PointerState& p, GameObject* target) {
    PointerEventData& d = p.data;
    GameObject* old = d.pointerEnter.Get();
    if (target != nullptr && target == old) return;
    if (target == nullptr || old == nullptr) {
        // Exits go to the recorded objects, not up the parent chain, so those above a destroyed
        // target still get theirs. The list is moved out first, so handlers run with it already
        // empty.
        auto hovered = std::move(p.hovered);
        p.hovered.clear();
        for (auto& h : hovered) {
            Execute<IPointerExitHandler>(h.Get(), "OnPointerExit",
                                         [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        }
        if (target == nullptr) {
            d.pointerEnter = nullptr;
            return;
        }
        old = nullptr;
    }
    // Moving from one button to its sibling in a panel, the common object is the panel: the first
    // button exits, the second enters and the panel hears nothing.
    GameObject* common = CommonRoot(old, target);
    for (GameObject* g = old; g != nullptr && g != common; g = ParentOf(g)) {
        std::erase_if(p.hovered, [g](const Handle<GameObject>& h) { return h.Raw() == g; });
        Execute<IPointerExitHandler>(g, "OnPointerExit",
                                     [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    }
    d.pointerEnter = target;
    for (GameObject* g = target; g != nullptr && g != common; g = ParentOf(g)) {
        p.hovered.emplace_back(g);
        Execute<IPointerEnterHandler>(g, "OnPointerEnter",
                                      [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    }
}

void EventSystem::Press(PointerState& p) {
    PointerEventData& d = p.data;
    d.pressPosition = d.position;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    GameObject* hit = d.hitObject.Get();
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    GameObject* press = down;
    if (press == nullptr) press = FindHandler<IPointerUpHandler>(hit);
    if (press == nullptr) press = FindHandler<IPointerClickHandler>(hit);
    d.pointerPress = press;
    d.pointerDrag = FindHandler<IDragHandler>(hit);
    p.pressed = true;
    // Sent last, when targets and flags are set, so a down handler can change them, such as
    // clearing useDragThreshold, without being overwritten.
    Execute<IPointerDownHandler>(down, "OnPointerDown",
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(PointerState& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.Get();
    if (drag == nullptr || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const Vector2 moved = d.position - d.pressPosition;
        // Squared lengths are compared: a move of (6, 8) gives 100, which is not below 100, so the
        // drag begins at exactly 10 pixels.
        if (d.useDragThreshold && moved.SqrMagnitude() < kDragThreshold * kDragThreshold) return;
        d.dragging = true;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // An object that is both press and drag target keeps its press, so it can still be clicked
    // after a drag.
    if (GameObject* press = d.pointerPress.Get(); press != nullptr && press != drag) {
        Execute<IPointerUpHandler>(press, "OnPointerUp",
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
    }
    // Read again from the handle, since the calls above may have destroyed or replaced the drag
    // target.
    Execute<IDragHandler>(d.pointerDrag.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerState& p) {
    PointerEventData& d = p.data;
    GameObject* press = d.pointerPress.Get();
    Execute<IPointerUpHandler>(press, "OnPointerUp",
                               [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up from the object now under the pointer. If a child took the down and only its
    // parent handles clicks, the two differ and no click is sent.
    GameObject* click = FindHandler<IPointerClickHandler>(d.hitObject.Get());
    if (press != nullptr && press == click && d.eligibleForClick) {
        Execute<IPointerClickHandler>(press, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        Execute<IEndDragHandler>(d.pointerDrag.Get(), "OnEndDrag",
                                 [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Cleared after the calls, so up, click and end drag handlers can still read the targets and
    // flags.
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
    p.pressed = false;
}

}  // namespace engine
