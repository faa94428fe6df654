/*
 * Declares the control panel's button components, one class per button, so that each can be
 * attached to its own object in the scene. Four of them take pointer-down events and differ only
 * in the HUD call their handler makes. The last takes pointer-enter events instead and has empty
 * handlers.
 */
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace game {

// The on-screen play buttons act as soon as the finger touches them.

class UIJumpButton : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(UIJumpButton)
  public:
    // Pointer-down rather than pointer-up, so the hero reacts at the touch and not when the finger
    // leaves.
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

class UISwordButton : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(UISwordButton)
  public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

class UIShootButton : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(UIShootButton)
  public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

class UIActionButton : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(UIActionButton)
  public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

// A button of the control panel that does nothing.
class UICustomButton : public engine::ScriptComponent, public engine::IPointerEnterHandler {
    ENGINE_CLASS(UICustomButton)
  public:
    // Empty bodies defined here, which is why the source file has only the registration and
    // Reflect for this class.
    void Start() override {}
    void OnPointerEnter(engine::PointerEventData&) override {}
};

}  // namespace game
