/*
 * Runs a boss fight from the arena trigger to the win. The zone's trigger starts three sequences,
 * and one of them activates the boss after a short wait. From then on Update lets the current
 * fight state start an eye attack, and the skeleton's callbacks carry it from snarl to beams to a
 * vulnerable pause. Damage counts only in that pause, where it can switch the stage or start the
 * death fall. The boss and the falling platforms share the platform list, and PlatformToHitIn,
 * IsAttacking, Vulnarable and _lasersActive pass control between callbacks, states and sequences.
 */
#include "game/bosses/winter_boss.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(WinterBoss, "Assets.Scripts.NPC.Bosses.WinterBoss", "Assets.Scripts.NPC.NPC");
ENGINE_REGISTER(WinterBossPlatformsFly, "Assets.Scripts.NPC.Bosses.WinterBossPlatformsFly",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(WinterBossFightZone, "Assets.Scripts.NPC.Bosses.WinterBossFightZone",
                engine::kScriptComponentClassName);

void WinterBoss::Reflect(engine::ClassBuilder<WinterBoss>& c) {
    using B = WinterBoss;
    c.Field("_canBounce", &B::_canBounce);
    c.Field("VulnarableDelay", &B::VulnarableDelay);
    c.Field("PlatfromsSpeedState1", &B::PlatfromsSpeedState1);
    c.Field("PlatfromsSpeedState2", &B::PlatfromsSpeedState2);
    c.Field("PlatfromsSpeedState3", &B::PlatfromsSpeedState3);
    c.Field("_damage", &B::_damage);
    c.Field("_type", &B::_type);
    c.Field("_hitPoints", &B::_hitPoints);
    c.Field("_activated", &B::_activated, engine::Private);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("Transform", &B::Transform);
    c.Field("LastAttackTime", &B::LastAttackTime);
    c.Field("IsAttacking", &B::IsAttacking);
    c.Field("Platforms", &B::Platforms);
    c.Field("EyeBones", &B::EyeBones);
    c.Field("EyeConstraints", &B::EyeConstraints);
    c.Field("Lasers", &B::Lasers);
    c.Field("BossMaterials", &B::BossMaterials);
    c.Field("_maximumHP", &B::_maximumHP, engine::Private);
    c.Field("_initialPosition", &B::_initialPosition, engine::Private);
    c.Field("Vulnarable", &B::Vulnarable);
    c.Field("PlatformToHitIn", &B::PlatformToHitIn);
    c.Field("_lastDamageTime", &B::_lastDamageTime, engine::Private);
    c.Field("_firstCheckpointReached", &B::_firstCheckpointReached, engine::Private);
    c.Field("_secondCheckpointReached", &B::_secondCheckpointReached, engine::Private);
    c.Field("_lasersActive", &B::_lasersActive, engine::Private);
    c.Field("_whitey", &B::_whitey, engine::Private);
    c.Field("_firstOffsetFromPlatform", &B::_firstOffsetFromPlatform, engine::Private);
    c.Field("_secondOffsetFromPlatform", &B::_secondOffsetFromPlatform, engine::Private);
    c.Field("_whiteColor", &B::_whiteColor, engine::Private);
    c.Field("_swordStamp", &B::_swordStamp, engine::Private);
    c.Method("Activate", &B::Activate);
    c.Method("CheckpointActivation", &B::CheckpointActivation);
}

void WinterBossPlatformsFly::Reflect(engine::ClassBuilder<WinterBossPlatformsFly>& c) {
    using P = WinterBossPlatformsFly;
    c.Field("FlySpeed", &P::FlySpeed);
    c.Field("UpperLeft", &P::UpperLeft);
    c.Field("UpperRight", &P::UpperRight);
    c.Field("BottomY", &P::BottomY);
    c.Field("PlatformTransforms", &P::PlatformTransforms);
    c.Field("_yDist", &P::_yDist, engine::Private);
    c.Field("xDiv", &P::xDiv);
    c.Field("_slowy", &P::_slowy, engine::Private);
    c.Method("SetSlowy", &P::SetSlowy);
}

void WinterBossFightZone::Reflect(engine::ClassBuilder<WinterBossFightZone>& c) {
    using Z = WinterBossFightZone;
    c.Field("Animator", &Z::Animator);
    c.Field("AnimationToPlay", &Z::AnimationToPlay);
    c.Field("Boss", &Z::Boss);
    c.Field("ComponentsToEnable", &Z::ComponentsToEnable);
    c.Field("Transform", &Z::Transform);
    c.Field("_isActivated", &Z::_isActivated, engine::Private);
}

namespace {

using engine::Vector3;

constexpr const char* kIdle = "idle";

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

std::string Where(const engine::Component& c) {
    return "WinterBoss: " + c.GetGameObject()->Name();
}

}  // namespace

// --- falling platforms ------------------------------------------------------------------------

void WinterBossPlatformsFly::Start() {
    // The height of the fall is measured once, so moving BottomY or UpperLeft later leaves the
    // speed curve on the old height. A top at 10 and a bottom at -10 give 20.
    _yDist = std::fabs(BottomY - UpperLeft.y);
}

// Moves the platforms down by a speed that depends on their remaining height, and sends those that
// pass BottomY back to the top. Destroyed or unset platforms are skipped.
void WinterBossPlatformsFly::Update() {
    const float dt = engine::Time::DeltaTime();
    for (const engine::Handle<engine::Transform>& h : PlatformTransforms) {
        engine::Transform* platform = h.Get();
        if (platform == nullptr) continue;
        Vector3 p = platform->Position();
        float fraction = 1;
        if (_yDist > 0) {
            // The clamp keeps a platform above the top at fraction 1. A larger fraction would take
            // the sine past its peak and slow the platform again. The check on _yDist keeps the
            // division away from zero.
            fraction = std::clamp(std::fabs(p.y - BottomY) / _yDist, 0.0f, 1.0f);
        } else if (!_flatLogged) {
            // With no height to measure, fraction stays 1 and the platforms fall at FlySpeed +
            // BaseSpeed. The flag keeps this message from repeating each frame.
            engine::Log::Error("WinterBossPlatformsFly: " + Name() +
                               " has its top and bottom at one height; the platforms fall evenly");
            _flatLogged = true;
        }
        // With FlySpeed 2 and _slowy 1, a platform falls at 4 units per second at the top, about
        // 3.41 halfway down (sin 45° * 2 + 2) and 2 at the bottom. BaseSpeed keeps it from
        // stalling as the sine nears zero. _slowy scales the whole sum, so 0 stops the platforms
        // completely.
        const float speed =
            _slowy *
            (std::sin(engine::Mathf::Lerp(0, std::numbers::pi_v<float> / 2, fraction)) * FlySpeed +
             BaseSpeed);
        p.y -= speed * dt;
        if (p.y < BottomY) {
            // The inset is shared by all platforms and changes with each return to the top.
            // Starting from 0, it is 2.5 for one return and 5 for the next, after which it goes
            // back to 0. With edges at -10 and 10, the draws therefore alternate between -7.5..7.5
            // and -5..5.
            xDiv += InsetStep;
            const float a = UpperLeft.x + xDiv;
            const float b = UpperRight.x - xDiv;
            // A narrow area inverts the bounds; the draw stays between them.
            p = Vector3(engine::Random::Range(std::min(a, b), std::max(a, b)), UpperLeft.y, 1);
            if (xDiv > 4) xDiv = 0;
        }
        platform->SetPosition(p);
    }
}

void WinterBossPlatformsFly::SetSlowy() {
    StartSequence("SlowDown", SlowDown());
}

// Lowers the speed factor from 1 to 0 in about SlowDownTime seconds, one step per frame. Update
// reads the factor each frame, so the platforms slow gradually.
engine::Sequence WinterBossPlatformsFly::SlowDown() {
    while (_slowy > 0) {
        _slowy -= engine::Time::DeltaTime() / SlowDownTime;
        co_await engine::EndOfFrame();
    }
    // The last step can take the factor below zero, and a negative value left in place would keep
    // the platforms climbing.
    _slowy = 0;
}

// --- boss -------------------------------------------------------------------------------------

SoundAdditionalEvent& WinterBoss::SoundEvent() {
    // The helper receives its game object before each use, so callers need no set-up step and may
    // come in any order.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& WinterBoss::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

// Records the rest position and full health, builds the states and connects the skeleton's
// callbacks. The position must be read before Hover starts, because Hover places the boss relative
// to it.
void WinterBoss::Start() {
    // The Transform field, when set, names the object to move. Otherwise the boss moves its own.
    engine::Transform* own = Transform ? Transform.Get() : GetTransform();
    _initialPosition = own->Position();
    // Hit points at the start are the full amount against which ApplyDamageWithDelay later judges
    // the stages.
    _maximumHP = HitPoints();
    MakeFSM();
    SetEyeBonesMode(engine::BoneFollowerMode::Follow);
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no skeleton; it fights without animation");
    } else {
        // These callbacks do more than play sounds: the Complete handler moves an attack from
        // phase to phase and ends it, and the Event handler switches the beams.
        state->Event.Add(this, &WinterBoss::HandleAnimationEvent);
        state->Complete.Add(this, &WinterBoss::HandleCompleteEvent);
        state->Interrupt.Add(this, &WinterBoss::HandleInterruptEvent);
        state->Start.Add(this, &WinterBoss::HandleStartEvent);
    }
    StartSequence("Hover", Hover(1));
}

// Builds the states. Each fight state gets a pointer to its speed field, not the value, so the
// speed is read when the stage is entered. The transitions from a state to itself let
// CheckpointActivation restart the stage that is already running.
void WinterBoss::MakeFSM() {
    auto first = std::make_shared<WinterBossFightState>(this, StateID::FightState1,
                                                        &WinterBoss::PlatfromsSpeedState1);
    auto second = std::make_shared<WinterBossFightState>(this, StateID::FightState2,
                                                         &WinterBoss::PlatfromsSpeedState2);
    auto third = std::make_shared<WinterBossFightState>(this, StateID::FightState3,
                                                        &WinterBoss::PlatfromsSpeedState3);
    // Each fight state may also restart itself.
    first->AddTransition(Transition::FightState1, StateID::FightState1);
    second->AddTransition(Transition::FightState2, StateID::FightState2);
    third->AddTransition(Transition::FightState3, StateID::FightState3);
    BossKit::BuildStageMachine(fsm, std::make_shared<WinterBossIdleState>(this), first, second,
                               third);
}

// Moves the boss along a lying figure of eight around _initialPosition. The offset comes straight
// from game time, so errors don't add up over frames. With a = 1, the offset is (1.414, 0) when t
// is 0 and about (0.67, 0.47) when t is pi/4. The loop ends when hit points run out, which leaves
// the position to DeathFall.
engine::Sequence WinterBoss::Hover(float a) {
    while (GetGameObject()->ActiveInHierarchy() && HitPoints() > 0) {
        const float t = engine::Time::GameTime();
        const float s = std::sin(t);
        const float c = std::cos(t);
        const float d = s * s + 1;
        const Vector3 offset(a * 1.414f * c / d, a * 1.414f * c * s / d, 0);
        if (engine::Transform* own = Transform ? Transform.Get() : GetTransform())
            own->SetPosition(_initialPosition + offset);
        co_await engine::EndOfFrame();
    }
}

// Does nothing before Activate or after death, so no new attack can start then.
void WinterBoss::Update() {
    if (!_activated || HitPoints() <= 0) return;
    if (FSMState* state = fsm.CurrentState()) {
        state->Reason();
        // Reason may change the state, so the current one is read again and Act runs on the new
        // state.
        if ((state = fsm.CurrentState()) != nullptr) state->Act();
    }
}

// Returns the materials to white, since a blink cut off midway would leave them tinted. They are
// held by shared pointers and can outlive the boss.
void WinterBoss::OnDisable() {
    _whiteColor = engine::Color(1, 1, 1, 1);
    BossKit::Tint(BossMaterials, _whiteColor);
}

void WinterBoss::OnDestroy() {
    _whiteColor = engine::Color(1, 1, 1, 1);
    BossKit::Tint(BossMaterials, _whiteColor);
}

// Refuses stage changes once hit points are gone. Otherwise EnterStage would replace the death
// animation with idle.
void WinterBoss::SetTransition(Transition transition) {
    if (HitPoints() > 0) fsm.PerformTransition(transition);
}

void WinterBoss::Activate() {
    _activated = true;
    BossKit::ShowBar(*this, Where(*this));
    if (engine::Transform* own = Transform ? Transform.Get() : GetTransform())
        own->SetParent(nullptr, true);
    // Entering the first stage also sets LastAttackTime, so the first attack comes only after
    // VulnarableDelay has passed.
    SetTransition(Transition::FightState1);
    BossKit::SaveFightStart(Where(*this));
}

void WinterBoss::SetEyeBonesMode(engine::BoneFollowerMode mode) {
    for (const engine::Handle<engine::BoneFollower>& h : EyeBones) {
        if (engine::BoneFollower* bone = h.Get()) bone->SetMode(mode);
    }
}

void WinterBoss::SetEyeConstraintsActive(bool active) {
    for (const engine::Handle<engine::EyeConstraint>& h : EyeConstraints) {
        if (engine::EyeConstraint* eye = h.Get()) eye->Active = active;
    }
}

// Without a hero the answer is false, which makes the callers choose the left-hand animations.
bool WinterBoss::RightOfHero() const {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    return hero != nullptr && GetTransform()->Position().x > hero->GetTransform()->Position().x;
}

// Resets the attack cycle for a new or restarted stage. Clearing Vulnarable closes an open damage
// window and ends a running VulnarableBlink, and the new LastAttackTime makes the next attack wait
// the full delay.
void WinterBoss::EnterStage(float platformSpeed) {
    SetEyeConstraintsActive(true);
    IsAttacking = false;
    LastAttackTime = engine::Time::GameTime();
    Vulnarable = false;
    if (WinterBossPlatformsFly* platforms = Platforms.Get()) {
        platforms->FlySpeed = platformSpeed;
    } else {
        engine::Log::Error(Where(*this) + ": it has no falling platforms to speed up");
    }
    BossKit::Play(AnimationSystem.Get(), 0, kIdle, true);
}

// Begins the snarl and closes the damage window. The rest of the attack is driven by
// HandleCompleteEvent, which starts the beams when the snarl completes.
void WinterBoss::StartEyeAttack() {
    Vulnarable = false;
    // The eye bones stay in Override until the attack_eyes animation completes and
    // HandleCompleteEvent sets Follow again.
    SetEyeBonesMode(engine::BoneFollowerMode::Override);
    BossKit::Play(AnimationSystem.Get(), 0, RightOfHero() ? "aggro" : "aggro_left", false);
    // Keeps Act from starting a second attack until HandleCompleteEvent or EnterStage clears it.
    IsAttacking = true;
}

// Returns the index of the platform to fire at. The previous choice is kept if the platforms or
// the hero are missing, or if no platform is usable.
int WinterBoss::ChooseTargetPlatform() const {
    const WinterBossPlatformsFly* platforms = Platforms.Get();
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (platforms == nullptr || hero == nullptr) return PlatformToHitIn;
    const Vector3 at = hero->GetTransform()->Position();
    float best = 100500;
    int chosen = PlatformToHitIn;
    for (int i = 0; i < platforms->PlatformTransforms.Length(); ++i) {
        const engine::Transform* platform = platforms->PlatformTransforms[i].Get();
        if (platform == nullptr) continue;
        const Vector3 aim = platform->Position() + AimOnPlatform;
        // Only x and y count, because platforms and hero may lie at different depths. With the
        // hero at (13, 8), a platform at (10, 4) has its aim point at (13.25, 5), about 3.0 away.
        // One at (4, 7) aims at (7.25, 8), 5.75 away, so the first is chosen.
        const float d = engine::Vector2::Distance({aim.x, aim.y}, {at.x, at.y});
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    return chosen;
}

void WinterBoss::HandleStartEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    // Matching part of the name lets the left-hand variants, such as aggro_left, share the same
    // sound.
    if (Contains(name, "aggro")) {
        SoundEvent().Invoke("Jaws", false, 0, 0);
    } else if (Contains(name, "attack_eyes")) {
        SoundEvent().Invoke("Laser", false, 0, 0);
    } else if (Contains(name, "idle")) {
        SoundEvent().Invoke("Laugh", false, 0, 0);
    }
}

// Advances the attack as animations finish: a snarl leads to the beams, and the beams lead to the
// vulnerable pause.
void WinterBoss::HandleCompleteEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    // The name is copied so that it stays valid even if Play below replaces this entry.
    const std::string name = entry->AnimationName();
    if (Contains(name, "aggro")) {
        BossKit::Play(AnimationSystem.Get(), 0, RightOfHero() ? "attack_eyes" : "attack_eyes_left",
                      false);
        // The target is fixed here, when the beam animation starts. BeamFollower reads the index
        // when the laser event arrives, so the beams stay on this platform even if the hero jumps
        // to another.
        PlatformToHitIn = ChooseTargetPlatform();
        SetEyeConstraintsActive(false);
    } else if (Contains(name, "attack_eyes")) {
        // Must be set before VulnarableBlink starts, because the loop there ends as soon as it
        // finds this false.
        Vulnarable = true;
        StartSequence("VulnarableBlink", VulnarableBlink());
        IsAttacking = false;
        // The blink and the wait in Act both last VulnarableDelay from about this moment. With a
        // delay of 2, an attack that ends at 10 s leaves the boss open until about 12 s, when the
        // next snarl closes the window.
        LastAttackTime = engine::Time::GameTime();
        BossKit::Play(AnimationSystem.Get(), 0, kIdle, true);
        SetEyeBonesMode(engine::BoneFollowerMode::Follow);
        SetEyeConstraintsActive(true);
    } else if (entry->TrackIndex() == ClearedTrack) {
        if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get())
            skeleton->State()->ClearTrack(ClearedTrack);
    }
}

