/*
 * Runs a boss fight in three stages in which code starts the attacks and skeleton animations end
 * them. Start builds the state machine and subscribes to the skeleton, Activate opens the fight,
 * and Update drives the current state. ChooseAttack sets IsAttacking and plays an attack; skeleton
 * events switch damage parts and release bees, and the animation's completion clears IsAttacking,
 * stamps the time the next delay counts from and returns to idle. Hits are refused while
 * IsAttacking is set, so an attack that never completed would block both new attacks and damage.
 */
#include "game/bosses/swamp_boss.hpp"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/swamp_boss_states.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(SwampBoss, "Assets.Scripts.NPC.Bosses.SwampBoss", "Assets.Scripts.NPC.NPC");

void SwampBoss::Reflect(engine::ClassBuilder<SwampBoss>& c) {
    using B = SwampBoss;
    c.Field("_canBounce", &B::_canBounce);
    c.Field("ChainHitDelay", &B::ChainHitDelay);
    c.Field("GasHitDelay", &B::GasHitDelay);
    c.Field("DirtHandDelay", &B::DirtHandDelay);
    c.Field("_damage", &B::_damage);
    c.Field("_type", &B::_type);
    c.Field("_hitPoints", &B::_hitPoints);
    c.Field("_activated", &B::_activated);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("AdditionalAnimationSystem", &B::AdditionalAnimationSystem);
    c.Field("Transform", &B::Transform);
    c.Field("FirstPosition", &B::FirstPosition);
    c.Field("SecondPosition", &B::SecondPosition);
    c.Field("ThirdPosition", &B::ThirdPosition);
    c.Field("_hitsGot", &B::_hitsGot);
    c.Field("LastChainAttackTime", &B::LastChainAttackTime);
    c.Field("LastGasAttackTime", &B::LastGasAttackTime);
    c.Field("IsAttacking", &B::IsAttacking);
    c.Field("CurrentGasI", &B::CurrentGasI);
    c.Field("GasDamageParts", &B::GasDamageParts);
    c.Field("LeftChainDamageParts", &B::LeftChainDamageParts);
    c.Field("RightChainDamageParts", &B::RightChainDamageParts);
    c.Field("BeesFrom", &B::BeesFrom);
    c.Field("BeeTemplate", &B::BeeTemplate);
    c.Field("DirtHandTemplate", &B::DirtHandTemplate);
    c.Field("BodyBoneTransform", &B::BodyBoneTransform);
    c.Field("BodyCol", &B::BodyCol);
    c.Field("BossMaterial", &B::BossMaterial);
    c.Field("IS_ALIVE", &B::IS_ALIVE);
    c.Field("IsInTimedMovement", &B::IsInTimedMovement);
    c.Field("_maximumHP", &B::_maximumHP, engine::Private);
    c.Field("_lastDamageTime", &B::_lastDamageTime, engine::Private);
    c.Field("_firstCheckpointReached", &B::_firstCheckpointReached, engine::Private);
    c.Field("_secondCheckpointReached", &B::_secondCheckpointReached, engine::Private);
    c.Field("GasAttacks", &B::GasAttacks);
    c.Field("_dirtTime", &B::_dirtTime, engine::Private);
    c.Field("_idle", &B::_idle, engine::Private);
    c.Method("Activate", &B::Activate);
    c.Method("CheckpointActivation", &B::CheckpointActivation);
    c.Method("ReleaseBees", &B::ReleaseBees);
}

namespace {

using engine::Vector3;

std::string Where(const engine::Component& c) {
    return "SwampBoss: " + c.GetGameObject()->Name();
}

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

}  // namespace

