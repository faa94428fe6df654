#pragma once

#include <functional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/pointer_event_data.hpp"

namespace engine {

class UiModule;

// Sends pointer events to UI objects, once per frame at the input step. The mouse's primary
// button is pointer −1 (while no finger touches the screen); every touch is its own pointer,
// so several fingers act at once.
//
// - Enter and exit: the mouse's hover, a finger while it touches. Every object from the one
//   under the pointer up to the first one the new and old targets share gets them.
// - Down: to the topmost raycast target under the pointer, then up its parents to the first
//   object with a down handler. That object (or, with no down handler, the first with an up or
//   click handler) is the press target; the first object with a drag handler is the drag target.
// - Begin drag, once the pointer has moved kDragThreshold pixels from where it went down (at
//   its first motion when a down handler cleared useDragThreshold); drag at every motion after.
//   A drag target other than the press target cancels the press: it gets its up at once, and
//   no click follows.
// - On release: up to the press target; click to it when the object under the pointer leads
//   to the same click handler; end drag to the drag target of a drag that began.
class EventSystem {
  public:
    static constexpr float kDragThreshold = 10;  // pixels

    // Reads the frame's pointers from the input module and sends the events.
    void Process(UiModule& ui);
    // The state of a pointer that is down or hovering, or null.
    const PointerEventData* Pointer(int pointerId) const;

    // The first object from `go` up its parents with an enabled component implementing H.
    template <class H>
    static GameObject* FindHandler(GameObject* go);
    // Calls `f` on every enabled component of `go` implementing H; false when there was none.
    template <class H>
    static bool Execute(GameObject* go, const char* what, const std::function<void(H&)>& f);

  private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        std::vector<Handle<GameObject>> hovered;  // got enter, not yet exit
        bool seen = false;
    };
    PointerState& Get(int id);
    void Hover(PointerState& p, GameObject* target);
    void Press(PointerState& p);
    void Move(PointerState& p);
    void Release(PointerState& p);

    std::vector<PointerState> pointers_;
    Vector2 lastMouse_;
    bool mouseKnown_ = false;
};

template <class H>
GameObject* EventSystem::FindHandler(GameObject* go) {
    for (GameObject* g = go; g != nullptr;) {
        if (g->IsAlive() && g->ActiveInHierarchy()) {
            for (H* h : g->GetComponents<H>()) {
                auto* c = dynamic_cast<Component*>(h);
                if (c != nullptr && c->IsActiveAndEnabled()) return g;
            }
        }
        Transform* parent = g->GetTransform()->Parent();
        g = parent != nullptr ? parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

template <class H>
bool EventSystem::Execute(GameObject* go, const char* what, const std::function<void(H&)>& f) {
    if (go == nullptr || !go->IsAlive() || !go->ActiveInHierarchy()) return false;
    bool any = false;
    for (H* h : go->GetComponents<H>()) {
        auto* c = dynamic_cast<Component*>(h);
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        any = true;
        Handle<Component> keep(c);
        Engine::Current().Call(c, what, [&] {
            if (keep) f(*h);
        });
    }
    return any;
}

}  // namespace engine
