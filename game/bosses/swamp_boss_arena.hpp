#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"

namespace game {

class SwampBoss;

// The swamp arena's trigger: when the hero walks in it hangs the main camera under the arena's
// animator, switches objects on, starts the boss music and the arena animation, wakes the boss
// and removes its own trigger, so it fires once. A second later the listed components are
// enabled and the animator stops.
class SwampBossActivationTrigger : public engine::ScriptComponent {
    ENGINE_CLASS(SwampBossActivationTrigger)
  public:
    static constexpr float EnableDelay = 1;
    static constexpr float AnimatorTime = 1;

    engine::Handle<engine::Animator> Animator;
    engine::AnimatorControllerRef IdleController;
    engine::AnimatorControllerRef StartedController;
    std::string AnimationToPlay;
    engine::Handle<SwampBoss> Boss;
    engine::Array<engine::Handle<engine::ScriptComponent>> ComponentsToEnable;
    engine::Array<engine::Handle<engine::GameObject>> ObjectsToActivate;
    bool _isActivated = false;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    engine::Sequence AfterFrame();
    engine::Sequence EnableLater();
    engine::Sequence StopAnimatorLater();
};

// On the arena animator's object: its animation events shake the camera.
class SwampBossAnimationEvents : public engine::ScriptComponent {
    ENGINE_CLASS(SwampBossAnimationEvents)
  public:
    void Shake();
    void ShakeActivate();
};

// The hand that grabs from the dirt: plays its one animation, hurts between its "hit" and
// "unhit" events and is gone when the animation ends.
class DirtHand : public engine::ScriptComponent {
    ENGINE_CLASS(DirtHand)
  public:
    static constexpr const char* Animation = "animation";

    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Collider2D> Collider;

    void Start() override;
    void OnSkeletonEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void OnSkeletonComplete(engine::TrackEntry* entry);
};

}  // namespace game
