/*
 * Keeps a pressed and a highlighted flag from pointer events and turns them, with the interactable
 * flag, into one tint on the target graphic. The event handlers change a flag and call UpdateTint,
 * which works out the tint afresh, so no change of state has to undo an earlier one.
 */
#include "engine/ui/selectable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

ENGINE_REGISTER(Selectable, "Engine.Selectable", kComponentClassName);

void Selectable::Reflect(ClassBuilder<Selectable>& c) {
    c.Field("interactable", &Selectable::interactable_);
    c.Field("targetGraphic", &Selectable::targetGraphic_);
    c.Field("normalColor", &Selectable::normalColor_);
    c.Field("highlightedColor", &Selectable::highlightedColor_);
    c.Field("pressedColor", &Selectable::pressedColor_);
    c.Field("disabledColor", &Selectable::disabledColor_);
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // UpdateTint only touches the current target, so the old graphic would keep its last tint.
    if (Graphic* old = TargetGraphic(); old != nullptr && old != g)
        old->SetStateTint(Color::White());
    targetGraphic_ = g;
    UpdateTint();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Otherwise the press would show again on switching back on. The highlight stays, as the
    // pointer may still be over the control.
    if (!on) pressed_ = false;
    UpdateTint();
}

// The order of the tests is the priority: not interactable beats pressed, and pressed beats
// highlighted.
void Selectable::UpdateTint() {
    Graphic* g = TargetGraphic();
    if (g == nullptr) return;
    if (!IsActiveAndEnabled()) {
        g->SetStateTint(Color::White());
    } else if (!interactable_) {
        g->SetStateTint(disabledColor_);
    } else if (pressed_) {
        g->SetStateTint(pressedColor_);
    } else if (highlighted_) {
        g->SetStateTint(highlightedColor_);
    } else {
        g->SetStateTint(normalColor_);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    highlighted_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    highlighted_ = false;
    UpdateTint();
}

void Selectable::OnEnable() {
    // The pointer may have left or been released while the control was off.
    pressed_ = highlighted_ = false;
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = highlighted_ = false;
    // Set directly, so the result doesn't depend on what IsActiveAndEnabled reports at this
    // moment.
    if (Graphic* g = TargetGraphic()) g->SetStateTint(Color::White());
}

}  // namespace engine
