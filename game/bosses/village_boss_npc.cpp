/*
 * Drives the village boss through a state machine whose steps are mostly triggered by its
 * skeleton. Activation waits, then enters the drive-in; from there Update lets the current state
 * think and act, while animation events fire shells and count volleys, and animation ends lead
 * from reload to turret, from rocket to corn shower and from preparation to ram. Hits are admitted
 * according to `Vulnarable`, and contact damage is switched between zero and the value cached at
 * start. At zero hit points transitions stop, and an event in the death animation breaks the body
 * apart, fades it and reports the win.
 */
#include "game/bosses/village_boss_npc.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/ik_constraint.hpp"
#include "engine/skeleton/path_constraint.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/transform_constraint.hpp"
#include "game/bosses/boss_fight_zone.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/village_boss_states.hpp"
#include "game/bosses/village_boss_weapons.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/damage_object_holder.hpp"
#include "game/world/door_opened_by_action.hpp"

namespace game {

ENGINE_REGISTER(Village_Boss_NPC, "Assets.Scripts.NPC.Bosses.Village_Boss_NPC",
                "Assets.Scripts.NPC.NPC");

// The strings are separate from the C++ identifiers, so renaming a member does not rename what it
// is registered as. Four underscored fields are marked Private, while `_canBounce`, `_damage`,
// `_type` and `_hitPoints` are not.
void Village_Boss_NPC::Reflect(engine::ClassBuilder<Village_Boss_NPC>& c) {
    using B = Village_Boss_NPC;
    c.Field("SplashAnimation", &B::SplashAnimation);
    c.Field("SplashShootPosition", &B::SplashShootPosition);
    c.Field("ShootTransformForSplash", &B::ShootTransformForSplash);
    c.Field("BaseTransformForSplash", &B::BaseTransformForSplash);
    c.Field("_canBounce", &B::_canBounce);
    c.Field("TurnOutDelay", &B::TurnOutDelay);
    c.Field("CornRainTime", &B::CornRainTime);
    c.Field("Gravity", &B::Gravity);
    c.Field("RunSpeed", &B::RunSpeed);
    c.Field("GroundDamping", &B::GroundDamping);
    c.Field("InAirDamping", &B::InAirDamping);
    c.Field("Velocity", &B::Velocity);
    c.Field("NotGroundedTime", &B::NotGroundedTime);
    c.Field("CachedDamage", &B::CachedDamage);
    c.Field("_damage", &B::_damage);
    c.Field("_type", &B::_type);
    c.Field("_hitPoints", &B::_hitPoints);
    c.Field("FightZone", &B::FightZone);
    c.Field("Controller", &B::Controller);
    c.Field("TargetLockedPosition", &B::TargetLockedPosition);
    c.Field("CharacterBone", &B::CharacterBone);
    c.Field("TargetBone", &B::TargetBone);
    c.Field("RocketBones", &B::RocketBones);
    c.Field("RocketLaunched", &B::RocketLaunched);
    c.Field("CornRainObject", &B::CornRainObject);
    c.Field("ShellFollowTemplate", &B::ShellFollowTemplate);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("WatchConstraint", &B::WatchConstraint);
    c.Field("GunpointTransforms", &B::GunpointTransforms);
    c.Field("Transform", &B::Transform);
    c.Field("PositionToReachTransform", &B::PositionToReachTransform);
    c.Field("DoorToClose", &B::DoorToClose);
    c.Field("IsActive", &B::IsActive);
    c.Field("CurrentlyOnRade", &B::CurrentlyOnRade);
    c.Field("Vulnarable", &B::Vulnarable);
    c.Field("BossMaterials", &B::BossMaterials);
    c.Field("RocketParticleSystem", &B::RocketParticleSystem);
    c.Field("TailParticleObject", &B::TailParticleObject);
    c.Field("PartsToMove", &B::PartsToMove);
    c.Field("RidesCount", &B::RidesCount);
    c.Field("ShootCount", &B::ShootCount);
    c.Field("_lastDamage", &B::_lastDamage, engine::Private);
    c.Field("_whitey", &B::_whitey, engine::Private);
    c.Field("CollidersToEnalbeForDeath", &B::CollidersToEnalbeForDeath);
    c.Field("_whiteColor", &B::_whiteColor, engine::Private);
    c.Field("_rideRunning", &B::_rideRunning, engine::Private);
    c.Method("Activate", &B::Activate);
    c.Method("CheckpointActivation", &B::CheckpointActivation);
    c.Method("MakeVulnerable", &B::MakeVulnerable);
    c.Method("MakeInvulnerable", &B::MakeInvulnerable);
    c.SequenceMethod("ActivateLater", &B::ActivateLater);
}

namespace {

using engine::Vector2;
using engine::Vector3;

// Drops z, so that a difference in depth between two objects does not count as distance.
Vector2 Flat(Vector3 v) {
    return Vector2(v.x, v.y);
}

std::string Where(const engine::Component& c) {
    return "Village_Boss_NPC: " + c.GetGameObject()->Name();
}

}  // namespace

// Binding to the game object on each access means callers need no set-up step, and a sound asked
// for before Start works the same way.
SoundAdditionalEvent& Village_Boss_NPC::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& Village_Boss_NPC::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

// The damage is cached before anything can set it to zero; MakeInvulnerable later restores this
// value. The machine is built before the first transition, and before the skeleton check, so a
// boss without a skeleton still has its states.
void Village_Boss_NPC::Start() {
    CachedDamage = Damage();
    Transform = GetTransform();
    Controller = GetComponent<engine::CharacterController2D>();
    MakeFSM();
    SetTransition(Transition::Idle);
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no skeleton; it fights without animation");
        return;
    }
    state->Event.Add(this, &Village_Boss_NPC::OnSkeletonEvent);
    state->Complete.Add(this, &Village_Boss_NPC::OnSkeletonComplete);
    state->Start.Add(this, &Village_Boss_NPC::OnSkeletonStart);
}

