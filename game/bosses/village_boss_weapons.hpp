#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

class DamageObjectHolder;

// The turret shell: flies at its speed to the point its volley locked and ends there (most end
// earlier, on contact or at the end of their holder's lifetime).
class CornShellFollow : public engine::ScriptComponent {
    ENGINE_CLASS(CornShellFollow)
  public:
    static constexpr float ArrivalDistance = 0.1f;

    engine::Vector3 TargetVector;
    // Units per second of game time.
    float smoothDampTime = 0.2f;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<DamageObjectHolder> DmgHolder;

    void Awake() override;
    void Update() override { UpdatePosition(); }
    void UpdatePosition();

  private:
    bool _ending = false;
};

// The corn shower: SubrainsCount spawners (this object and copies of it made at start) drop
// corn on a line above the arena while the object is switched on.
class CornRain : public engine::ScriptComponent {
    ENGINE_CLASS(CornRain)
  public:
    static constexpr float MinWait = 0.1f;
    static constexpr float MaxWait = 0.3f;

    int SubrainsCount = 0;
    engine::Array<engine::Handle<engine::GameObject>> CornTemplates;
    engine::Vector2 MinPosition;
    engine::Vector2 MaxPosition;

    void Start() override;
    void OnEnable() override;
    int Count() const { return _count; }

  private:
    engine::Sequence Spawn();
    int _count = 0;
};

// Aims the turret bone at the hero while active; back on its start point while not.
class WatchConstraint : public engine::BoneConstraint {
    ENGINE_CLASS(WatchConstraint)
  public:
    engine::Handle<engine::Transform> Transform;
    bool IsActive = false;
    engine::Vector2 _originalBonePos;
    bool CanRotate = true;

    void Start() override;
    void DoUpdate() override;
};

// Sounds "Boom_" at the end of the frame in which its object is switched on.
class VillageBossShellHelper : public engine::ScriptComponent {
    ENGINE_CLASS(VillageBossShellHelper)
  public:
    void OnEnable() override;
    SoundAdditionalEvent& SoundEvent();

  private:
    engine::Sequence Boom();
    SoundAdditionalEvent _soundEvent;
};

// Clears the splash skeleton after each splash animation the boss starts.
class VillageBossSplashHelper : public engine::ScriptComponent {
    ENGINE_CLASS(VillageBossSplashHelper)
  public:
    static constexpr float MixOut = 0.05f;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

    void Start() override;
    void OnComplete(engine::TrackEntry* entry);
};

// Requests "Stage" at the end of the frame in which its object is switched on.
class BossStageHelper : public engine::ScriptComponent {
    ENGINE_CLASS(BossStageHelper)
  public:
    void OnEnable() override;
    SoundAdditionalEvent& SoundEvent();

  private:
    engine::Sequence Stage();
    SoundAdditionalEvent _soundEvent;
};

}  // namespace game