SoundAdditionalEvent& SwampBoss::SoundEvent() {
    // Initialized at each use, so no caller depends on Start having prepared the sound.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& SwampBoss::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void SwampBoss::Start() {
    if (engine::Collider2D* body = BodyCol.Get()) {
        // Stays off until Activate, which switches it on for the sword.
        body->SetEnabled(false);
    } else {
        engine::Log::Error(Where(*this) + ": it has no body collider; the sword cannot reach it");
    }
    if (!Transform) Transform = GetTransform();
    // Read before any hit can lower it: SwitchStage compares the current hit points with this full
    // value.
    _maximumHP = HitPoints();
    // Comes before the skeleton check, whose early return would otherwise leave a boss without a
    // skeleton with no states either.
    MakeFSM();
    SetTransition(Transition::Idle);
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no skeleton; it fights without animation");
        return;
    }
    state->Event.Add(this, &SwampBoss::OnSkeletonEvent);
    state->Complete.Add(this, &SwampBoss::OnSkeletonComplete);
    state->Interrupt.Add(this, &SwampBoss::OnSkeletonInterrupt);
    state->Start.Add(this, &SwampBoss::OnSkeletonStart);
}

void SwampBoss::MakeFSM() {
    BossKit::BuildStageMachine(fsm, std::make_shared<SwampBossIdleState>(this),
                               std::make_shared<SwampBossFirstFightState>(this),
                               std::make_shared<SwampBossSecondFightState>(this),
                               std::make_shared<SwampBossThirdFightState>(this));
}

void SwampBoss::StartIdleLoop() {
    StartSequence("IdleLoop", IdleLoopLater());
}

engine::Sequence SwampBoss::IdleLoopLater() {
    co_await engine::NextFrame();
    SoundLoopEvent().Invoke("Idle", true);
}

void SwampBoss::Update() {
    if (!IS_ALIVE) return;
    // Stands before the _activated test, so the dirt hand also comes before the fight and during
    // timed moves; only the boss's death stops it.
    DirtCheck();
    if (!_activated || IsInTimedMovement) return;
    if (FSMState* state = fsm.CurrentState()) {
        state->Reason();
        // Reason may change the state, so the current one is fetched again and Act goes to the new
        // state, not the one just left.
        if ((state = fsm.CurrentState()) != nullptr) state->Act();
    }
}

void SwampBoss::OnDestroy() {
    // The material is shared and can outlive the boss, so a red tint left in mid-pulse is taken
    // out of it.
    Black();
}

void SwampBoss::SetTransition(Transition transition) {
    fsm.PerformTransition(transition);
}

void SwampBoss::ApplyDamageWithDelay(int damage, float /*delay*/) {
    // A hit refused here or by the cooldown changes nothing, so _hitsGot counts accepted hits
    // only. The delay argument has no effect.
    if (IsAttacking || !IS_ALIVE || !_activated) return;
    if (!BossKit::AdmitHit(_lastDamageTime, DamageCooldown, true)) return;
    ++_hitsGot;
    _hitPoints = SubtractHitPoints(_hitPoints, damage);
    StartSequence("Whitey", BossKit::Whitey(AnimationSystem, WhiteyTime, nullptr));
    if (_hitPoints <= 0) {
        // Ends Update's work and refuses further hits. The return below skips the hit animation,
        // the bee attack and the stage change, so none of them disturbs the death animation, whose
        // completion reports the win.
        IS_ALIVE = false;
        BossKit::RaiseDeath(OnBossDiedDelegate, _died);
        BossKit::Play(AnimationSystem.Get(), BaseTrack, DeathAnimation, false);
        SoundEvent().Invoke("Death", false, 0, 0);
        return;
    }
    SoundEvent().Invoke("Hurt_", true, 1, 3);
    BossKit::PlayHard(AnimationSystem.Get(), HitTrack, HitAnimation);
    // True at accepted hits 3, 6, 9 and so on. The bee attack plays on its own track, and
    // IsAttacking stays set until OnSkeletonComplete sees it end, so hits meanwhile are refused.
    if (_hitsGot % 3 == 0) {
        IsAttacking = true;
        BossKit::Play(AnimationSystem.Get(), BeeTrack, BeeAnimation, false);
        SoundEvent().Invoke("Insect", false, 0, 0);
    }
    // The callback starts the move before it changes the state. MoveTo raises IsInTimedMovement,
    // so Update gives the new state no Reason or Act until the move is over.
    BossKit::SwitchStage(_hitPoints, _maximumHP, _firstCheckpointReached, _secondCheckpointReached,
                         [this](Transition t) {
                             if (t == Transition::FightState2) {
                                 MoveTo(SecondPosition, StageMoveTime);
                                 SoundEvent().Invoke("Grow", false, 0, 0);
                             } else {
                                 SoundEvent().Invoke("Grow", false, 0, 0);
                                 MoveTo(ThirdPosition, StageMoveTime);
                             }
                             SetTransition(t);
                         });
    BossKit::RefreshBar();
}

