/*
 * Drives the boss through its fight as six states that share one boss object. Entering a state
 * starts its animation through BossKit, and leaving it undoes what the state changed, such as
 * aiming, vulnerability or bone modes. The idle, drive-in and ram states decide for themselves
 * when to move on; the turret, rocket and reload states request no transition of their own. The
 * counters and flags on the boss carry information between states, so the resets in the entering
 * and leaving hooks matter as much as the moves.
 */
#include "game/bosses/village_boss_states.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "game/bosses/boss_fight_zone.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/bosses/village_boss_weapons.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/world/door_opened_by_action.hpp"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;
using B = Village_Boss_NPC;

constexpr float kSightDistance = 20;
constexpr float kDriveInReach = 0.3f;
// This and the ram speed are shares of the normalised speed that Move takes, not units per second;
// the rocket speed below is in units per second.
constexpr float kDriveInSpeed = 0.1f;
constexpr float kRamSpeed = 0.25f;
constexpr float kRamStopDistance = 0.3f;
constexpr float kRamDoorDistance = 5;
constexpr float kRamReturnWait = 0.8f;
constexpr float kRamReturnReach = 0.1f;
constexpr float kRocketSpeed = 10;
// Where the turret looks while the ram stops.
constexpr Vector3 kRamStopAim(13.15f, 8.4f, 1);

// Drops z, so a difference in depth does not count in the distance checks.
Vector2 Flat(Vector3 v) {
    return Vector2(v.x, v.y);
}

Vector3 Position(const B* npc) {
    return npc->GetTransform()->Position();
}

// The x part of the direction to `target`.
float Toward(const B* npc, Vector3 target) {
    // The direction is normalised before x is taken, so height takes away from the speed. A target
    // 4 to the right and 3 up gives 0.8, and the ram then moves at 0.8 * 0.25 = 0.2.
    return (target - Position(npc)).Normalized().x;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

VillageBossIdleState::VillageBossIdleState(B* npc) : _npc(npc) {
    stateID = StateID::Idle;
}

void VillageBossIdleState::DoBeforeEntering() {
    BossKit::Play(_npc->AnimationSystem.Get(), B::IdleTrack, B::IdleAnimation, true);
}

void VillageBossIdleState::Reason() {
    bool found = false;
    const Vector3 hero = _npc->HeroPosition(found);
    if (!found || !IsLoaded) return;
    // The limit itself is outside: a hero 12 across and 16 up is exactly 20 away and not seen,
    // while 12 and 15 (about 19.2) is.
    if (Vector2::Distance(Flat(hero), Flat(Position(_npc))) < kSightDistance) {
        // Cleared before the transition so the sighting fires once. Entering idle again does not
        // set it, so the boss then waits until something else does.
        IsLoaded = false;
        _npc->SetTransition(Transition::SawPlayer);
    }
}

// ---------------------------------------------------------------------------------------------

VillageBossTurretShootingState::VillageBossTurretShootingState(B* npc) : _npc(npc) {
    // The turret state goes by the ChasingPlayer id, and the drive-in below by Afk; use those ids
    // to look them up.
    stateID = StateID::ChasingPlayer;
}

void VillageBossTurretShootingState::DoBeforeEntering() {
    // While active, the constraint puts the aim bone on the hero. Without one the volley still
    // plays, just unaimed.
    if (WatchConstraint* watch = _npc->WatchConstraint.Get()) watch->IsActive = true;
    BossKit::PlayHard(_npc->AnimationSystem.Get(), B::ActionTrack, B::ShootingAnimation);
    // Makes the next ram count as the first, which the choice of the rocket depends on.
    _npc->RidesCount = 0;
}

void VillageBossTurretShootingState::DoBeforeLeaving() {
    if (WatchConstraint* watch = _npc->WatchConstraint.Get()) watch->IsActive = false;
    // Keeps a turn-out that is still waiting from acting in the next state.
    _npc->StopSequence("TurnOut");
}

// ---------------------------------------------------------------------------------------------

VillageBossActivatedState::VillageBossActivatedState(B* npc) : _npc(npc) {
    stateID = StateID::Afk;
}

void VillageBossActivatedState::DoBeforeEntering() {
    BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::DriveInAnimation, true);
}