// Each state lists the transitions it accepts. All six accept SawPlayer, which leads to
// ChasingPlayer, the turret; CheckpointActivation relies on this to return to the turret from
// wherever the fight was. A new state needs the same entry.
void Village_Boss_NPC::MakeFSM() {
    auto idle = std::make_shared<VillageBossIdleState>(this);
    // Idle leads to itself because Start asks for the Idle transition right after the machine is
    // built.
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    idle->AddTransition(Transition::Afk, StateID::Afk);

    auto turret = std::make_shared<VillageBossTurretShootingState>(this);
    turret->AddTransition(Transition::Idle, StateID::Idle);
    turret->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    turret->AddTransition(Transition::VillageRocket, StateID::VillageRocket);
    turret->AddTransition(Transition::VillageRiding, StateID::VillageRiding);
    turret->AddTransition(Transition::VillageReloading, StateID::VillageReloading);

    auto driveIn = std::make_shared<VillageBossActivatedState>(this);
    driveIn->AddTransition(Transition::Idle, StateID::Idle);
    driveIn->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);

    auto ride = std::make_shared<VillageBossRidingState>(this);
    ride->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    ride->AddTransition(Transition::VillageReloading, StateID::VillageReloading);
    ride->AddTransition(Transition::VillageRocket, StateID::VillageRocket);

    auto rocket = std::make_shared<VillageBossRocketingState>(this);
    rocket->AddTransition(Transition::VillageRiding, StateID::VillageRiding);
    rocket->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);

    auto reload = std::make_shared<VillageBossReloadingState>(this);
    reload->AddTransition(Transition::VillageRocket, StateID::VillageRocket);
    reload->AddTransition(Transition::VillageRiding, StateID::VillageRiding);
    reload->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);

    // Clearing first lets the machine be rebuilt without leaving old states beside the new ones.
    fsm.ClearStates();
    fsm.AddState(idle);
    fsm.AddState(turret);
    fsm.AddState(driveIn);
    fsm.AddState(ride);
    fsm.AddState(rocket);
    fsm.AddState(reload);
}

