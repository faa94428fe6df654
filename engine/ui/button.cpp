/*
 * Invokes the click event when a pointer click arrives, but only while the control is
 * interactable.
 */
#include "engine/ui/button.hpp"

namespace engine {

ENGINE_REGISTER(Button, "Engine.Button", "Engine.Selectable");

void Button::Reflect(ClassBuilder<Button>& c) {
    c.Field("onClick", &Button::onClick_);
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick_.Invoke();
}

}  // namespace engine