void VillageBossActivatedState::Restart() {
    // Entering the state leaves these two fields alone, so a repeated drive-in has to come through
    // here. With _stopping still set and the time already past RevealTime, the first Act would end
    // it at once.
    _stopping = false;
    _stopTime = 0;
    DoBeforeEntering();
}

void VillageBossActivatedState::Act() {
    if (_stopping) {
        _stopTime += engine::Time::DeltaTime();
        // At 60 frames a second this takes about 80 frames, counted from the Act after the
        // arrival.
        if (_stopTime > B::RevealTime) {
            _npc->SetTransition(Transition::SawPlayer);
            return;
        }
    }
    engine::Transform* target = _npc->PositionToReachTransform.Get();
    if (target == nullptr) {
        engine::Log::Error("Village_Boss_NPC: " + _npc->Name() +
                           " has no point to drive to; the drive-in ends where it stands");
        // Starts the countdown even without a point, so the fight goes on instead of hanging in
        // the drive-in.
        _stopping = true;
        return;
    }
    // The _stopping test lets the arrival run once; otherwise the door and the reveal would be
    // triggered again on later frames.
    if (!_stopping &&
        Vector2::Distance(Flat(Position(_npc)), Flat(target->Position())) < kDriveInReach) {
        if (DoorOpenedByAction* door = _npc->DoorToClose.Get()) {
            door->ActivateWithReverseAnimation();
        } else {
            engine::Log::Error("Village_Boss_NPC: " + _npc->Name() +
                               " has no door to shut; the arena stays open");
        }
        _stopping = true;
        _npc->CurrentlyOnRade = false;
        BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::RevealAnimation, false);
        return;
    }
    _npc->Move(Toward(_npc, target->Position()) * kDriveInSpeed);
}

void VillageBossActivatedState::DoBeforeLeaving() {
    // The fight proper begins: one snapshot.
    if (SaveLoadMenu* saves = SaveLoadMenu::Instance.Get()) {
        saves->SaveGame(false);
    } else {
        engine::Log::Error(
            "Village_Boss_NPC: there is no snapshot manager; the fight's start "
            "is not saved");
    }
}

// ---------------------------------------------------------------------------------------------

VillageBossRidingState::VillageBossRidingState(B* npc) : _npc(npc) {
    stateID = StateID::VillageRiding;
}

void VillageBossRidingState::DoBeforeEntering() {
    // One state object serves every ram, so the leftovers of the last one are cleared first.
    _firstStopTime = 0;
    _idlePlayed = false;
    _npc->_rideRunning = false;
    if (WatchConstraint* watch = _npc->WatchConstraint.Get()) {
        _targetBoneInitial = watch->GetTransform()->LocalPosition();
        // Off for the whole ram, because the constraint's update would overwrite the fixed aim set
        // when the ram stops.
        watch->SetEnabled(false);
    }
    _wasPlayerReached = false;
    _initialPosition = Position(_npc);
    if (engine::Transform* bone = _npc->CharacterBone.Get()) {
        if (auto* follower = bone->GetComponent<engine::BoneFollower>())
            follower->SetMode(engine::BoneFollowerMode::Override);
    }
    BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::RushPrepareAnimation, false);
    _npc->SoundEvent().Invoke("Ride_", true, 1, 2);
}

