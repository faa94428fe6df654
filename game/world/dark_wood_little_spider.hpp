#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/path_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// A little spider that drops on its thread and climbs back, rests, and drops again for as long
// as it lives. Its damaging collider follows the drop along the skeleton's path constraint.
class DarkWoodLittleSpider : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodLittleSpider)
  public:
    static constexpr const char* PathConstraintName = "DownPathConst";

    bool DelayNeeded = false;
    float OnStartTimeOffset = 0;  // seconds
    float DelayBetweenCycle = 1;  // seconds
    bool IsDark = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> ColliderTransform;
    engine::Handle<engine::Transform> TentHolderTransform;
    engine::Handle<engine::Transform> TargetTransform;
    SoundAdditionalEvent SoundEvent;

    void OnEnable() override;
    void Update() override;

    engine::Sequence Setup();
    engine::Sequence Delayer();
    void HandleComplete(engine::TrackEntry* trackEntry);

    bool Activated() const { return _activated; }

  private:
    const char* DropAnimation() const;
    const char* RestAnimation() const;
    void Play(const char* animation, bool loop);
    engine::PathConstraint* Constraint() const;

    bool _activated = false;
    bool _inertLogged = false;
};

}  // namespace game
