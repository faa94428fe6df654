#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/world/switcher_kit.hpp"

namespace game {

// The levers that show their state with an animator state and a sprite and have no sound (the
// swamp's and the wasteland's): `Prefix` + "SwitcherOn" / "SwitcherOff", and StateRenderer
// showing OnSprite / OffSprite.
class SpriteSwitcherKit : public SwitcherKit {
  public:
    engine::SpriteRef OnSprite;
    engine::SpriteRef OffSprite;
    engine::Handle<engine::SpriteRenderer> StateRenderer;

  protected:
    void SwitchPosition() override;
    void TakeVisual() override;
    // "Swamp", "Wasteland".
    virtual const char* Prefix() const = 0;

    // The fields of these levers in their declared order.
    template <class S>
    static void ReflectFields(engine::ClassBuilder<S>& c) {
        c.Field("AttachedObject", &S::AttachedObject)
            .Field("OnSprite", &S::OnSprite)
            .Field("OffSprite", &S::OffSprite)
            .Field("StateRenderer", &S::StateRenderer)
            .Field("CameraFollowNeeded", &S::CameraFollowNeeded)
            .Field("isActive", &S::isActive)
            .Field("WasUsed", &S::WasUsed)
            .Field("_animator", &S::_animator, engine::Private)
            .Field("_ourObj", &S::_ourObj, engine::Private)
            .Field("PropertyChanged", &S::PropertyChanged);
        c.Method("CheckpointActivation", &S::CheckpointActivation);
    }

    engine::Handle<engine::Animator> _animator;
};

// The swamp's lever: "SwampSwitcherOn" / "SwampSwitcherOff".
class SwitcherSwamp : public SpriteSwitcherKit {
    ENGINE_CLASS(SwitcherSwamp)
  protected:
    const char* Prefix() const override { return "Swamp"; }
    const char* Kind() const override { return "SwitcherSwamp"; }
};

// The wasteland's lever: "WastelandSwitcherOn" / "WastelandSwitcherOff".
class SwitcherWasteland : public SpriteSwitcherKit {
    ENGINE_CLASS(SwitcherWasteland)
  protected:
    const char* Prefix() const override { return "Wasteland"; }
    const char* Kind() const override { return "SwitcherWasteland"; }
};

}  // namespace game
