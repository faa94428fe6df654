/*
 * Drives the scorpion's fight as a loop between its state machine and its skeleton events.
 * PerformAction starts a pause and then an attack animation, the end of that animation calls
 * NextAction, and NextAction asks the current state for a further action. The vulnerable pause has
 * no attack animation to end it, so VulnerableWait closes the loop itself. Activate must come
 * first: it plays the intro, whose completion calls StartFight and opens the gate in Update. Hits
 * come in through ApplyDamageWithDelay, which can change the stage or end the fight.
 */
#include "game/bosses/scorpion_boss.hpp"

#include <memory>
#include <string>

#include "engine/core/data_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/scorpion_boss_states.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/services/achievements/boss_defeat_achievement.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

ENGINE_REGISTER(ScorpionBoss, "Assets.Scripts.NPC.Bosses.ScorpionBoss", "Assets.Scripts.NPC.NPC");

// The strings are registered names apart from the C++ identifiers, so renaming a member does not
// rename its field.
void ScorpionBoss::Reflect(engine::ClassBuilder<ScorpionBoss>& c) {
    using B = ScorpionBoss;
    c.Field("DelayBetweenActions", &B::DelayBetweenActions);
    c.Field("VulnarableTime", &B::VulnarableTime);
    c.Field("FallingRockInitialHeight", &B::FallingRockInitialHeight);
    c.Field("_damage", &B::_damage);
    c.Field("_type", &B::_type);
    c.Field("_hitPoints", &B::_hitPoints);
    c.Field("_activated", &B::_activated);
    c.Field("_canBounce", &B::_canBounce);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("Transform", &B::Transform);
    c.Field("RockTemplate", &B::RockTemplate);
    c.Field("LasersHolderObject", &B::LasersHolderObject);
    c.Field("LaserPrepareHolder", &B::LaserPrepareHolder);
    c.Field("_maximumHP", &B::_maximumHP);
    c.Field("Vulnarable", &B::Vulnarable);
    c.Field("_lastDamageTime", &B::_lastDamageTime, engine::Private);
    c.Field("_firstCheckpointReached", &B::_firstCheckpointReached, engine::Private);
    c.Field("_secondCheckpointReached", &B::_secondCheckpointReached, engine::Private);
    c.Field("BossMaterials", &B::BossMaterials);
    c.Method("Activate", &B::Activate);
}

namespace {

using A = ScorpionBoss::ScorpionBossActions;

std::string Where(const engine::Component& c) {
    return "ScorpionBoss: " + c.GetGameObject()->Name();
}

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

}  // namespace

SoundAdditionalEvent& ScorpionBoss::SoundEvent() {
    // The game object is handed over on each request, so a caller needs no setup step before its
    // first sound.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& ScorpionBoss::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void ScorpionBoss::Start() {
    // Taken before any hit lands, because the stage marks are measured against this maximum.
    _maximumHP = HitPoints();
    MakeFSM();
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state != nullptr) {
        // The fight moves on only through these listeners: without them the intro's end is never
        // noticed and StartFight is never called.
        state->Event.Add(this, &ScorpionBoss::HandleAnimationEvent);
        state->Complete.Add(this, &ScorpionBoss::HandleCompleteEvent);
        state->Interrupt.Add(this, &ScorpionBoss::HandleInterruptEvent);
        state->Start.Add(this, &ScorpionBoss::HandleStartEvent);
    } else {
        engine::Log::Error(Where(*this) + ": it has no skeleton; its fight never starts");
    }
    // This needs the states that MakeFSM has just put into the machine.
    SetTransition(Transition::Idle);
    SetDamage(0);
    // The level-switch event may come before this boss exists (or while it is switched off).
    if (ThirdBossDefeatAchievement* rule = engine::FindDataAsset<ThirdBossDefeatAchievement>())
        rule->HandleLevelSwitched(3, 10);
}

void ScorpionBoss::MakeFSM() {
    BossKit::BuildStageMachine(fsm, std::make_shared<ScorpionBossIdleState>(this),
                               std::make_shared<ScorpionBossFightState1>(this),
                               std::make_shared<ScorpionBossFightState2>(this),
                               std::make_shared<ScorpionBossFightState3>(this));
}

void ScorpionBoss::Update() {
    if (!_activated) return;
    if (FSMState* state = fsm.CurrentState()) {
        state->Reason();
        // Reason may change the state, so the current one is read again; the old pointer would act
        // for a state already left.
        if ((state = fsm.CurrentState()) != nullptr) state->Act();
    }
}

void ScorpionBoss::OnDestroy() {
    // The materials are held by shared pointers and can outlive the boss, so they go back to plain
    // white whatever the vulnerable pulse last did to them.
    BossKit::Tint(BossMaterials, engine::Color(1, 1, 1, 1));
}

void ScorpionBoss::SetTransition(Transition transition) {
    fsm.PerformTransition(transition);
}

