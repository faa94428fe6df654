#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class BugShooterShell;

// A rooted enemy that lobs explosive shells. Once seen it idles until the hero comes within
// ShootRange, then plays "attack" over and over; each attack's "Shoot" event makes a shell
// ShellHeight above it that comes down under the hero when the hero stands ShortLob or more away
// on the side it faces, else ShortLob in front of it. It cannot be knocked back.
class BugShooter : public NPC, public EnemyKit {
    ENGINE_CLASS(BugShooter)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* ShootEventName = "Shoot";
    static constexpr float ShootRange = 14;
    static constexpr float ShortLob = 5;     // nearer than this, or behind: the short lob
    static constexpr float ShellHeight = 4;  // where the shell appears above the shooter
    static constexpr float GroundRay = 20;   // how far down the shell's target is looked for
    static constexpr float DeathFade = 2;

    // The shooting state may start the next attack.
    bool CanShoot = false;
    // The shell copied at each shot (carrying BugShooterShell and NPCShellHolder).
    engine::Handle<engine::GameObject> ShellTemplate;

    BugShooter();

    void MakeFSM() override;
    // No restore handling: a restored shooter keeps its machine.
    void CheckpointActivation() override {}
    void MoveFromPlayerRunHit(engine::Vector3) override {}
    // The shell of one "Shoot" event; null when none was made.
    BugShooterShell* Shoot();
    // The plane distance to the hero; infinite without one.
    float HeroDistance();
    // "death" once, the souls, and the fade.
    void Death();

  protected:
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
};

class BugShooterIdleState final : public FSMState {
  public:
    explicit BugShooterIdleState(BugShooter& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override {}

  private:
    BugShooter& npc;
};

class BugShooterDamagedState final : public FSMState {
  public:
    explicit BugShooterDamagedState(BugShooter& owner);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override {}

  private:
    BugShooter& npc;
};

class BugShooterShootingState final : public FSMState {
  public:
    explicit BugShooterShootingState(BugShooter& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

  private:
    BugShooter& npc;
};

}  // namespace game
