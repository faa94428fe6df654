#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/rooted_states.hpp"
#include "game/world/laser.hpp"

namespace game {

// A rooted ice crystal that fires a beam once it has been seen: PauseBetweenShots seconds of
// physics time after its last "attack" ended it plays "attack", whose events "laser_on" and
// "laser_off" show and hide the beam (LaserEffectObject with a WinterCrystalLaser). It cannot
// be pushed and does not flash; hits within 0.4 s of the last accepted one are dropped. It dies
// with "death", falls apart at "death_fall" and fades out once "death" has ended. A mirrored
// crystal (scale x < 0) fires the other way.
class WinterCrystal : public NPC, public EnemyKit {
    ENGINE_CLASS(WinterCrystal)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* AttackStartEventName = "laser_on";
    static constexpr const char* AttackEndEventName = "laser_off";
    static constexpr const char* DeathFallEventName = "death_fall";
    static constexpr float DeathFade = 1;

    float LaserLength = 8;
    float PauseBetweenShots = 2;  // seconds of physics time between two shots
    // The shot timer may run; false from the start of a shot until its animation completes.
    bool CanShoot = false;
    engine::Handle<engine::GameObject> LaserEffectObject;
    // The beam sprite whose y scale draws the length (4 units per unit of scale).
    engine::Handle<engine::Transform> LaserLengthTransform;
    engine::Handle<engine::Transform> MainLaserTransform;
    engine::Array<engine::Handle<engine::Transform>> RevertTransforms;

    WinterCrystal();

    void MakeFSM() override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}
    // "death_fall": the skeleton goes limp and PartsToMove fall.
    void DeathEffect();

  protected:
    void KitAwake() override;
    void KitStart() override;
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;

  private:
    void ShowLaser(bool shown);
};

using WinterCrystalFightState = RootedFightState;
using WinterCrystalDamagedState = RootedDamagedState;

// The crystal's beam: while shown, every physics step it casts LaserLength along its right axis
// (the other way for a mirrored crystal) on "Map" and stops its sprite, its hazard collider and
// an impact effect at the first level geometry.
class WinterCrystalLaser : public engine::ScriptComponent, public LaserBeam {
    ENGINE_CLASS(WinterCrystalLaser)
  public:
    engine::Handle<engine::Transform> Transform;
    engine::Handle<WinterCrystal> AttachedToCrystal;

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    // The crystal's beam length, or 0 without a crystal (logged once).
    float Length();

    engine::LayerMask _layerMask;
    bool reported_ = false;
};

}  // namespace game
