/*
 * Runs a three-stage boss whose state machine chooses attacks by count and whose skeleton events
 * carry them out. While the boss is activated, Update drives the current state, which waits for
 * ReadyToAttack and then starts an attack that sets IsAttacking and plays an animation. Events in
 * that animation strike the platform remembered in LastIndex, open the vulnerable window or create
 * a spit blob. Completion or interruption leads to EndAttack, which returns to idle and stamps the
 * time the next pause counts from. Hits count only while Vulnarable is set, and may move the
 * machine to the next stage. Start has to run before Activate, because it builds the machine that
 * Activate switches.
 */
#include "game/bosses/dark_wood_boss.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/slot.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/dark_wood_boss_arena.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(DarkWoodBoss, "Assets.Scripts.NPC.Bosses.DarkWoodBoss", "Assets.Scripts.NPC.NPC");

void DarkWoodBoss::Reflect(engine::ClassBuilder<DarkWoodBoss>& c) {
    using B = DarkWoodBoss;
    c.Field("_canBounce", &B::_canBounce);
    c.Field("DelayBetweenAttacks", &B::DelayBetweenAttacks);
    c.Field("_damage", &B::_damage);
    c.Field("_type", &B::_type);
    c.Field("_hitPoints", &B::_hitPoints);
    c.Field("_activated", &B::_activated, engine::Private);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("Transform", &B::Transform);
    c.Field("PlatformAnimators", &B::PlatformAnimators);
    c.Field("PlatformAdditionals", &B::PlatformAdditionals);
    c.Field("PlatformTransforms", &B::PlatformTransforms);
    c.Field("RegularAttackOnPlatformAnimationNames", &B::RegularAttackOnPlatformAnimationNames);
    c.Field("VulnarableAttackOnPlatformAnimationNames",
            &B::VulnarableAttackOnPlatformAnimationNames);
    c.Field("SplitOnPlatformAnimationNames", &B::SplitOnPlatformAnimationNames);
    c.Field("Spiders", &B::Spiders);
    c.Field("DarknessObject", &B::DarknessObject);
    c.Field("DarknessMaterial", &B::DarknessMaterial);
    c.Field("SpitTemplate", &B::SpitTemplate);
    c.Field("LightsOnlyObject", &B::LightsOnlyObject);
    c.Field("LightsAnimationSystem", &B::LightsAnimationSystem);
    c.Field("PlayerCurrentlyOn", &B::PlayerCurrentlyOn);
    c.Field("LastAttackTime", &B::LastAttackTime);
    c.Field("IsAttacking", &B::IsAttacking);
    c.Field("_maximumHP", &B::_maximumHP, engine::Private);
    c.Field("Vulnarable", &B::Vulnarable);
    c.Field("_lastDamageTime", &B::_lastDamageTime, engine::Private);
    c.Field("_firstCheckpointReached", &B::_firstCheckpointReached, engine::Private);
    c.Field("_secondCheckpointReached", &B::_secondCheckpointReached, engine::Private);
    c.Field("_whitey", &B::_whitey, engine::Private);
    c.Field("LastIndex", &B::LastIndex);
    c.Field("_swordStamp", &B::_swordStamp, engine::Private);
    c.Method("Activate", &B::Activate);
    c.Method("CheckpointActivation", &B::CheckpointActivation);
}

namespace {

constexpr const char* kIdle = "idle";
constexpr const char* kIdleBlue = "idle_blue";
constexpr const char* kDeath = "death";

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

std::string Where(const engine::Component& c) {
    return "DarkWoodBoss: " + c.GetGameObject()->Name();
}

}  // namespace

SoundAdditionalEvent& DarkWoodBoss::SoundEvent() {
    // Initialized on every access, so no caller depends on Start having run; Initialize therefore
    // has to tolerate repeated calls.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& DarkWoodBoss::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void DarkWoodBoss::Start() {
    // The starting hit points become the divisor for the stage ratios, so this has to be read
    // before any damage is taken.
    _maximumHP = HitPoints();
    MakeFSM();
    SetTransition(Transition::Idle);
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no skeleton; it fights without animation");
    } else {
        // Attacks depend on these three: Event delivers the blow, the vulnerable window and the
        // blob, while Complete and Interrupt close the attack. Without the last two EndAttack
        // would not run, and IsAttacking would hold back further attacks in the stage.
        state->Event.Add(this, &DarkWoodBoss::HandleAnimationEvent);
        state->Complete.Add(this, &DarkWoodBoss::HandleCompleteEvent);
        state->Interrupt.Add(this, &DarkWoodBoss::HandleInterruptEvent);
    }
    // Assigning the list, not appending to it, keeps it free of duplicates if Start runs again.
    // "eye1" is listed by hand because it lacks the underscore of "eye_2" to "eye_11", which the
    // loop builds. RedBlink skips a name the skeleton does not have.
    _slotsForBlink = {"jaw_L_BIG", "jaw_R_BIG", "jaw_L_small", "jaw_R_small", "eye1"};
    for (int i = 2; i <= 11; ++i) _slotsForBlink.push_back("eye_" + std::to_string(i));
    _slotsForBlink.push_back("head");
    _slotsForBlink.push_back("body");
}

