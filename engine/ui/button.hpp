#pragma once

#include "engine/core/designer_event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

// A control that raises `onClick` when clicked (down and up on it) while interactable.
// Listeners come from scene data (a method with no argument or with a fixed int, for example)
// and from code.
//
// Scene fields: "onClick" and the selectable's.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_CLASS(Button)
  public:
    DesignerEvent<>& OnClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    DesignerEvent<> onClick_;
};

}  // namespace engine