void ScorpionBoss::ApplyDamageWithDelay(int damage, float /*delay*/) {
    // A refused hit leaves here before any reaction, sound or loss of hit points. In this class
    // only VulnerableWait raises Vulnarable.
    if (!BossKit::AdmitHit(_lastDamageTime, DamageCooldown, Vulnarable)) return;
    // The reaction has its own track, so it does not replace the animation running on the action
    // track.
    BossKit::Play(AnimationSystem.Get(), HitTrack, HitAnimation, false);
    SoundEvent().Invoke("Hurt_", true, 1, 4);
    _hitPoints = SubtractHitPoints(_hitPoints, damage);
    BossKit::RefreshBar();
    StartSequence("Whitey", BossKit::Whitey(AnimationSystem, WhiteyTime, nullptr));
    // Dropping Vulnarable also ends the blink, whose condition reads it. A pause still running
    // counts on to its end and calls NextAction, but PerformAction refuses a boss without hit
    // points. The early return keeps a stage switch from following the death.
    if (_hitPoints <= 0) {
        Vulnarable = false;
        BossKit::RaiseDeath(OnBossDiedDelegate, _died);
        SoundEvent().Invoke("Death", false, 0, 0);
        BossKit::Play(AnimationSystem.Get(), ActionTrack, DeathAnimation, false);
        return;
    }
    // With a maximum of 30 hit points the two stage marks lie at 20 and 10. The two flags record
    // which marks have been reached.
    BossKit::SwitchStage(_hitPoints, _maximumHP, _firstCheckpointReached, _secondCheckpointReached,
                         [this](Transition t) { SetTransition(t); });
}

// This leaves _activated alone, so the states stay still until the intro has completed.
void ScorpionBoss::Activate() {
    BossKit::Play(AnimationSystem.Get(), ActionTrack, IntroAnimation, false);
    StartSequence("IntroSound", IntroSound());
}

engine::Sequence ScorpionBoss::IntroSound() {
    co_await engine::EndOfFrame();
    SoundEvent().Invoke("In", false, 0, 0);
}

void ScorpionBoss::StartFight() {
    // Opens the gate in Update; the states neither reason nor act before this.
    _activated = true;
    BossKit::ShowBar(*this, Where(*this));
    if (engine::Transform* own = Transform.Get()) {
        own->SetParent(nullptr, true);
    } else {
        engine::Log::Error(Where(*this) + ": it has no Transform; it stays under its parent");
    }
    SetTransition(Transition::FightState1);
    // The respawn point is fixed before the snapshots, so that the fight's own snapshot brings
    // the hero back into the arena too.
    BossKit::SaveFightStart(Where(*this), engine::Vector2(RespawnX, RespawnY));
}

// Called at the end of an attack animation and at the end of the pause. An action that reached
// neither would leave the fight standing still.
void ScorpionBoss::NextAction() {
    if (FSMState* state = fsm.CurrentState()) state->SingleAction(true);
}

void ScorpionBoss::PerformAction(ScorpionBossActions act) {
    if (HitPoints() <= 0) return;
    StartSequence("Action", ActionSequence(act));
}

engine::Sequence ScorpionBoss::ActionSequence(ScorpionBossActions act) {
    // Idle fills the gap between two actions, so with the default delay an attack begins one
    // second after its action was requested.
    BossKit::Play(AnimationSystem.Get(), ActionTrack, IdleAnimation, false);
    co_await engine::WaitSeconds(DelayBetweenActions);
    // A boss that died during the pause plays no attack over its death.
    if (HitPoints() <= 0) co_return;
    // The attack cases only start an animation; what hurts the hero is switched by the start,
    // complete and named events of that animation.
    switch (act) {
        case A::ClawsAttack:
            BossKit::Play(AnimationSystem.Get(), ActionTrack, ClawsAnimation, false);
            break;
        case A::RockAttack:
            BossKit::Play(AnimationSystem.Get(), ActionTrack, LegsAnimation, false);
            break;
        case A::LaserAttack:
            BossKit::Play(AnimationSystem.Get(), ActionTrack, LaserAnimation, false);
            break;
        case A::Vulnarable:
            // The pause runs as a sequence of its own, and this one ends at once.
            StartSequence("VulnerableWait", VulnerableWait());
            break;
    }
}

