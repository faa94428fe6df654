#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A pressure button that fires a volley of arrows from the holes in a wall, one per muzzle, each
// time the hero steps on it. The arrows fly against the holes' right axis (with them when the
// holes are mirrored); the arrow template carries the "DamageObject" trigger that hurts.
class ArrowTrap : public InteractableObj {
    ENGINE_CLASS(ArrowTrap)
  public:
    // Impulse of each arrow along the holes' axis.
    static constexpr float ArrowImpulse = -10;
    // The pressed button's height.
    static constexpr float PressedHeight = 0.5f;

    engine::Array<engine::Handle<engine::Transform>> ShootFromTransforms;
    engine::Handle<engine::GameObject> ShellTemplate;
    // Sprite of arrow i; the template's own sprite when there is none for it.
    engine::Array<engine::SpriteRef> ArrowSprites;
    engine::Handle<engine::Transform> HolesTransform;

    void Start() override;
    void Active() override;
    void Inactive() override;

    // "Button", bound to the trap's own object.
    SoundAdditionalEvent& SoundEvent();
    // "Arrows", bound to the object of HolesTransform.
    SoundAdditionalEvent& SoundArrowsEvent();

    bool Activated() const { return _activated; }

  private:
    void Fire(int i, engine::Transform& holes);

    engine::Handle<engine::Transform> _transform;
    bool _activated = false;
    SoundAdditionalEvent _soundEvent;
    SoundAdditionalEvent _soundArrowsEvent;
};

}  // namespace game