void Village_Boss_NPC::Update() {
    if (!IsActive) return;
    if (FSMState* state = fsm.CurrentState()) {
        state->Reason();
        // Reason may have switched the state.
        if ((state = fsm.CurrentState()) != nullptr) state->Act();
    }
}

// No close attack begins during another one, while the boss is vulnerable or during a ram.
// `CurrentlyOnRade` is the lock: CloseAttackCheck sets it and the end of the animation on
// CloseAttackTrack releases it.
void Village_Boss_NPC::FixedUpdate() {
    if (CurrentlyOnRade || Vulnarable || fsm.CurrentStateID() == StateID::VillageRiding) return;
    CloseAttackCheck();
}

void Village_Boss_NPC::CloseAttackCheck() {
    bool found = false;
    const Vector3 hero = HeroPosition(found);
    if (!found || HitPoints() <= 0) return;
    const Vector3 own = GetTransform()->Position();
    // Both limits must hold: the flat distance and, separately, the height difference. A hero
    // straight above can be within the distance and still be too high to be struck.
    if (Vector2::Distance(Flat(hero), Flat(own)) >= CloseAttackDistance ||
        std::fabs(hero.y - own.y) >= CloseAttackHeight)
        return;
    CurrentlyOnRade = true;
    // Played on its own track, so the animation on ActionTrack goes on underneath and its events
    // still arrive.
    BossKit::PlayHard(AnimationSystem.Get(), CloseAttackTrack, NewRaidAnimation);
}

// The pulse and the death fade write their colour into the materials, and the fade lowers the
// alpha. Opaque white is put back so that the change does not outlast this boss.
void Village_Boss_NPC::OnDestroy() {
    BossKit::Tint(BossMaterials, engine::Color(1, 1, 1, 1));
}

// The one gate for state changes made in this code. Sequences and animation callbacks may finish
// after the death, and their requests are dropped here instead of starting another attack.
void Village_Boss_NPC::SetTransition(Transition transition) {
    if (HitPoints() > 0) fsm.PerformTransition(transition);
}

// The delay is ignored and the damage applies at once. AdmitHit decides first, from the last hit
// time, the cooldown and `Vulnarable`; a refused hit changes no hit points and makes no sound.
void Village_Boss_NPC::ApplyDamageWithDelay(int damage, float /*delay*/) {
    if (!BossKit::AdmitHit(_lastDamage, DamageCooldown, Vulnarable)) return;
    _hitPoints = SubtractHitPoints(_hitPoints, damage);
    BossKit::RefreshBar();
    SoundEvent().Invoke("Hurt_", true, 1, 3);
    BossKit::PlayHard(AnimationSystem.Get(), HitTrack, DamageAnimation);
    if (_hitPoints <= 0) {
        // Cleared before the death is announced: the vulnerable pulse ends by this flag, and
        // AdmitHit is given it for any later hit.
        Vulnarable = false;
        // This only starts the animation. The body breaks apart when the animation sends
        // DeathEvent, which calls DeathSequence.
        BossKit::Play(AnimationSystem.Get(), ActionTrack, DeathAnimation, false);
        StartSequence("DeathSound", DeathSound());
        SoundLoopEvent().Invoke("Idle", false);
        BossKit::RaiseDeath(OnBossDiedDelegate, _died);
    }
    // Runs for the fatal hit too. It is handed the address of `_whitey`, which the vulnerable
    // pulse reads through its callback, so the two effects on the look can take account of each
    // other.
    StartSequence("Whitey", BossKit::Whitey(AnimationSystem, WhiteyTime, &_whitey));
}

engine::Sequence Village_Boss_NPC::DeathSound() {
    co_await engine::WaitSeconds(DeathSoundDelay);
    SoundEvent().Invoke("Death", false, 0, 0);
}

void Village_Boss_NPC::Activate() {
    StartSequence("ActivateLater", ActivateLater());
}

