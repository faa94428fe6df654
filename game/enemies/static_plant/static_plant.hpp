#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/rooted_states.hpp"

namespace game {

// A rooted enemy that spits shells once it has been seen: ShootInterval seconds of physics time
// after its last attack ended it plays "4.Attack" at double speed, whose events "Shoot left" and
// "Shoot right" each launch a copy of ShellTemplate towards the side it faces. It cannot be
// knocked back; hits within DamageCooldown of the last one are dropped.
class StaticPlant : public NPC, public EnemyKit {
    ENGINE_CLASS(StaticPlant)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* ShootLeftEventName = "Shoot left";
    static constexpr const char* ShootRightEventName = "Shoot right";
    static constexpr float ShootInterval = 1.5f;  // seconds
    static constexpr float AttackTimeScale = 2;
    static constexpr float ShellForce = 500;  // along -scale x, once, in force mode
    static constexpr float DeathFade = 2.5f;

    // The fight state may count towards the next attack.
    bool CanShoot = false;
    // Spawn offsets: element 0 for "Shoot left", element 1 for "Shoot right" (x mirrored by the
    // facing).
    engine::Array<engine::Vector3> ShootOffsetVectors;
    engine::Handle<engine::GameObject> ShellTemplate;

    StaticPlant();

    void MakeFSM() override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}
    // The shell of one shoot event; null when none was made.
    engine::GameObject* Shoot(int offsetIndex, bool attach);

  protected:
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
    void HandleStartEvent(engine::TrackEntry* entry) override;
};

// Idles, and every ShootInterval of idling attacks; a hit's damage animation ends in the fight
// again.
using StaticPlantFightState = RootedFightState;
using StaticPlantDamagedState = RootedDamagedState;

}  // namespace game
