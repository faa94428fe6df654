#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/enemies/walking_enemy_kit.hpp"

namespace game {

// The crawling enemy: it waits and crawls between the ends of its ground, notices the hero a
// little above it (0 to 1.5 units, within 5), crawls after him and bites within 3 units. Its
// crawl slows and speeds up with its walking animation ("slower", "faster"), and its bite hurts
// only between "activate_damage" and "deactivate_damage". It runs once per frame. Kind Large.
class Caterspillar : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(Caterspillar)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* SlowerEvent = "slower";
    static constexpr const char* FasterEvent = "faster";
    static constexpr const char* ActivateDamageEvent = "activate_damage";
    static constexpr const char* DeactivateDamageEvent = "deactivate_damage";
    static constexpr float BiteRange = 3;
    // The crawl under "slower" runs at this fraction of the full speed.
    static constexpr float SlowDivisor = 1.5f;

    // The full crawl speed, taken from RunSpeed when the object wakes.
    float InitialSpeed = 4;
    // Removed when the enemy dies.
    engine::Handle<engine::GameObject> ShieldObject;

    Caterspillar();

    void Update() override { FrameStep(); }
    void MakeFSM() override;
    void Death() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { BoxKnockBack(d); }

  protected:
    void KitAwake() override;
    void LivingRestore() override;
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
    void HandleStartEvent(engine::TrackEntry* entry) override;
};

using CaterspillarIdleState = WalkerIdleState;
using CaterspillarDamagedState = WalkerDamagedState;

// Crawling: leaving it restores the full crawl speed.
class CaterspillarWalkState final : public WalkerPatrolState {
  public:
    explicit CaterspillarWalkState(Caterspillar& owner);
    void DoBeforeLeaving() override;

  private:
    Caterspillar& owner_;
};

// The chase crawls at the crawl speed and bites within BiteRange; leaving it ends a bite.
class CaterspillarChasePlayerState final : public WalkerChaseState {
  public:
    explicit CaterspillarChasePlayerState(Caterspillar& owner);
    void DoBeforeLeaving() override;
    void Act() override;

  protected:
    void Attack() override;
};

}  // namespace game