engine::Sequence Village_Boss_NPC::ActivateLater() {
    co_await engine::WaitSeconds(ActivationDelay);
    // Set before the transition, since Update skips the states while this is false and the
    // drive-in would not advance.
    IsActive = true;
    SetTransition(Transition::Afk);
    SoundEvent().Invoke("In", false, 0, 0);
    SoundLoopEvent().Invoke("Idle", true);
}

// Puts the fight back to the turret after a checkpoint restore. A boss that is neither active nor
// in the drive-in is left alone, to wait for its normal activation.
void Village_Boss_NPC::CheckpointActivation() {
    if (!IsActive) {
        // The fight snapshot is taken before the boss wakes: a restore of it during the
        // drive-in would leave the boss standing for good, so the drive-in starts over.
        if (fsm.CurrentStateID() == StateID::Afk) {
            IsActive = true;
            if (auto* driveIn = dynamic_cast<VillageBossActivatedState*>(fsm.CurrentState()))
                driveIn->Restart();
        }
        return;
    }
    BossKit::RefreshBar();
    // The shower belongs to the rocket, which the restore leaves: its end must not start a ram
    // from the turret.
    StopSequence("CornShower");
    if (engine::GameObject* rain = CornRainObject.Get()) rain->SetActive(false);
    // Removes damaging objects left from the interrupted fight, but only those that ask for it
    // through their flag; others in the scene stay.
    for (DamageObjectHolder* holder : engine::FindObjectsOfType<DamageObjectHolder>()) {
        if (holder->DestructionNeededOnLvlLoad) engine::Destroy(holder->GetGameObject());
    }
    SetTransition(Transition::SawPlayer);
}

// Opens the boss to hits and makes its touch harmless. The skeleton events for vulnerability
// further down change the damage only, leaving `Vulnarable` and the pulse untouched.
void Village_Boss_NPC::MakeVulnerable() {
    Vulnarable = true;
    SetDamage(0);
    StartVulnerableLook();
}

// Nothing stops the pulse here directly: it asks its condition again and ends once the flag is
// false.
void Village_Boss_NPC::MakeInvulnerable() {
    Vulnarable = false;
    SetDamage(CachedDamage);
}

// The pulse gets callbacks instead of values, so it sees the current state each time it asks:
// whether to go on, whether the hit flash is showing, and how to switch its sound loop. They
// capture this, so the sequence must not outlive the boss.
void Village_Boss_NPC::StartVulnerableLook() {
    StartSequence(
        "VulnarableBlink",
        BossKit::VulnerablePulse(
            BossMaterials, [this] { return GetGameObject()->ActiveInHierarchy() && Vulnarable; },
            [this] { return _whitey; },
            [this](bool on) { SoundLoopEvent().Invoke("Vulnarable", on); }));
}

void Village_Boss_NPC::Move(float normalizedHorizontalSpeed) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) {
        // Logged once, because a moving state can call this every frame.
        if (!_noControllerLogged)
            engine::Log::Error(Where(*this) + ": it has no character controller; it does not move");
        _noControllerLogged = true;
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const float k = controller->IsGrounded() ? GroundDamping : InAirDamping;
    // Moves the speed part of the way to its target each step. With a damping of 10 and a frame of
    // 0.02 seconds, a fifth of the remaining gap is closed, so a higher damping means a quicker
    // response.
    Velocity.x = engine::Mathf::Lerp(Velocity.x, RunSpeed * normalizedHorizontalSpeed, k * dt);
    // Rising or barely falling uses plain gravity. Once the fall is faster than 0.5, gravity is
    // scaled by the square of the airborne time plus a half: 0 seconds gives 0.25 times, 0.5 gives
    // 1 and 1.5 gives 4.
    if (Velocity.y > -0.5f) {
        Velocity.y += Gravity * dt;
    } else {
        const float fall = NotGroundedTime + 0.5f;
        Velocity.y += Gravity * fall * fall * dt;
    }
    controller->Move(Velocity * dt);
    // Reads the speed back after the move, so that what the controller changed, such as a stop
    // against an obstacle, is the starting point of the next step.
    Velocity = controller->Velocity();
}