void DarkWoodBoss::MakeFSM() {
    BossKit::BuildStageMachine(fsm, std::make_shared<DarkWoodBossIdleState>(this),
                               std::make_shared<DarkWoodBossFirstFightState>(this),
                               std::make_shared<DarkWoodBossSecondFightState>(this),
                               std::make_shared<DarkWoodBossThirdFightState>(this));
}

void DarkWoodBoss::Update() {
    if (!_activated) return;
    if (FSMState* state = fsm.CurrentState()) {
        state->Reason();
        // Reason may switch the machine, so the state is fetched again and Act runs on the new
        // one, not on the one just left.
        if ((state = fsm.CurrentState()) != nullptr) state->Act();
    }
}

// A fade stopped halfway would leave its partial alpha in the material, so the value the fade ends
// on is put back.
void DarkWoodBoss::OnDisable() {
    // The overlay's material is a shared asset.
    if (DarknessMaterial) DarknessMaterial->SetFloat("_Alpha", 1);
}

void DarkWoodBoss::OnDestroy() {
    if (DarknessMaterial) DarknessMaterial->SetFloat("_Alpha", 1);
}

void DarkWoodBoss::SetTransition(Transition transition) {
    fsm.PerformTransition(transition);
}

void DarkWoodBoss::ApplyDamageWithDelay(int damage, float /*delay*/) {
    // Vulnarable is the gate, so outside the window opened by the animation event a hit changes
    // nothing, the cooldown stamp included.
    if (!BossKit::AdmitHit(_lastDamageTime, DamageCooldown, Vulnarable)) return;
    _hitPoints = SubtractHitPoints(_hitPoints, damage);
    BossKit::RefreshBar();
    SoundEvent().Invoke("Hurt_", true, 1, 4);
    // RedBlink reads the same `_whitey` flag and paints white while the flash runs, so the two do
    // not fight over the slot colours.
    StartSequence("Whitey", BossKit::Whitey(AnimationSystem, WhiteyTime, &_whitey));
    if (_hitPoints <= 0) {
        // Closing the window first makes later hits fail the gate and lets RedBlink end, before
        // any death listener runs.
        Vulnarable = false;
        BossKit::RaiseDeath(OnBossDiedDelegate, _died);
        BossKit::Play(AnimationSystem.Get(), 0, kDeath, false);
        SoundEvent().Invoke("Death", false, 0, 0);
        // Leaves before the stage check, since a ratio of 0 lies below both marks and would send a
        // dead boss into its next stage.
        return;
    }
    BossKit::SwitchStage(_hitPoints, _maximumHP, _firstCheckpointReached, _secondCheckpointReached,
                         [this](Transition t) { SetTransition(t); });
}

void DarkWoodBoss::Activate() {
    _activated = true;
    // Detaching keeps the world position, so the boss no longer follows its former parent. The
    // assigned transform is preferred and the component's own is the fallback.
    if (engine::Transform* own = Transform.Get()) {
        own->SetParent(nullptr, true);
    } else {
        GetTransform()->SetParent(nullptr, true);
    }
    SetTransition(Transition::FightState1);
    // Saved last, so the snapshots are taken with the boss activated and already in its first
    // fight stage.
    BossKit::SaveFightStart(Where(*this));
}

void DarkWoodBoss::CheckpointActivation() {
    // The flag may be set with no attack animation left to clear it, and ReadyToAttack would then
    // go on refusing.
    IsAttacking = false;
    BossKit::Play(AnimationSystem.Get(), 0, kIdle, true);
    for (const engine::Handle<engine::GameObject>& h : Spiders) {
        if (engine::GameObject* spider = h.Get()) spider->SetActive(false);
    }
}