// An animation on ClearedTrack may be interrupted instead of completing, so the track is cleared
// here as well as in HandleCompleteEvent.
void WinterBoss::HandleInterruptEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->TrackIndex() != ClearedTrack) return;
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get())
        skeleton->State()->ClearTrack(ClearedTrack);
}

void WinterBoss::HandleAnimationEvent(engine::TrackEntry* /*entry*/,
                                      const engine::SkeletonEvent& e) {
    if (e.Name() == LaserActivateEventName) {
        // Set before the sequence starts, because BeamFollower runs its loop only while this is
        // true.
        _lasersActive = true;
        StartSequence("BeamFollower", BeamFollower());
    } else if (e.Name() == LaserInactiveEventName) {
        // Lowering the flag is enough: BeamFollower leaves its loop at its next check and switches
        // the beams off itself.
        _lasersActive = false;
    }
}

// Shows the beams and turns them toward the target platform each frame until _lasersActive falls.
// The platform is taken once at the start, so a later change of PlatformToHitIn doesn't redirect a
// running beam.
engine::Sequence WinterBoss::BeamFollower() {
    const WinterBossPlatformsFly* platforms = Platforms.Get();
    engine::Handle<engine::Transform> target;
    // The index may be out of range for the list, so it is checked before use. A bad index leaves
    // the target empty and ends the sequence below.
    if (platforms != nullptr && PlatformToHitIn >= 0 &&
        PlatformToHitIn < platforms->PlatformTransforms.Length())
        target = platforms->PlatformTransforms[PlatformToHitIn];
    if (!target || Lasers.Length() < 2 || !Lasers[0] || !Lasers[1]) {
        engine::Log::Error(Where(*this) +
                           ": no target platform or not two beams; the eyes fire nothing");
        co_return;
    }
    // The offsets are crossed: beam 1 takes the first and beam 0 the second. With the default
    // values and a platform at (10, 4), beam 1 aims at (11.5, 5) and beam 0 at (14.5, 5).
    Lasers[1]->Offset = _firstOffsetFromPlatform;
    Lasers[0]->Offset = _secondOffsetFromPlatform;
    for (const engine::Handle<Laser>& h : Lasers) {
        if (Laser* laser = h.Get()) laser->GetGameObject()->SetActive(true);
    }
    while (_lasersActive) {
        for (const engine::Handle<Laser>& h : Lasers) {
            Laser* laser = h.Get();
            engine::Transform* beam = laser != nullptr ? laser->Transform.Get() : nullptr;
            // If the platform is destroyed during the attack, the beams keep their last angle
            // until the flag falls.
            if (beam == nullptr || !target) continue;
            const Vector3 p = beam->Position();
            const Vector3 q = target->Position() + laser->Offset;
            // The factor turns radians into degrees, and angle 0 points along positive x. A beam
            // at (0, 10) with its aim at (10, 0) is turned to -45 degrees.
            beam->SetRotation(
                engine::Quaternion::Euler({0, 0, std::atan2(q.y - p.y, q.x - p.x) * 57.295776f}));
        }
        co_await engine::EndOfFrame();
    }
    for (const engine::Handle<Laser>& h : Lasers) {
        if (Laser* laser = h.Get()) laser->GetGameObject()->SetActive(false);
    }
}