void SwampBoss::Activate() {
    const std::string who = Where(*this);
    if (engine::Collider2D* body = BodyCol.Get()) body->SetEnabled(true);
    const float now = engine::Time::GameTime();
    // Both delays count from now, so the fight does not open with an attack already due: with the
    // defaults gas needs more than 4 seconds and a chain more than 6.
    LastChainAttackTime = now;
    LastGasAttackTime = now;
    BossKit::ShowBar(*this, who);
    _activated = true;
    // The stage positions are fixed points, so the boss must not go on following a parent that
    // moves.
    GetTransform()->SetParent(nullptr, true);
    MoveTo(FirstPosition, FirstMoveTime);
    SetTransition(Transition::FightState1);
    SoundEvent().Invoke("In", false, 0, 0);
    BossKit::SaveFightStart(who);
}

// Puts the boss back at rest within its current stage: delays restart, attacks, bees and moves are
// cancelled, and it stands at the stage's position. Hit points, stage flags and the state machine
// are left as they are.
void SwampBoss::CheckpointActivation() {
    const float now = engine::Time::GameTime();
    LastGasAttackTime = now;
    LastChainAttackTime = now;
    BossKit::Play(AnimationSystem.Get(), BaseTrack, IdleAnimation, true);
    BossKit::Play(AdditionalAnimationSystem.Get(), BaseTrack, IdleAnimation, false);
    // A bee attack still playing would let a bee out after the restore.
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (engine::AnimationState* state = skeleton->State()) state->ClearTrack(BeeTrack);
    }
    SwitchParts(GasDamageParts, false);
    SwitchParts(LeftChainDamageParts, false);
    SwitchParts(RightChainDamageParts, false);
    // Stopped before the bees are destroyed, since a release still waiting between two bees would
    // add another afterwards.
    StopSequence("Bees");
    for (const engine::Handle<engine::GameObject>& bee : _bees) {
        if (engine::GameObject* o = bee.Get()) engine::Destroy(o);
    }
    _bees.Clear();
    // A move of the stage that was under way ends here, at the stage's position.
    StopSequence("MoveTo");
    // The second flag is tested first so that it wins when both are set.
    const Vector3 at = _secondCheckpointReached  ? ThirdPosition
                       : _firstCheckpointReached ? SecondPosition
                                                 : FirstPosition;
    Transform->SetPosition(at);
    // Cleared by hand because the usual places are not reached: a cancelled attack may never
    // complete, and a stopped Move never arrives. Left set, the first would make ChooseAttack
    // return at once and the second would keep Update from running the states.
    IsAttacking = false;
    IsInTimedMovement = false;
}