void DarkWoodBoss::PlayAlsoOnLights(const std::string& name, bool loop) {
    BossKit::Play(AnimationSystem.Get(), 0, name, loop);
    // The lights skeleton gets the same animation in the same call, which keeps the glowing parts
    // in step with the body. It is left alone in the earlier stages.
    if (fsm.CurrentStateID() == StateID::FightState3)
        BossKit::Play(LightsAnimationSystem.Get(), 0, name, loop);
}

bool DarkWoodBoss::PlatformIndexValid(int i, std::initializer_list<int> lengths, const char* what) {
    bool valid = i >= 0;
    // The index has to fit every array the caller will read: 3 with lengths 4 and 3 fails on the
    // second.
    for (int length : lengths) valid = valid && i < length;
    // One flag serves all kinds of attack, so after the first bad index later ones are skipped
    // silently and do not flood the log each frame.
    if (!valid && !_badIndexLogged) {
        engine::Log::Error(Where(*this) + ": platform " + std::to_string(i) +
                           " lies outside its platform arrays; the " + what + " is skipped");
        _badIndexLogged = true;
    }
    return valid;
}

void DarkWoodBoss::HitClosestPlatform(bool vuln) {
    const int i = PlayerCurrentlyOn;
    const engine::Array<std::string>& names =
        vuln ? VulnarableAttackOnPlatformAnimationNames : RegularAttackOnPlatformAnimationNames;
    // Checked before any state changes: IsAttacking set without an animation would have nothing to
    // clear it.
    if (!PlatformIndexValid(i, {PlatformAnimators.Length(), names.Length()}, "strike")) return;
    IsAttacking = true;
    // Remembers the platform aimed at. The animation events and EndAttack use this index, so the
    // blow lands there even if the hero has moved on by then.
    LastIndex = i;
    // Holds the platform still during the strike; EndAttack sets the speed back to 1.
    if (engine::Animator* animator = PlatformAnimators[i].Get()) animator->SetSpeed(0);
    if (vuln) {
        SoundEvent().Invoke("Claw_3", false, 0, 0);
    } else {
        SoundEvent().Invoke("Claw_", true, 1, 2);
    }
    PlayAlsoOnLights(names[i], false);
}

void DarkWoodBoss::SplitClosestPlatform() {
    const int i = PlayerCurrentlyOn;
    // Only the name array is read here. The platform transform is needed later, when the spit
    // event arrives, and is checked there.
    if (!PlatformIndexValid(i, {SplitOnPlatformAnimationNames.Length()}, "spit")) return;
    IsAttacking = true;
    LastIndex = i;
    PlayAlsoOnLights(SplitOnPlatformAnimationNames[i], false);
    SoundEvent().Invoke("Web", false, 0, 0);
}

void DarkWoodBoss::ReleaseSpiders() {
    IsAttacking = true;
    SoundEvent().Invoke("Spiders", false, 0, 0);
    // Bounded by the array as well, so a scene with fewer spiders than SpiderCount is fine.
    const int count = std::min(SpiderCount, Spiders.Length());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* spider = Spiders[i].Get();
        // The spider whose index matches the hero's platform stays hidden: with three spiders and
        // the hero on platform 1, those at 0 and 2 appear. Spiders already out are left as they
        // are.
        if (i != PlayerCurrentlyOn && spider != nullptr && !spider->ActiveSelf())
            spider->SetActive(true);
    }
    // Not just a look: the end of this animation is what EndAttack recognises as the end of the
    // spider attack.
    PlayAlsoOnLights(kIdleBlue, false);
}

void DarkWoodBoss::SetDark() {
    StartSequence("DarknessFade", DarknessFade());
    SoundEvent().Invoke("Darkness", false, 0, 0);
    for (const engine::Handle<engine::GameObject>& h : Spiders) {
        engine::GameObject* spider = h.Get();
        auto* little =
            spider != nullptr ? spider->GetComponent<DarkWoodLittleSpiderOnBoss>() : nullptr;
        // Inactive spiders are marked too, so those released later are already dark.
        if (little != nullptr) little->IsDark = true;
    }
}