// Without a hero the result is the zero vector, which is also a valid place, so callers have to
// test `found` before using it.
Vector3 Village_Boss_NPC::HeroPosition(bool& found) const {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    found = hero != nullptr;
    return found ? hero->GetTransform()->Position() : Vector3();
}

void Village_Boss_NPC::SetBonesMode(engine::BoneFollowerMode mode) {
    for (const engine::Handle<engine::BoneFollower>& h : RocketBones) {
        if (engine::BoneFollower* bone = h.Get()) bone->SetMode(mode);
    }
}

// Turns named moments in the animations into actions. The first shot of a volley both fixes the
// aim and fires; the following shots reuse that aim, so a hero who moves on can get out of their
// line.
void Village_Boss_NPC::OnSkeletonEvent(engine::TrackEntry* /*entry*/,
                                       const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == FirstShootEventName) {
        bool found = false;
        const Vector3 hero = HeroPosition(found);
        engine::Transform* muzzle =
            GunpointTransforms.Length() > 0 ? GunpointTransforms[0].Get() : nullptr;
        if (!found || muzzle == nullptr) {
            engine::Log::Error(Where(*this) +
                               ": no hero or no muzzle; the volley aims nowhere new");
        } else {
            // The target lies beyond the hero on the line from the first muzzle, so shells fly
            // through the hero's place. With the muzzle at (0, 0), the hero at (3, 4) and a
            // TargetDistance of 10, the direction is (0.6, 0.8) and the target (9, 12).
            TargetLockedPosition = hero + (hero - muzzle->Position()).Normalized() * TargetDistance;
            if (TargetBone) TargetBone->SetPosition(hero);
        }
        // Locks the watching part for the volley. The type needs its namespace because the member
        // of the same name hides it inside this class.
        if (game::WatchConstraint* watch = WatchConstraint.Get()) watch->CanRotate = false;
    }
    if (name == FirstShootEventName || name == ShootEventName) {
        const int count = GunpointTransforms.Length();
        // Each shell picks its muzzle at random, though the aim was taken from the first one. An
        // empty list gives null and is reported below.
        engine::Transform* muzzle =
            count > 0 ? GunpointTransforms[engine::Random::Range(0, count)].Get() : nullptr;
        engine::GameObject* source = ShellFollowTemplate.Get();
        if (muzzle == nullptr || source == nullptr) {
            engine::Log::Error(Where(*this) +
                               ": no muzzle or no shell template; it does not shoot");
            return;
        }
        engine::GameObject* shell =
            engine::Instantiate(source, muzzle->Position(), engine::Quaternion::Identity());
        if (shell == nullptr) return;
        // Switched on explicitly, so the template itself may be kept inactive in the scene.
        shell->SetActive(true);
        if (auto* follow = shell->GetComponent<CornShellFollow>())
            follow->TargetVector = TargetLockedPosition;
        return;
    }
    if (name == ShootingFinishedEventName) {
        ++ShootCount;
        const float fill = BossKit::BarFill();
        // At or below the second stage ratio, the first counted volley leads to a ram and later
        // ones to a reload. Above it, counting from zero, volleys 1 and 2 lead to another turn and
        // volley 3 to a reload.
        if (fill <= BossKit::SecondStageRatio) {
            SetTransition(ShootCount == 1 ? Transition::VillageRiding
                                          : Transition::VillageReloading);
        } else if (ShootCount >= 3) {
            SetTransition(Transition::VillageReloading);
        } else {
            if (game::WatchConstraint* watch = WatchConstraint.Get()) watch->IsActive = true;
            StartTurnOut();
        }
    } else if (name == VulnerableEventName) {
        SetDamage(0);
    } else if (name == InvulnerableEventName) {
        SetDamage(CachedDamage);
    } else if (name == RocketLaunchEventName) {
        RocketLaunched = true;
        if (RocketBones.Length() > 0 && RocketBones[0])
            RocketBones[0]->SetMode(engine::BoneFollowerMode::Override);
    } else if (name == DeathEvent) {
        DeathSequence();
    } else if (name == RocketParticlesEventName) {
        if (engine::GameObject* tail = TailParticleObject.Get()) tail->SetActive(true);
        if (engine::ParticleSystem* burst = RocketParticleSystem.Get()) burst->Play();
    }
}