void SwampBoss::MoveTo(Vector3 target, float t) {
    IsInTimedMovement = true;
    engine::Transform* own = Transform.Get();
    const Vector3 from = own->Position();
    Vector3 scale = own->LocalScale();
    // A positive x scale faces left. Going from x 5 to x 2 with scale -1 flips it to 1; with equal
    // x the facing stays.
    if ((target.x < from.x && scale.x < 0) || (target.x > from.x && scale.x > 0)) {
        scale.x = -scale.x;
        own->SetLocalScale(scale);
    }
    // Two marks crossed by one hit: the second move takes over from where the first is.
    StopSequence("MoveTo");
    // No sequence is started for an inactive boss. It jumps to the target and lowers the flag
    // here, as Move does on arrival.
    if (!GetGameObject()->ActiveInHierarchy()) {
        own->SetPosition(target);
        IsInTimedMovement = false;
        return;
    }
    StartSequence("MoveTo", Move(target, t));
}

engine::Sequence SwampBoss::Move(Vector3 target, float t) {
    const Vector3 start = Transform->Position();
    float time = 0;
    while (true) {
        // Fetched again in each pass, because the transform may be gone after the wait.
        engine::Transform* own = Transform.Get();
        if (own == nullptr) co_return;
        // Tested before the division, so a duration of 0 goes straight to the target. Setting the
        // target itself also makes the end exact when the last frame overshoots t.
        if (time >= t) {
            own->SetPosition(target);
            IsInTimedMovement = false;
            co_return;
        }
        const float u = time / t;
        using engine::Mathf;
        // Moves along one axis are straight. With both x and y changing the path is a curve.
        if (start.x == target.x || start.y == target.y) {
            own->SetPosition(Vector3(Mathf::Lerp(start.x, target.x, u),
                                     Mathf::Lerp(start.y, target.y, u),
                                     Mathf::Lerp(start.z, target.z, u)));
        } else {
            // The average of a sine ease and the plain fraction: 0 at the start, 1 at the end and
            // ahead in between. At u = 0.5 it is (0.707 + 0.5) / 2, about 0.60, so y has covered
            // 60 percent when x has covered half. On this path z is 0 until the arrival sets the
            // target's own z.
            const float rise = (std::sin(u * std::numbers::pi_v<float> / 2) + u) / 2;
            own->SetPosition(Vector3(Mathf::Lerp(start.x, target.x, u),
                                     Mathf::Lerp(start.y, target.y, rise), 0));
        }
        time += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
}

void SwampBoss::ReleaseBees(int count) {
    // The name lets CheckpointActivation stop a release under way.
    StartSequence("Bees", Bees(count));
}

engine::Sequence SwampBoss::Bees(int count) {
    for (int i = 0; i < count; ++i) {
        // Looked up for each bee, since the template or the origin may vanish during the waits.
        engine::GameObject* source = BeeTemplate.Get();
        engine::Transform* from = BeesFrom.Get();
        if (source == nullptr || from == nullptr) {
            engine::Log::Error(Where(*this) + ": no bee template or no BeesFrom; no bee comes");
            co_return;
        }
        engine::GameObject* bee = engine::Instantiate(
            source, from->Position() + Vector3(0, 0, BeeDepth), engine::Quaternion::Identity());
        if (bee != nullptr) {
            bee->SetActive(true);
            // Remembered so that CheckpointActivation can destroy it. A bee that is gone by then
            // yields null there and is skipped.
            _bees.Add(bee);
        }
        // Two bees come 0.38 seconds apart, and a single one is followed by the full 0.76. The
        // count cannot be 0 here, as the loop would not have been entered.
        co_await engine::WaitSeconds(BeesTime / static_cast<float>(count));
    }
}

// Picks at most one attack per call and tries the chain first, so the chain wins when both are
// due. A chain ruled out by the height test leaves the gas its turn. The delays are not restarted
// here but when the attack completes, so they measure the pause between attacks.
void SwampBoss::ChooseAttack(bool heightTest) {
    if (IsAttacking) return;
    const float now = engine::Time::GameTime();
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (now - LastChainAttackTime > ChainHitDelay && hero != nullptr) {
        const Vector3 at = hero->GetTransform()->Position();
        bool level = true;
        if (heightTest) {
            const engine::Transform* body = BodyBoneTransform.Get();
            const float y = body != nullptr ? body->Position().y : Transform->Position().y;
            // With the body at y 2, a hero at 3.2 is 1.2 away and level; at 3.6 he is 1.6 away and
            // out of reach. Without a body bone the boss's own height is used.
            level = std::fabs(y - at.y) < ChainHeight;
        }
        if (level) {
            IsAttacking = true;
            // The side decides the animation, and the animation's name later decides which parts
            // hurt. A hero at exactly the same x counts as right.
            const bool left = at.x < Transform->Position().x;
            BossKit::Play(AnimationSystem.Get(), BaseTrack,
                          left ? ChainLeftAnimation : ChainRightAnimation, false);
            return;
        }
    }
    if (now - LastGasAttackTime > GasHitDelay) {
        if (GasAttacks.Length() == 0) {
            // The condition would hold again at later calls, so the flag limits the message to
            // one.
            if (!_noGasLogged)
                engine::Log::Error(Where(*this) + ": it has no GasAttacks; it breathes no gas");
            _noGasLogged = true;
            return;
        }
        // The index is a registered field and may not fit the list, so it is checked before it is
        // used.
        if (CurrentGasI < 0 || CurrentGasI >= GasAttacks.Length()) CurrentGasI = 0;
        IsAttacking = true;
        const std::string& gas = GasAttacks[CurrentGasI];
        BossKit::Play(AnimationSystem.Get(), BaseTrack, gas, false);
        // Both skeletons play the same animation name, so the clouds run with the boss's body. The
        // rotation moves on only at completion.
        BossKit::Play(AdditionalAnimationSystem.Get(), BaseTrack, gas, false);
    }
}

void SwampBoss::DirtCheck() {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr || hero->CurrentStateID() != StateID::CharacterSlowingDirt) {
        // Only unbroken time in slowing dirt counts: leaving it for one check starts the wait
        // over.
        _dirtTime = 0;
        return;
    }
    _dirtTime += engine::Time::DeltaTime();
    if (_dirtTime <= DirtHandDelay) return;
    // Reset before the template is looked up. A hero who stays gets another hand after each
    // further delay, and a missing template is reported once per delay, not every frame.
    _dirtTime = 0;
    engine::GameObject* source = DirtHandTemplate.Get();
    if (source == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no dirt hand template; no hand comes");
        return;
    }
    engine::GameObject* hand =
        engine::Instantiate(source, hero->GetTransform()->Position() + Vector3(0, HandDrop, 0),
                            engine::Quaternion::Identity());
    if (hand != nullptr) hand->SetActive(true);
}