void VillageBossRidingState::Act() {
    if (!_npc->_rideRunning) return;
    if (!_wasPlayerReached) {
        const BossFightZone* zone = _npc->FightZone.Get();
        const engine::Transform* areaMin = zone != nullptr ? zone->AreaMin.Get() : nullptr;
        if (areaMin == nullptr) {
            engine::Log::Error("Village_Boss_NPC: " + _npc->Name() +
                               " has no arena end to ram to; the ram stops where it starts");
        } else {
            _npc->Move(Toward(_npc, areaMin->Position()) * kRamSpeed);
        }
        const float x = Position(_npc).x;
        const DoorOpenedByAction* door = zone != nullptr ? zone->DoorToClose.Get() : nullptr;
        // Only x is compared, so a difference in height cannot keep the ram going. A missing arena
        // end counts as reached.
        const bool atEnd =
            areaMin == nullptr || std::fabs(x - areaMin->Position().x) < kRamStopDistance;
        // Whichever limit is met first ends the ram. With the arena end at x = -20 and the door at
        // -17, a ram from the right stops just past -12, long before -19.7.
        const bool atDoor =
            door != nullptr && std::fabs(x - door->GetTransform()->Position().x) < kRamDoorDistance;
        if (atEnd || atDoor) {
            BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::RushStopAnimation, false);
            // Marks the end of the outward run; the hero's position plays no part in it.
            _wasPlayerReached = true;
            if (WatchConstraint* watch = _npc->WatchConstraint.Get())
                watch->GetTransform()->SetLocalPosition(kRamStopAim);
        }
        return;
    }
    _firstStopTime += engine::Time::DeltaTime();
    if (_firstStopTime <= kRamReturnWait) return;
    if (!_idlePlayed) {
        _idlePlayed = true;
        BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::IdleAnimation, true);
    }
    _npc->Move(Toward(_npc, _initialPosition) * kRamSpeed);
    if (Vector2::Distance(Flat(Position(_npc)), Flat(_initialPosition)) >= kRamReturnReach) return;
    if (engine::Transform* bone = _npc->CharacterBone.Get()) {
        if (auto* follower = bone->GetComponent<engine::BoneFollower>())
            follower->SetMode(engine::BoneFollowerMode::Follow);
    }
    _npc->_rideRunning = false;
    ++_npc->RidesCount;
    // Both conditions are needed: a bar at or below the third and the first ram since a volley.
    // Otherwise the turret comes next.
    if (BossKit::BarFill() <= BossKit::ThirdStageRatio && _npc->RidesCount == 1) {
        _npc->SetTransition(Transition::VillageRocket);
    } else {
        _npc->SetTransition(Transition::SawPlayer);
    }
}

void VillageBossRidingState::DoBeforeLeaving() {
    if (WatchConstraint* watch = _npc->WatchConstraint.Get()) {
        watch->GetTransform()->SetLocalPosition(_targetBoneInitial);
        watch->SetEnabled(true);
    }
    // The return ends up to 0.1 short of the start, and without this snap ten rams could drift by
    // nearly a whole unit. It also puts the boss back if the ram is cut off midway.
    _npc->GetTransform()->SetPosition(_initialPosition);
}

// ---------------------------------------------------------------------------------------------

VillageBossRocketingState::VillageBossRocketingState(B* npc) : _npc(npc) {
    stateID = StateID::VillageRocket;
}

void VillageBossRocketingState::DoBeforeEntering() {
    BossKit::Play(_npc->AnimationSystem.Get(), B::ActionTrack, B::BigRocketAnimation, false);
    _npc->SoundEvent().Invoke("Launch", false, 0, 0);
    // A flag left over from an earlier rocket would move the bones before the new launch.
    _npc->RocketLaunched = false;
}

void VillageBossRocketingState::Act() {
    if (!_npc->RocketLaunched) return;
    // Scaled by frame time: a frame of 0.02 s moves the bones 0.2 units.
    const float step = engine::Time::DeltaTime() * kRocketSpeed;
    for (const engine::Handle<engine::BoneFollower>& h : _npc->RocketBones) {
        if (engine::BoneFollower* bone = h.Get())
            bone->GetTransform()->Translate(Vector3(step, 0, 0));
    }
}

void VillageBossRocketingState::DoBeforeLeaving() {
    _npc->MakeInvulnerable();
    _npc->SetBonesMode(engine::BoneFollowerMode::Follow);
}

// ---------------------------------------------------------------------------------------------

VillageBossReloadingState::VillageBossReloadingState(B* npc) : _npc(npc) {
    stateID = StateID::VillageReloading;
}

void VillageBossReloadingState::DoBeforeEntering() {
    _npc->MakeVulnerable();
    BossKit::PlayHard(_npc->AnimationSystem.Get(), B::ActionTrack, B::ReloadAnimation);
}

void VillageBossReloadingState::DoBeforeLeaving() {
    // Done on leaving, so the count is cleared and the boss closed again whichever transition ends
    // the reload.
    _npc->ShootCount = 0;
    _npc->MakeInvulnerable();
}

}  // namespace game