engine::Sequence DarkWoodBoss::DarknessFade() {
    // The sequence keeps its own reference, so the material stays alive across the waits.
    std::shared_ptr<engine::Material> material = DarknessMaterial;
    if (!material) engine::Log::Error(Where(*this) + ": it has no darkness material to fade in");
    // Cleared before the overlay is switched on, or the arena could show fully dark for a moment
    // before the fade.
    if (material) material->SetFloat("_Alpha", 0);
    if (engine::GameObject* overlay = DarknessObject.Get()) {
        overlay->SetActive(true);
    } else {
        engine::Log::Error(Where(*this) + ": it has no darkness object; the arena stays lit");
    }
    float t = 0;
    while (t < 1) {
        // The fade takes half a second of game time: a frame of 0.02 seconds adds 0.04, so about
        // 25 frames. The last step can pass 1, for example 1.04, which is why alpha is set to
        // exactly 1 at the end.
        t += 2 * engine::Time::DeltaTime();
        if (material) material->SetFloat("_Alpha", t);
        co_await engine::EndOfFrame();
    }
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        // The skin changes only after the fade is through, not while the arena is still partly
        // lit.
        if (engine::Skeleton* bones = skeleton->GetSkeleton()) bones->SetSkin("black");
    }
    if (material) material->SetFloat("_Alpha", 1);
}

void DarkWoodBoss::HandleAnimationEvent(engine::TrackEntry* /*entry*/,
                                        const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    if (name == AttackHitEventName) {
        // LastIndex is checked again because this array may be shorter than the ones checked when
        // the strike began.
        if (!PlatformIndexValid(LastIndex, {PlatformAdditionals.Length()}, "strike's blow")) return;
        if (PlatformAdditional* platform = PlatformAdditionals[LastIndex].Get()) {
            platform->TakeAttack();
        } else {
            engine::Log::Error(Where(*this) + ": platform " + std::to_string(LastIndex) +
                               " has no link; the strike hurts nobody");
        }
    }
    if (name == VulnarableEventName) {
        // Set before RedBlink starts, as its loop runs only while the flag holds. EndAttack or
        // death clears it.
        Vulnarable = true;
        StartSequence("RedBlink", RedBlink());
        SoundEvent().Invoke("Stuck", false, 0, 0);
    }
    if (name == SpitCreateEventName) {
        if (!PlatformIndexValid(LastIndex, {PlatformTransforms.Length()}, "spit blob")) return;
        engine::Transform* platform = PlatformTransforms[LastIndex].Get();
        FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
        engine::GameObject* source = SpitTemplate.Get();
        if (platform == nullptr || hero == nullptr || source == nullptr) {
            engine::Log::Error(Where(*this) +
                               ": no platform transform, hero or spit template; no blob is made");
            return;
        }
        // A platform that already has a child gets no further blob.
        if (platform->ChildCount() > 0) return;
        engine::GameObject* blob = engine::Instantiate(source, hero->GetTransform(), false);
        if (blob == nullptr) return;
        // The blob hangs under the hero, so the offset is in the hero's local space. It is placed
        // before being switched on, so it does not start at the template's position.
        blob->GetTransform()->SetLocalPosition(SpitOffset);
        blob->SetActive(true);
    }
}

bool DarkWoodBoss::EndAttack(const std::string& name) {
    // Attacks are recognised by parts of their names, so the names set in the scene have to
    // contain "attack" or "spit"; another name would leave IsAttacking set. Plain "idle" does not
    // contain "idle_blue", so a finished idle loop ends nothing.
    if (Contains(name, "attack")) {
        Vulnarable = false;
        if (LastIndex >= 0 && LastIndex < PlatformAnimators.Length()) {
            if (engine::Animator* animator = PlatformAnimators[LastIndex].Get())
                animator->SetSpeed(1);
        }
    } else if (!Contains(name, "spit") && !Contains(name, kIdleBlue)) {
        return false;
    }
    IsAttacking = false;
    Vulnarable = false;
    PlayAlsoOnLights(kIdle, true);
    // Stamped at the end of the attack, so DelayBetweenAttacks is a true pause and does not
    // include the animation's length.
    LastAttackTime = engine::Time::GameTime();
    return true;
}

void DarkWoodBoss::HandleCompleteEvent(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    // Copied because EndAttack puts another animation on the track before the name is used again.
    const std::string name = entry->AnimationName();
    if (EndAttack(name)) return;
    if (Contains(name, kDeath)) {
        if (UIController* hud = UIController::InstanceFor("DarkWoodBoss.Death")) hud->Win();
    }
}

void DarkWoodBoss::HandleInterruptEvent(engine::TrackEntry* entry) {
    // The death animation interrupts the attack in which the boss was hit. Without the hit-point
    // test, EndAttack would then put idle over it.
    if (HitPoints() <= 0 || entry == nullptr || entry->IsEmptyAnimation()) return;
    EndAttack(entry->AnimationName());
}