void SwampBoss::SwitchParts(const engine::Array<engine::Handle<NPCDamagePart>>& parts, bool on) {
    for (const engine::Handle<NPCDamagePart>& h : parts) {
        NPCDamagePart* part = h.Get();
        if (part == nullptr) continue;
        if (on) {
            part->SetActive();
        } else {
            part->SetInactive();
        }
    }
}

// Crossed: a right attack uses the left parts.
void SwampBoss::ChainParts(engine::TrackEntry* entry, bool on) {
    const std::string& name = entry->AnimationName();
    if (Contains(name, "right")) SwitchParts(LeftChainDamageParts, on);
    if (Contains(name, "left")) SwitchParts(RightChainDamageParts, on);
}

void SwampBoss::Black() {
    if (BossMaterial) BossMaterial->SetColor("_Black", engine::Color(0, 0, 0, 1));
}

void SwampBoss::OnSkeletonEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == GasActiveEventName) {
        // Only switched on by an event; the parts go off when the gas animation completes.
        SwitchParts(GasDamageParts, true);
    } else if (name == ReleaseBeesEventName) {
        // One bee per event, so the animation sets how many bees come and when.
        ReleaseBees(1);
    } else if (entry != nullptr && name == ChainHitEventName) {
        ChainParts(entry, true);
    } else if (entry != nullptr && name == ChainHitFinishedEventName) {
        ChainParts(entry, false);
    }
}