engine::Sequence ScorpionBoss::VulnerableWait() {
    Vulnarable = true;
    const float start = engine::Time::GameTime();
    const float time = VulnarableTime;
    StartSequence("VulnarableBlink", BossKit::VulnerablePulse(
                                         BossMaterials,
                                         [this, start, time] {
                                             // The blink stops at the first of three things: the
                                             // time is up, the object is switched off, or the flag
                                             // falls, as it does on death.
                                             return engine::Time::GameTime() - start < time &&
                                                    GetGameObject()->ActiveInHierarchy() &&
                                                    Vulnarable;
                                         },
                                         nullptr, nullptr));
    // Idle loops here because the pause may last longer than one run of the animation.
    BossKit::Play(AnimationSystem.Get(), ActionTrack, IdleAnimation, true);
    SoundLoopEvent().Invoke("Ready", true);
    float elapsed = 0;
    while (elapsed < VulnarableTime) {
        // The frame's time is added before waiting, so the frame that opens the pause counts too.
        // At 0.02 s a frame, the default 4 s take about 200 frames.
        elapsed += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    SoundLoopEvent().Invoke("Ready", false);
    // The flag falls before the next action is requested, so the boss is closed to hits again when
    // that action begins.
    Vulnarable = false;
    NextAction();
}

void ScorpionBoss::HandleStartEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    if (name == ClawsAnimation) {
        SoundEvent().Invoke("Claws", false, 0, 0);
        // Opens the claw strike's damage window; the complete and interrupt handlers close it.
        SetDamage(1);
    } else if (name == LaserAnimation) {
        SoundEvent().Invoke("Laser", false, 0, 0);
    } else if (name == LegsAnimation) {
        SoundEvent().Invoke("Jump", false, 0, 0);
    }
}

void ScorpionBoss::HandleInterruptEvent(engine::TrackEntry* entry) {
    // A strike replaced before its end, for instance by the death animation, may never complete,
    // and its damage would then stay at 1.
    if (entry != nullptr && !entry->IsEmptyAnimation() && entry->AnimationName() == ClawsAnimation)
        SetDamage(0);
}

void ScorpionBoss::HandleCompleteEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    if (name == ClawsAnimation) {
        engine::Log::Info("whoaaa");
        SetDamage(0);
    }
    // The names of all three attack animations contain this word, so a new attack must contain it
    // too or the loop stops after it. Idle does not, and its end passes through here without
    // effect.
    if (Contains(name, "attack")) {
        NextAction();
        return;
    }
    // Emptying the track takes the finished reaction off the skeleton, so it no longer lies over
    // the action track.
    if (entry->TrackIndex() == HitTrack) {
        if (engine::AnimationState* state = AnimationSystem ? AnimationSystem->State() : nullptr)
            state->ClearTrack(HitTrack);
        return;
    }
    // The win waits for the whole death animation, not for the moment the hit points run out.
    if (name == DeathAnimation) {
        if (UIController* hud = UIController::InstanceFor("ScorpionBoss.Death")) hud->Win();
        return;
    }
    if (name == IntroAnimation) StartFight();
}

// The animation sets the timing of rocks and beams through named events, so a renamed event in the
// skeleton data silently drops its step.
void ScorpionBoss::HandleAnimationEvent(engine::TrackEntry* /*entry*/,
                                        const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == RockEventName) {
        ReleaseRock();
    } else if (name == LaserPrepareEventName) {
        SwitchObject(LaserPrepareHolder, true, "LaserPrepareHolder");
    } else if (name == LaserActivateEventName) {
        SwitchObject(LasersHolderObject, true, "LasersHolderObject");
        SwitchObject(LaserPrepareHolder, false, "LaserPrepareHolder");
    } else if (name == LaserInactiveEventName) {
        // The beams stay on for another 0.25 s after the event.
        StartSequence("LasersOff", LasersOffLater());
    }
}

void ScorpionBoss::SwitchObject(const engine::Handle<engine::GameObject>& object, bool on,
                                const char* what) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(on);
    } else {
        // A missing object costs only its own step: the attack animation still completes and the
        // fight goes on.
        engine::Log::Error(Where(*this) + ": it has no " + what + "; that step is skipped");
    }
}

engine::Sequence ScorpionBoss::LasersOffLater() {
    co_await engine::WaitSeconds(LaserOffDelay);
    SwitchObject(LasersHolderObject, false, "LasersHolderObject");
}

void ScorpionBoss::ReleaseRock() {
    // The shake does not depend on the rock, so it comes even when no rock can be made. Both
    // failures are logged once per boss, since this event recurs through the fight.
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get()) {
        camera->ShakeCamera(0.5f, 0.5f, false, 0, false);
    } else if (!_shakeLogged) {
        engine::Log::Error(Where(*this) + ": there is no follow camera; the rocks shake nothing");
        _shakeLogged = true;
    }
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::GameObject* source = RockTemplate.Get();
    if (hero == nullptr || source == nullptr) {
        if (!_rockLogged)
            engine::Log::Error(Where(*this) + ": no hero or no RockTemplate; no rock falls");
        _rockLogged = true;
        return;
    }
    // The hero's x is read once, at the event, while the height is a world height and not one
    // above him. With the hero at x 3 and the default height, the rock appears at (3, 14, -1).
    const engine::Vector3 at(hero->GetTransform()->Position().x, FallingRockInitialHeight, RockZ);
    engine::GameObject* rock = engine::Instantiate(source, at, engine::Quaternion::Identity());
    // A template kept in the scene is switched off.
    if (rock != nullptr) rock->SetActive(true);
}

}  // namespace game
