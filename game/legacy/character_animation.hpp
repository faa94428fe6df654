#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/player/custom_ground_constraint.hpp"

namespace game {

class CharacterControl;

// What the earlier hero asks its animation driver to show.
enum class MoveType : std::int32_t {
    Walk = 0,
    Attack = 1,
    Jump = 2,
    Jump_Second = 3,
    Jump_Hit = 4,
    Land = 5,
    Idle = 6,
    Climbing = 7,
    Falling = 8,
    Shoot = 9,
    DamageRecieve = 10,
    Death = 11,
    Push = 12,
    Pull = 13,
};

// What the driver runs (skeletal animations and hit effects).
enum class Animations : std::int32_t {
    Idle = 0,
    Walk = 1,
    Jump = 2,
    Jump_Second = 3,
    Land = 4,
    First_Hit = 5,
    Second_Hit = 6,
    Third_Hit = 7,
    Final_Hit = 8,
    ShockWave = 9,
    Climbing = 10,
    Shoot = 11,
    Falling = 12,
    Push = 13,
    Pull = 14,
    RecievingDamage = 15,
};

// The animation driver of the earlier hero (CharacterControl). The hero shows two kinds of
// animation on one object: frame animations of a keyframe animator drawn by the sprite renderer
// (sword hits, air hit, climbing, death, idle on slopes) and skeletal ones (run, jump, idle,
// fall, shoot, hurt, push, pull). SetAction chooses which plays, sets the leg ground constraints'
// cast distances for the skeletal pose and makes short-lived hit effects whose frame animations
// start after per-move delays. The skeleton's "ShootMovement" and "ComboMovement" events reach
// the controller.
//
// The sprite mirror of the level world reads CurrentAnimation and CurrentAngle.
class CharacterAnimation : public engine::ScriptComponent {
    ENGINE_CLASS(CharacterAnimation)
  public:
    static constexpr const char* ShootMovementEventName = "ShootMovement";
    static constexpr const char* ComboMovementEventName = "ComboMovement";
    static constexpr float FxLifetime = 3;  // game seconds
    static constexpr float FxZ = -1.1f;

    engine::Handle<engine::Animator> Animator;
    // The hit effect: a sprite with its own keyframe animator (kept switched off in the scene).
    engine::Handle<engine::GameObject> FxAnimTemplate;
    // The skeletal animation last started on track 0.
    Animations CurrentAnimation = Animations::Idle;
    // Degrees: the ground angle of the last idle request.
    float CurrentAngle = 0;
    engine::Handle<engine::SkeletonAnimation> SkeletonAnim;
    engine::Handle<engine::SpriteRenderer> _spriteVisual;
    engine::Handle<CustomGroundConstraint> LeftLegIkConstraint;
    engine::Handle<CustomGroundConstraint> LeftFootIkConstraint;
    engine::Handle<CustomGroundConstraint> RightLegIkConstraint;
    engine::Handle<CustomGroundConstraint> RightFootIkConstraint;
    engine::Handle<CharacterControl> _controller;
    // The newest hit effect, or none.
    engine::Handle<engine::GameObject> fxObj;

    void Start() override;

    // `angle` (degrees) matters for Idle, `id` for Attack (the combo position 1 to 5).
    void SetAction(MoveType type, float angle = 0, int id = 0);
    // Holds the frame animation; the next SetAction runs it again.
    void PauseAnimations();
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    // Makes one hit effect at the hero.
    void AddFxToQueue(Animations animation, int id);

  private:
    struct CastDistances {
        float leftLeg, leftFoot, rightLeg, rightFoot;
    };
    // Starts skeletal `name` on track 0 as `as`, unless `as` already runs.
    void PlaySkeletal(const char* name, Animations as, CastDistances cast, const char* log);
    void PlayFrame(const std::string& state);
    void SetSpriteVisible(bool on);
    void DestroyLastFx();
    engine::Sequence FxSequence(Animations animation, int id,
                                engine::Handle<engine::Animator> animator);
};

}  // namespace game
