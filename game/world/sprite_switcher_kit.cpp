/*
 * Shared display code for the animator-and-sprite levers: TakeVisual fetches the animator at
 * start, and SwitchPosition then shows isActive through two outputs that do not depend on each
 * other.
 */
#include "game/world/sprite_switcher_kit.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(SwitcherSwamp, "Assets.Scripts.AdditionalObjects.SwitcherSwamp",
                "Assets.Scripts.AdditionalObjects.InteractableObj");
ENGINE_REGISTER(SwitcherWasteland, "Assets.Scripts.AdditionalObjects.SwitcherWasteland",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SwitcherSwamp::Reflect(engine::ClassBuilder<SwitcherSwamp>& c) {
    ReflectFields(c);
}

void SwitcherWasteland::Reflect(engine::ClassBuilder<SwitcherWasteland>& c) {
    ReflectFields(c);
}

void SpriteSwitcherKit::TakeVisual() {
    _animator = GetComponent<engine::Animator>();
}

// The state name is built from Prefix, so "Swamp" with isActive true plays "SwampSwitcherOn"; a
// missing animator or renderer skips just its own half.
void SpriteSwitcherKit::SwitchPosition() {
    if (engine::Animator* animator = _animator.Get())
        animator->Play(std::string(Prefix()) + (isActive ? "SwitcherOn" : "SwitcherOff"));
    if (engine::SpriteRenderer* renderer = StateRenderer.Get())
        renderer->SetSprite(isActive ? OnSprite : OffSprite);
}

}  // namespace game