// Complete also arrives at each end of a looped animation, so only the names that should move the
// fight on are matched. The two overlay tracks are handled first and return at once, leaving the
// entry unused after its track has been cleared.
void Village_Boss_NPC::OnSkeletonComplete(engine::TrackEntry* entry) {
    engine::AnimationState* state = AnimationSystem ? AnimationSystem->State() : nullptr;
    if (entry == nullptr || state == nullptr) return;
    if (entry->TrackIndex() == CloseAttackTrack) {
        // Releases the lock, so FixedUpdate may start the next close attack.
        CurrentlyOnRade = false;
        state->ClearTrack(CloseAttackTrack);
        return;
    }
    if (entry->TrackIndex() == HitTrack) {
        state->ClearTrack(HitTrack);
        return;
    }
    const std::string& name = entry->AnimationName();
    if (name == ReloadAnimation) {
        SetTransition(Transition::SawPlayer);
    } else if (name == BigRocketAnimation) {
        MakeVulnerable();
        StartCornShower();
    } else if (name == RushPrepareAnimation) {
        _rideRunning = true;
        // The prepared ram goes over into a looped run on the same track; `_rideRunning` marks
        // that the preparation is over.
        BossKit::Play(AnimationSystem.Get(), ActionTrack, RushAnimation, true);
    }
}

void Village_Boss_NPC::OnSkeletonStart(engine::TrackEntry* entry) {
    // Empty entries carry no animation of the boss, so they must not set off sounds or splashes.
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    if (name == ShootingAnimation) {
        SoundEvent().Invoke("Shoot_", true, 1, 2);
        ParentSplash(ShootTransformForSplash.Get(), SplashShootPosition, name);
    } else if (name == ReloadAnimation) {
        SoundEvent().Invoke("Reload_", true, 1, 3);
    } else if (name == RushPrepareAnimation || name == RushStopAnimation) {
        ParentSplash(BaseTransformForSplash.Get(), Vector3(0, 0, -0.01f), name);
    }
}

// Moves the single splash skeleton to where it is needed and plays the animation of the same name
// on it, in step with the boss. A null parent leaves it under its present one, and the local
// position then counts from there.
void Village_Boss_NPC::ParentSplash(engine::Transform* parent, Vector3 localPosition,
                                    const std::string& animation) {
    engine::SkeletonAnimation* splash = SplashAnimation.Get();
    if (splash == nullptr) return;
    engine::Transform* t = splash->GetTransform();
    if (parent != nullptr) t->SetParent(parent, false);
    t->SetLocalPosition(localPosition);
    t->SetRotation(engine::Quaternion::Identity());
    BossKit::Play(splash, 0, animation, false);
}

void Village_Boss_NPC::StartTurnOut() {
    StartSequence("TurnOut", TurnOut());
}

// The pause between two volleys: idle for TurnOutDelay, then shoot. The end of the volley raises
// ShootCount and may call this again, which makes the loop of the turret.
engine::Sequence Village_Boss_NPC::TurnOut() {
    BossKit::Play(AnimationSystem.Get(), ActionTrack, IdleAnimation, true);
    co_await engine::WaitSeconds(TurnOutDelay);
    // A pause that ends after the death or outside the turret starts no volley.
    if (HitPoints() <= 0 || fsm.CurrentStateID() != StateID::ChasingPlayer) co_return;
    BossKit::PlayHard(AnimationSystem.Get(), ActionTrack, ShootingAnimation);
}

void Village_Boss_NPC::StartCornShower() {
    StartSequence("CornShower", CornShower());
}

