#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace game {

// The death screen's two buttons act when the finger leaves them.
class UIDeathRestartButton : public engine::ScriptComponent, public engine::IPointerUpHandler {
    ENGINE_CLASS(UIDeathRestartButton)
  public:
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

class UIDeathToMenuButton : public engine::ScriptComponent, public engine::IPointerUpHandler {
    ENGINE_CLASS(UIDeathToMenuButton)
  public:
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

}  // namespace game
