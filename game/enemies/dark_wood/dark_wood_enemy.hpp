#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/capsule_collider_2d.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walking_enemy_kit.hpp"

namespace game {

// The walking enemy of the dark woods: it patrols with a start, walk and stop gait and, once it
// has seen the hero (within 5 units, no geometry between), stands its ground. It strikes at a
// hero more than 3 and at most 5 units away inside a height band, and teleports to free ground
// 5 units beside the hero when he comes closer than 3, after every hit it survives, and after
// waiting 2.5 s in the ring without a possible strike once he is outside it. Kind Small by
// default (the hero's bullet hurts it); the sword does not push it. It runs once per frame.
class DarkWoodEnemy : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(DarkWoodEnemy)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* ActivateDamageEventName = "ActivateDamage";
    static constexpr const char* DeactivateDamageEventName = "DeactivateDamage";
    // Rounds of the teleport search, each raising the columns by half a cell height.
    static constexpr int TeleportSearchRounds = 20;
    // Seconds from the start of a teleport to its arrival.
    static constexpr float TeleportTime = 0.5f;
    // The strike needs the hero between the enemy's height and this much above it.
    static constexpr float StrikeHeight = 1.5f;
    // The eye of the sight and strike rays, above the enemy's position.
    static constexpr float EyeHeight = 1;

    float StartAttackDistance = 5;
    float StartTeleportationDistance = 3;
    float StartTeleportationTime = 2.5f;
    // Its body: its width spaces the teleport points; off at death, on at every arrival.
    engine::Handle<engine::CapsuleCollider2D> Collider;
    // False while a strike plays.
    bool CanAttack = true;
    // From the start of a teleport until its arrival.
    bool Teleporting = false;
    // Set at an arrival: the sighted state is not left for idle meanwhile.
    bool AnimatingTeleport = false;
    engine::Handle<engine::GameObject> TraceParticles;
    engine::Handle<engine::GameObject> ShieldObject;
    // The effect made at both ends of a teleport (it must end by itself).
    engine::Handle<engine::GameObject> TeleportTemplate;
    engine::Vector2 TeleportPoint;
    engine::List<engine::Vector2> PossibleTeleportationPoints;

    DarkWoodEnemy();

    void Update() override { FrameStep(); }
    void MakeFSM() override;
    // Coins, sound, "9.Death", its colliders and damage parts off; removed 1.5 s later.
    void Death() override;
    // The sword does not push it.
    void MoveFromPlayerRunHit(engine::Vector3) override {}

    // Fills PossibleTeleportationPoints: free standing ground in two columns StartAttackDistance
    // beside the hero, both moved right by `offset`.
    void FindPointsForTeleportation(float offset);
    // The start of a teleport: effects at both ends and TeleportPoint chosen. False (and nothing
    // done) when no point was found.
    bool StartTeleport();
    // The hero's position; false without a hero.
    bool HeroPosition(engine::Vector3& out);
    // Idle and patrol notice the hero within StartAttackDistance, at any height, when the ray
    // from its eye is clear.
    SightRule Sight() const;
    // A ray on "Map" from the enemy's eye towards the hero's side, `length` long, is clear.
    bool ClearLineTo(engine::Vector3 hero, float length);
    void ShowTrace(bool shown);

  protected:
    bool DelayedHit() override;
    void LivingRestore() override;
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
    void HandleStartEvent(engine::TrackEntry* entry) override;

  private:
    void StrikeOver();
    void TeleportOver();
    void Effect(engine::Vector3 at);
    // The zero-length ray test: a collider of `mask` covers the point.
    static bool Covered(engine::Vector2 at, engine::LayerMask mask, float length);
};

}  // namespace game