engine::Sequence Village_Boss_NPC::CornShower() {
    BossKit::Play(AnimationSystem.Get(), ActionTrack, IdleAnimation, true);
    if (engine::GameObject* rain = CornRainObject.Get()) {
        rain->SetActive(true);
    } else {
        engine::Log::Error(Where(*this) + ": it has no corn shower object; no corn falls");
    }
    // `t` measures the whole shower and `u` the time since the last bomb sound. `u` restarts at
    // zero and drops the excess, so with an interval of 0.5 and frames of 0.2 the sound comes
    // every 0.6 seconds.
    float t = 0;
    float u = 0;
    while (t < CornRainTime) {
        co_await engine::EndOfFrame();
        const float dt = engine::Time::DeltaTime();
        t += dt;
        u += dt;
        if (u > BombInterval) {
            SoundEvent().Invoke("Bomb_", true, 1, 3);
            u = 0;
        }
    }
    // Looked up again instead of kept from above, since the object may have been destroyed during
    // the frames in between.
    if (engine::GameObject* rain = CornRainObject.Get()) rain->SetActive(false);
    co_await engine::WaitSeconds(AfterShowerWait);
    // Counted before the transition, so the riding state already finds the new number when it is
    // entered.
    ++RidesCount;
    SetTransition(Transition::VillageRiding);
}

void Village_Boss_NPC::DeathSequence() {
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (engine::Skeleton* bones = skeleton->GetSkeleton()) {
            // The constraints go first; otherwise they would keep pulling the bones into the
            // animated pose against the falling parts.
            bones->ReleaseConstraints();
        }
    }
    for (const engine::Handle<engine::Collider2D>& h : CollidersToEnalbeForDeath) {
        engine::Collider2D* collider = h.Get();
        if (collider == nullptr) continue;
        collider->SetEnabled(true);
        collider->GetGameObject()->SetLayer("IKColliders");
    }
    for (const engine::Handle<engine::Rigidbody2D>& h : PartsToMove) {
        engine::Rigidbody2D* body = h.Get();
        if (body == nullptr) continue;
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        // Override lets the physics body lead its bone, where following would draw the part back
        // to the animation.
        if (auto* follower = body->GetComponent<engine::BoneFollower>())
            follower->SetMode(engine::BoneFollowerMode::Override);
        // Simulation has to be on before the impulse below, which would have no effect on a body
        // outside the simulation.
        body->SetSimulated(true);
        body->SetGravityScale(1);
        engine::Transform* t = body->GetTransform();
        const Vector3 impulse = Vector3::Up() * engine::Random::Range(2.0f, 3.0f) +
                                Vector3::Right() * engine::Random::Range(-0.5f, 0.5f);
        // One random number shifts the point along all axes, putting it off the part's centre so
        // that the part spins as well as flies. An offset of 0.1 with an impulse of (0.5, 2.5)
        // gives a turn of 0.1 * 2.5 - 0.1 * 0.5 = 0.2.
        const Vector3 at = t->Position() + Vector3(1, 1, 1) * engine::Random::Range(-0.2f, 0.2f);
        body->AddForceAtPosition(Vector2(impulse.x, impulse.y), Vector2(at.x, at.y),
                                 engine::ForceMode2D::Impulse);
    }
    StartSequence("DeathFadeOut", DeathFadeOut());
}

engine::Sequence Village_Boss_NPC::DeathFadeOut() {
    co_await engine::WaitSeconds(DeathWait);
    float t = 0;
    while (true) {
        t += engine::Time::DeltaTime();
        // Alpha falls by one per second and stops at 1 - DeathFade. A DeathFade of 1 would give
        // 0.75 after a quarter of a second and 0 at the end.
        _whiteColor = engine::Color(1, 1, 1, 1 - std::fmin(t, DeathFade));
        BossKit::Tint(BossMaterials, _whiteColor);
        // Tested after the tint, so the final alpha is written before the loop ends and the win is
        // reported.
        if (t >= DeathFade) break;
        co_await engine::NextFrame();
    }
    if (UIController* hud = UIController::InstanceFor("Village_Boss_NPC.Death")) hud->Win();
}

}  // namespace game