void SwampBoss::OnSkeletonStart(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    if (name == IdleAnimation) {
        // Idle also plays before the fight, when no red pulse should show.
        if (!_activated) return;
        _idle = true;
        // One pulse at a time: a fresh idle restarts it.
        StopSequence("Vuln");
        StartSequence("Vuln", Vuln());
        return;
    }
    if (name == ChainLeftAnimation || name == ChainRightAnimation) {
        SoundEvent().Invoke("Chain", false, 0, 0);
    } else if (name == "attack_smoke_cross") {
        SoundEvent().Invoke("Cross", false, 0, 0);
    } else if (name == "attack_smoke_all") {
        SoundEvent().Invoke("CircleSingle", false, 0, 0);
    } else if (name == "attack_smoke_one_by_one") {
        SoundEvent().Invoke("Circle", false, 0, 0);
    } else if (name == BeeAnimation) {
        SoundEvent().Invoke("Insect", false, 0, 0);
    }
    // A hit plays over idle on its own track, so the pulse must go on through it.
    if (name == HitAnimation) return;
    // A hit still playing would lie over the animation that now starts.
    if (engine::AnimationState* state = AnimationSystem->State()) state->ClearTrack(HitTrack);
    // Ends the loop in Vuln, which then switches off its "Ready" sound; Black removes the red at
    // once.
    _idle = false;
    Black();
}

void SwampBoss::OnSkeletonComplete(engine::TrackEntry* entry) {
    engine::AnimationState* state = AnimationSystem ? AnimationSystem->State() : nullptr;
    if (entry == nullptr || state == nullptr) return;
    if (entry->TrackIndex() == HitTrack) state->ClearTrack(HitTrack);
    const std::string& name = entry->AnimationName();
    const float now = engine::Time::GameTime();
    // Gas names such as "attack_smoke_cross" also contain "attack", so this test must come first
    // and return. Otherwise a gas attack would restart the chain delay as well.
    if (Contains(name, "smoke")) {
        SwitchParts(GasDamageParts, false);
        LastGasAttackTime = now;
        ++CurrentGasI;
        // With three gas attacks, index 2 steps to 3 and wraps to 0.
        if (CurrentGasI >= GasAttacks.Length()) CurrentGasI = 0;
        IsAttacking = false;
        BossKit::Play(AnimationSystem.Get(), BaseTrack, IdleAnimation, true);
        return;
    }
    // Matches the chains and "attack_bee", so a bee attack also postpones the next chain and lifts
    // IsAttacking. There is no return, because the bee track still has to be cleared below.
    if (Contains(name, "attack")) {
        LastChainAttackTime = now;
        IsAttacking = false;
        BossKit::Play(AnimationSystem.Get(), BaseTrack, IdleAnimation, true);
    }
    if (entry->TrackIndex() == BeeTrack) {
        state->ClearTrack(BeeTrack);
        return;
    }
    if (Contains(name, "death")) {
        // The win waits for the death animation to end rather than for the last hit.
        if (UIController* hud = UIController::InstanceFor("SwampBoss.Death")) hud->Win();
    }
}

engine::Sequence SwampBoss::Vuln() {
    SoundLoopEvent().Invoke("Ready", true);
    float u = 0;
    while (_idle) {
        if (BossMaterial) {
            // Red swings between 0 and 0.5. As u grows by 2 a second, the peak comes after about
            // 0.79 seconds and red is back at 0 after about 1.57.
            const float r = engine::Mathf::Lerp(0, 0.5f, std::fabs(std::sin(u)));
            BossMaterial->SetColor("_Black", engine::Color(r, 0, 0, 1));
        }
        u += 2 * engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    // Reached when _idle goes false. When a fresh idle stops this sequence by name, the new one
    // asks for the sound again.
    SoundLoopEvent().Invoke("Ready", false);
}

}  // namespace game
