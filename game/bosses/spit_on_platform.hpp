#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"

namespace game {

// A spit blob that holds the hero: the first touch of the hero's body puts him in his spitted
// state; three sword contacts, or a lost life, free him, and the blob disappears.
class spit_on_platform : public engine::ScriptComponent {
    ENGINE_CLASS(spit_on_platform)
  public:
    static constexpr const char* HitAnimation = "hit";
    static constexpr const char* DisappearAnimation = "disappear";

    bool _playerTaken = false;
    int _hitPoints = 3;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    bool _alive = true;
    int _playerhp = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    // Takes the hero over, the first time only.
    void TakePlayer();
    void OnSkeletonComplete(engine::TrackEntry* entry);

  private:
    // Lets the hero go and plays "disappear"; `keepDamaged` leaves a hurt hero in his state.
    void Release(bool keepDamaged);
    // False without a skeleton.
    bool Play(const char* animation);
};

}  // namespace game
