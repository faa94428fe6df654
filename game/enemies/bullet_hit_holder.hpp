#pragma once

#include <cstdint>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// The short-lived hit effect left where a hero's bullet strikes: turned to a random angle, it
// plays "HitOnShield", sounds "Hit_Shield" one frame later when it marks a stopped bullet, and
// removes itself after Lifetime seconds. Its creator sets Hit right after creating it.
class BulletHitHolder : public engine::ScriptComponent {
    ENGINE_CLASS(BulletHitHolder)
  public:
    enum class HitType : std::int32_t {
        Hit = 0,     // the bullet hurt an enemy
        Shield = 1,  // the bullet was stopped: a shield, an enemy bullets cannot hurt, a breakable
    };
    static constexpr float Lifetime = 2;  // seconds of game time
    static constexpr const char* AnimationState = "HitOnShield";
    static constexpr const char* ShieldSound = "Hit_Shield";

    HitType Hit = HitType::Hit;
    engine::Handle<engine::Animator> Animator;
    SoundAdditionalEvent SoundEvent;

    void Start() override;

  private:
    engine::Sequence PlaySound();
    engine::Sequence RemoveLater();
};

}  // namespace game