engine::Sequence DarkWoodBoss::RedBlink() {
    SoundLoopEvent().Invoke("Ready", true);
    auto paint = [this](auto color) {
        engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
        engine::Skeleton* bones = skeleton != nullptr ? skeleton->GetSkeleton() : nullptr;
        if (bones == nullptr) return;
        // The skeleton and slots are looked up on each call, so a skeleton that goes away merely
        // stops the painting.
        for (const std::string& name : _slotsForBlink) {
            if (engine::Slot* slot = bones->FindSlot(name)) slot->SetColor(color(name));
        }
    };
    while (Vulnarable) {
        // The pulse rises from 0 to 1 and back about every 0.79 seconds. At its peak green and
        // blue drop to 0.6 on the body and 0.4 on the other slots, so the body reddens less.
        const float pulse = std::fabs(std::sin(4 * engine::Time::GameTime()));
        paint([&](const std::string& name) {
            if (_whitey) return engine::Color(1, 1, 1, 1);
            const float f = name == "body" ? 0.4f : 0.6f;
            const float gb = 1 - engine::Mathf::Lerp(0, f, pulse);
            return engine::Color(1, gb, gb, 1);
        });
        co_await engine::EndOfFrame();
    }
    SoundLoopEvent().Invoke("Ready", false);
    // Restores white, since the loop may have stopped in the middle of a pulse.
    paint([](const std::string&) { return engine::Color(1, 1, 1, 1); });
}

// ---------------------------------------------------------------------------------------------

DarkWoodBossIdleState::DarkWoodBossIdleState(DarkWoodBoss* boss) : _boss(boss) {
    stateID = StateID::Idle;
}

void DarkWoodBossIdleState::DoBeforeEntering() {
    BossKit::Play(_boss->AnimationSystem.Get(), 0, kIdle, true);
}

namespace {

// The common guard of the fight states: no attack under way, the pause over, the boss alive.
bool ReadyToAttack(const DarkWoodBoss& boss) {
    // The pause has to be exceeded: with a delay of 2 and an attack that ended at 10, the next may
    // start just after 12.
    return !boss.IsAttacking && boss.HitPoints() > 0 &&
           engine::Time::GameTime() - boss.LastAttackTime > boss.DelayBetweenAttacks;
}

}  // namespace

DarkWoodBossFirstFightState::DarkWoodBossFirstFightState(DarkWoodBoss* boss) : _boss(boss) {
    stateID = StateID::FightState1;
}

void DarkWoodBossFirstFightState::DoBeforeEntering() {
    // A stage can change in the middle of an attack, so the new one starts with the flag clear and
    // its own count.
    _boss->IsAttacking = false;
    _attackCount = 0;
}

void DarkWoodBossFirstFightState::Act() {
    if (!ReadyToAttack(*_boss)) return;
    ++_attackCount;
    // Attacks 1 and 2 are regular and 3 uses the vulnerable set, then the pattern repeats with 6
    // and 9.
    _boss->HitClosestPlatform(_attackCount % 3 == 0);
}

DarkWoodBossSecondFightState::DarkWoodBossSecondFightState(DarkWoodBoss* boss, bool third)
    : _boss(boss), _third(third) {
    // One class serves both later stages; the flag selects the ID and, on entering, the darkness
    // and lights.
    stateID = third ? StateID::FightState3 : StateID::FightState2;
}

void DarkWoodBossSecondFightState::DoBeforeEntering() {
    _boss->IsAttacking = false;
    if (_third) _boss->SetDark();
    _attacksCount = 0;
    if (_third) {
        if (engine::GameObject* lights = _boss->LightsOnlyObject.Get()) {
            lights->SetActive(true);
        } else {
            engine::Log::Error("DarkWoodBoss: " + _boss->GetGameObject()->Name() +
                               " has no glowing parts to show in the dark");
        }
    }
}

void DarkWoodBossSecondFightState::Act() {
    if (!ReadyToAttack(*_boss)) return;
    // A cycle of six: regular, regular, spit, regular, spiders, vulnerable. The count moves only
    // when ReadyToAttack passes, and the sixth attack resets it to 0 so that the next is number 1
    // again.
    switch (++_attacksCount) {
        case 3:
            _boss->SplitClosestPlatform();
            break;
        case 5:
            _boss->ReleaseSpiders();
            break;
        case 6:
            _attacksCount = 0;
            _boss->HitClosestPlatform(true);
            break;
        default:
            _boss->HitClosestPlatform(false);
            break;
    }
}

}  // namespace game