// Pulses the boss between white and red while it can be hurt. Running out of time ends only the
// blink: Vulnarable stays set until StartEyeAttack, EnterStage or death clears it.
engine::Sequence WinterBoss::VulnarableBlink() {
    SoundLoopEvent().Invoke("Ready", true);
    float t = 0;
    while (t < VulnarableDelay && GetGameObject()->ActiveInHierarchy() && Vulnarable) {
        // The cosine starts at 1, so the pulse begins at white, and green and blue drop to 0 for
        // full red. While _whitey is set the tint is held at white, so the two effects don't mix.
        const float g = _whitey ? 1.0f : std::fabs(std::cos(BossKit::PulseSpeed * t));
        _whiteColor = engine::Color(1, g, g, 1);
        BossKit::Tint(BossMaterials, _whiteColor);
        t += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    SoundLoopEvent().Invoke("Ready", false);
    _whiteColor = engine::Color(1, 1, 1, 1);
    BossKit::Tint(BossMaterials, _whiteColor);
}

// Takes a hit only in the vulnerable pause and at least DamageCooldown after the last counted one.
// After a hit at 10.0 s, one at 10.3 s is dropped and one at 10.5 s counts. The delay argument has
// no effect.
void WinterBoss::ApplyDamageWithDelay(int damage, float /*delay*/) {
    const float now = engine::Time::GameTime();
    if (!Vulnarable || now - _lastDamageTime < DamageCooldown) return;
    // HitTrack is track 0, shared with idle and death, so this must come before the death
    // animation or it would replace it.
    BossKit::Play(AnimationSystem.Get(), HitTrack, "hit", false);
    SoundEvent().Invoke("Hurt_", true, 1, 4);
    _hitPoints = SubtractHitPoints(_hitPoints, damage);
    _lastDamageTime = now;
    BossKit::RefreshBar();
    StartSequence("Whitey", BossKit::Whitey(AnimationSystem, WhiteyTime, &_whitey));
    if (_hitPoints <= 0) {
        // Blocks further hits and ends the blink. The return at the end of this branch then skips
        // the stage switch for a dead boss.
        Vulnarable = false;
        BossKit::RaiseDeath(OnBossDiedDelegate, _died);
        BossKit::Play(AnimationSystem.Get(), 0, "death", true);
        SoundEvent().Invoke("Death", false, 0, 0);
        if (!_falling) {
            _falling = true;
            // The fall runs on the platforms, which stay on: the boss's own object may be
            // switched off by distance as it sinks, and the win must still come.
            WinterBossPlatformsFly* platforms = Platforms.Get();
            // Without platforms the boss has to run its own fall.
            engine::ScriptComponent* runner = platforms != nullptr
                                                  ? static_cast<engine::ScriptComponent*>(platforms)
                                                  : static_cast<engine::ScriptComponent*>(this);
            runner->StartSequence("WinterBossDeathFall", DeathFall());
        }
        if (WinterBossPlatformsFly* platforms = Platforms.Get()) platforms->SetSlowy();
        return;
    }
    // Passing the change through SetTransition keeps its check on hit points in force.
    BossKit::SwitchStage(_hitPoints, _maximumHP, _firstCheckpointReached, _secondCheckpointReached,
                         [this](Transition t) { SetTransition(t); });
}

// Sinks the boss to FallEnd and then reports the win. This usually runs on the platforms' object
// and may outlast the boss, so it holds a handle and looks the boss up again after each wait.
// Falling from y = 5 to -25 at 3 units per second takes about 10 seconds.
engine::Sequence WinterBoss::DeathFall() {
    const engine::Handle<WinterBoss> self = this;
    while (true) {
        WinterBoss* boss = self.Get();
        if (boss == nullptr) co_return;
        engine::Transform* own = boss->Transform ? boss->Transform.Get() : boss->GetTransform();
        if (own->Position().y <= FallEnd) break;
        own->SetPosition(own->Position() + Vector3(0, -FallSpeed * engine::Time::DeltaTime(), 0));
        co_await engine::EndOfFrame();
    }
    WinterBoss* boss = self.Get();
    if (boss == nullptr || boss->_won) co_return;
    // Set before the call so that the win is reported at most once.
    boss->_won = true;
    if (UIController* hud = UIController::InstanceFor("WinterBoss.Death")) hud->Win();
}

// Puts the hero back on a platform and restarts the current stage. Hit points and checkpoint flags
// are left as they are, so damage already dealt still counts.
void WinterBoss::CheckpointActivation() {
    if (!_activated) return;
    const WinterBossPlatformsFly* platforms = Platforms.Get();
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (platforms != nullptr && hero != nullptr) {
        float highest = -100500;
        const engine::Transform* top = nullptr;
        for (const engine::Handle<engine::Transform>& h : platforms->PlatformTransforms) {
            const engine::Transform* platform = h.Get();
            // The highest platform has the longest way left to fall, which gives the hero the most
            // time.
            if (platform != nullptr && platform->Position().y > highest) {
                highest = platform->Position().y;
                top = platform;
            }
        }
        if (top != nullptr) {
            const Vector3 p = top->Position();
            // A platform at (2, 8) puts the hero at (5.2, 10.6), with depth fixed at -1.
            const Vector3 at(p.x + RestoreOnPlatform.x, p.y + RestoreOnPlatform.y, -1);
            hero->GetTransform()->SetPosition(at);
            hero->StartPosition = at;
            if (engine::SkeletonAnimation* skeleton = hero->AnimationSystem.Get())
                skeleton->Update(0.1f);
        }
    } else {
        engine::Log::Error(Where(*this) + ": no platforms or no hero; the hero stays where he is");
    }
    // The later checkpoint is tested first: if both flags are set, the fight must resume in stage
    // 3, not stage 2.
    if (_secondCheckpointReached) {
        SetTransition(Transition::FightState3);
    } else if (_firstCheckpointReached) {
        SetTransition(Transition::FightState2);
    } else {
        SetTransition(Transition::FightState1);
    }
}

// --- states -----------------------------------------------------------------------------------

WinterBossIdleState::WinterBossIdleState(WinterBoss* boss) : _boss(boss) {
    stateID = StateID::Idle;
}

void WinterBossIdleState::DoBeforeEntering() {
    BossKit::Play(_boss->AnimationSystem.Get(), 0, kIdle, true);
}

WinterBossFightState::WinterBossFightState(WinterBoss* boss, StateID id, float WinterBoss::*speed)
    : _boss(boss), _speed(speed) {
    stateID = id;
}

void WinterBossFightState::DoBeforeEntering() {
    _boss->EnterStage(_boss->*_speed);
}

// Starts an attack once more than VulnarableDelay has passed since LastAttackTime. With a stage
// entered at 30 s and a delay of 2, the snarl begins on the first frame after 32 s.
void WinterBossFightState::Act() {
    if (_boss->IsAttacking ||
        !(engine::Time::GameTime() - _boss->LastAttackTime > _boss->VulnarableDelay))
        return;
    _boss->StartEyeAttack();
}

// --- arena trigger ----------------------------------------------------------------------------

void WinterBossFightZone::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_isActivated || other == nullptr || !other->GetGameObject()->CompareTag("Player")) return;
    // Set at once, so a second contact can't start the sequences again, whenever the collider is
    // actually removed.
    _isActivated = true;
    const std::string who = "WinterBossFightZone: " + Name();
    BossKit::StartBossMusic(who);
    engine::Animator* animator = Animator.Get();
    BossKit::HangCameraUnder(animator, who);
    if (animator != nullptr) {
        animator->SetEnabled(true);
        animator->Play(AnimationToPlay);
    }
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) engine::Destroy(trigger);
    // The three sequences run independently: one waits a frame, the other two wait Delay seconds
    // each. None should rely on another having finished.
    StartSequence("AfterFrame", AfterFrame());
    StartSequence("EnableLater", EnableLater());
    StartSequence("ActivateLater", ActivateLater());
}

engine::Sequence WinterBossFightZone::AfterFrame() {
    co_await engine::EndOfFrame();
    if (WinterBoss* boss = Boss.Get()) {
        // Shows the bar before the boss is active. Activate asks for it again when the fight
        // begins.
        BossKit::ShowBar(*boss, "WinterBossFightZone");
    } else {
        engine::Log::Error("WinterBossFightZone: " + Name() +
                           " has no boss; the arena has no fight");
    }
    if (engine::Animator* animator = Animator.Get()) animator->Play(AnimationToPlay);
}

engine::Sequence WinterBossFightZone::EnableLater() {
    co_await engine::WaitSeconds(Delay);
    for (const engine::Handle<engine::Component>& h : ComponentsToEnable) {
        if (engine::Component* component = h.Get()) component->SetEnabled(true);
    }
}

engine::Sequence WinterBossFightZone::ActivateLater() {
    co_await engine::WaitSeconds(Delay);
    // The handle is read after the wait, so a boss destroyed in the meantime is skipped.
    if (WinterBoss* boss = Boss.Get()) boss->Activate();
}

}  // namespace game
