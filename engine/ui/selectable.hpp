#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace engine {

class Graphic;

// Base of the controls the pointer works (buttons, sliders, drop-downs): an interactable flag,
// and a colour tint of its target graphic (the graphic on its own object unless one is set)
// for its state: normal, highlighted (the pointer over it), pressed, disabled (not
// interactable). A control that is switched off or disabled takes no events at all.
//
// Scene fields: "interactable", "targetGraphic", "normalColor", "highlightedColor",
// "pressedColor", "disabledColor".
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    ENGINE_CLASS(Selectable)
  public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    bool IsPressed() const { return pressed_; }
    bool IsHighlighted() const { return highlighted_; }

    // Applies the tint of the current state (the layout also does every frame).
    void UpdateTint();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    Color normalColor_ = Color::White();
    Color highlightedColor_{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed_ = false;
    bool highlighted_ = false;
};

}  // namespace engine
