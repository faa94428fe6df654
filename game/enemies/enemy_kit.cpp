/*
 * Gives enemies their shared machinery: waking and restoring, running the state machine, taking
 * hits, playing animations and leaving a corpse. A hit travels from RequestDamage through the
 * delayed ApplyDmg to DelayedHit, whose default only performs the TakingDmg transition; the hit
 * points fall when TakeLastDamage is called. Animation events come back through the handlers that
 * KitStart hooks up. EnemyKitOptions selects the variants, and an absent skeleton, camera, hero or
 * sword is logged and its step skipped.
 */
#include "game/enemies/enemy_kit.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/coin_box.hpp"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

}  // namespace

// `reported_` keeps one bit for each kind of missing thing, so a lookup that fails every frame
// writes a single line per enemy. A new Missing value needs a bit of its own, or it would silence
// another.
void EnemyKit::ReportMissing(Missing what, const std::string& line) {
    if ((reported_ & what) != 0) return;
    reported_ |= what;
    engine::Log::Error(host_.Name() + ": " + line);
}

void EnemyKit::KitAwake() {
    IS_ALIVE = true;
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get())
        _renderer = skeleton->GetComponent<engine::MeshRenderer>();
}

void EnemyKit::KitEnable() {
    Transform = host_.GetTransform();
    KitSwitchedOn();
}

void EnemyKit::KitStart() {
    // Comes before the skeleton check, so the parts get their damage even when the enemy cannot
    // animate.
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        if (!options_.damageToParts) break;
        if (NPCDamagePart* part = h.Get()) part->SetDamage(_damage);
    }
    engine::AnimationState* state = AnimationState();
    if (state == nullptr) return;
    // Without a skeleton none of these is hooked up, and anything that waits for the end of an
    // animation gets no call.
    state->Complete.Add([this](engine::TrackEntry* e) { HandleCompleteEvent(e); }, &host_);
    state->Event.Add(
        [this](engine::TrackEntry* e, const engine::SkeletonEvent& ev) { HandleEvent(e, ev); },
        &host_);
    state->Start.Add([this](engine::TrackEntry* e) { HandleStartEvent(e); }, &host_);
    state->Interrupt.Add([this](engine::TrackEntry* e) { HandleInterruptEvent(e); }, &host_);
}

engine::AnimationState* EnemyKit::AnimationState() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr || skeleton->State() == nullptr) {
        ReportMissing(NoSkeleton, "has no skeleton with data; it does not animate");
        return nullptr;
    }
    return skeleton->State();
}

void EnemyKit::PhysicsStep() {
    if (!IsActive) return;
    RunMachine();
}

void EnemyKit::RunMachine() {
    if (!fsm || fsm->CurrentState() == nullptr) return;
    fsm->CurrentState()->Reason();
    // Reason may have changed the state: the new one acts.
    if (FSMState* current = fsm->CurrentState()) current->Act();
}

// The order matters: PerformTransition does nothing until MakeFSM has made a machine, and
// PhysicsStep stays idle until IsActive is set at the end.
void EnemyKit::OcculsionActivation() {
    BuildPath();
    MakeFSM();
    if (options_.wakeTransition != Transition::NullTransition)
        PerformTransition(options_.wakeTransition);
    IsActive = true;
}

// An enemy that died before the checkpoint is removed. For a living one LivingRestore clears
// leftovers first, so the new machine does not start on old flags.
void EnemyKit::CheckpointActivation() {
    if (_hitPoints <= 0 || (options_.restoreRemovesDead && !IS_ALIVE)) {
        engine::Destroy(host_.GetGameObject());
        return;
    }
    LivingRestore();
    BuildPath();
    MakeFSM();
    if (options_.wakeTransition != Transition::NullTransition && options_.wakeTransitionOnRestore)
        PerformTransition(options_.wakeTransition);
    if (options_.enableCollidersOnRestore) EnableOwnColliders();
}

void EnemyKit::PerformTransition(Transition t) {
    if (fsm) fsm->PerformTransition(t);
}

bool EnemyKit::Accepts(Transition t) const {
    return fsm && fsm->CurrentState() != nullptr &&
           fsm->CurrentState()->GetOutputState(t) != StateID::NullStateID;
}

void EnemyKit::RequestDamage(int damage, float delay) {
    if (options_.dropHitsWhenDead && _hitPoints <= 0) return;
    // With a cooldown of 0.3, a hit at 10.0 counts, one at 10.2 is dropped and one at 10.4 counts.
    // A dropped hit does not move _lastDmgTime, so rapid blows cannot prolong the protection.
    if (options_.damageCooldown > 0) {
        const float now = engine::Time::GameTime();
        if (now - _lastDmgTime < options_.damageCooldown) return;
        _lastDmgTime = now;
    }
    // One value, read when the hit lands; a request accepted during the delay replaces it.
    LastDmg = damage;
    host_.StartSequence("ApplyDmg", ApplyDmg(delay));
}

engine::Sequence EnemyKit::ApplyDmg(float delay) {
    co_await engine::WaitSeconds(delay);
    if (options_.hitNeedsActive && !IsActive) co_return;
    // Checked after the wait, because the enemy may have died or changed state since the request.
    // A state without a TakingDmg row ignores the hit.
    if (_hitPoints <= 0 || !Accepts(Transition::TakingDmg)) co_return;
    if (options_.stampLandedHit) lastSwordHitTime = engine::Time::GameTime();
    // An override that returns false ends the hit without the flash.
    if (!DelayedHit()) co_return;
    if (options_.hitFlash) host_.StartSequence("Whitey", Whitey(HitFlashTime));
}

bool EnemyKit::DelayedHit() {
    PerformTransition(Transition::TakingDmg);
    return true;
}

std::shared_ptr<engine::Material> EnemyKit::RendererMaterial() {
    engine::MeshRenderer* renderer = _renderer.Get();
    return renderer != nullptr ? renderer->GetMaterial() : nullptr;
}

// The brightness falls in a straight line: with a time of 1, it is 0.75 after a quarter second.
// The skeleton is looked up at each step, since it may be gone after a wait.
engine::Sequence EnemyKit::Whitey(float time) {
    std::shared_ptr<engine::Material> material = RendererMaterial();
    const auto flash = [&](float c) {
        if (!options_.flashSlots) {
            if (material) material->SetColor("_Black", Color(c, c, c, 1));
            return;
        }
        engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
        engine::Skeleton* bones = skeleton != nullptr ? skeleton->GetSkeleton() : nullptr;
        if (bones == nullptr) return;
        for (engine::Slot& slot : bones->Slots()) slot.SetDarkColor(Color(c, c, c, 1));
    };
    float t = 0;
    while (t < time) {
        flash(1 - t / time);
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
    // The loop leaves with its last brightness still above 0, so the colour has to be set back.
    // For a time of 0 this is the only step, and nothing is divided by zero.
    flash(0);
}

// Changes the hit points as well as answering: with 3 left and LastDmg 2 the first call leaves 1
// and returns false, and a second call kills.
bool EnemyKit::TakeLastDamage() {
    _hitPoints = SubtractHitPoints(_hitPoints, LastDmg);
    return _hitPoints <= 0;
}

void EnemyKit::HitReaction(const char* damageAnimation) {
    HitShake();
    Sound("Damage_", options_.damageSoundMax);
    PlayOnce(damageAnimation);
}

void EnemyKit::HitShake() {
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get()) {
        camera->ShakeOnNpcHit();
    } else {
        ReportMissing(NoCamera, "there is no level camera; hits do not shake it");
    }
}

void EnemyKit::DeathShakeAndDelay() {
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get()) {
        camera->ShakeOnNpcDeath();
    } else {
        ReportMissing(NoCamera, "there is no level camera; hits do not shake it");
    }
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        hero->MicroDelay();
    } else {
        ReportMissing(NoHero, "there is no hero");
    }
}

void EnemyKit::RaiseDied() {
    if (!NPC::OnNPCDiedDelegate.Empty()) NPC::OnNPCDiedDelegate.Raise();
}

void EnemyKit::ReleaseConstraints() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::Skeleton* bones = skeleton != nullptr ? skeleton->GetSkeleton() : nullptr;
    if (bones == nullptr) return;
    bones->ReleaseConstraints();
}

void EnemyKit::StopDamagePartBodies() {
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        NPCDamagePart* part = h.Get();
        if (part == nullptr) continue;
        if (auto* body = part->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(false);
    }
}

void EnemyKit::ReleaseRagdoll(bool dynamic, bool struck) {
    // The hero is looked up only for a struck body, and the sword only through him. A sword that
    // is not null therefore proves the hero is there too, which the loop below relies on.
    FSMCharacterControl* hero = struck ? FSMCharacterControl::Instance.Get() : nullptr;
    SwordController* sword = hero != nullptr ? hero->Sword.Get() : nullptr;
    if (struck && sword == nullptr && PartsToMove.Length() > 0)
        ReportMissing(NoSword, "there is no hero with a sword; the body falls without a blow");
    for (const engine::Handle<engine::Rigidbody2D>& h : PartsToMove) {
        engine::Rigidbody2D* body = h.Get();
        if (body == nullptr) continue;
        if (auto* follower = body->GetComponent<engine::BoneFollower>())
            follower->SetMode(engine::BoneFollowerMode::Override);
        if (dynamic) {
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            if (auto* collider = body->GetComponent<engine::Collider2D>())
                collider->SetIsTrigger(false);
        }
        // An impulse has no effect on a body that is not simulated, so this precedes the blow.
        body->SetSimulated(true);
        body->SetGravityScale(RagdollGravityScale);
        if (sword == nullptr) continue;
        // The hero's scale serves as the direction of the blow: facing left with (-1, 1) and a
        // strength of 5 gives (-5, 5), up and to the left. Applied at the sword's position, it can
        // also spin the part.
        const Vector3 scale = hero->GetTransform()->LocalScale();
        const Vector3 at = sword->GetTransform()->Position();
        const float strength = engine::Random::Range(RagdollImpulseMin, RagdollImpulseMax);
        body->AddForceAtPosition(Vector2(scale.x, scale.y) * strength, Vector2(at.x, at.y),
                                 engine::ForceMode2D::Impulse);
    }
}

// Kinds other than Small and Large leave no coins and get no box.
void EnemyKit::CoinsOnDeath() {
    int coins = 0;
    if (_type == NPCtype::Small) coins = SmallCoins;
    if (_type == NPCtype::Large) coins = LargeCoins;
    if (coins == 0) return;
    CoinBox* box = host_.GetGameObject()->AddComponent<CoinBox>();
    box->CoinsCount = coins;
    box->Initialize(true);
    box->UnlockBox();
}

void EnemyKit::DisableOwnColliders() {
    for (engine::Collider2D* c : host_.GetGameObject()->GetComponents<engine::Collider2D>())
        c->SetEnabled(false);
}

// Nothing records which colliders were off before, so this switches on the whole set.
void EnemyKit::EnableOwnColliders() {
    for (engine::Collider2D* c : host_.GetGameObject()->GetComponents<engine::Collider2D>())
        c->SetEnabled(true);
}

void EnemyKit::DestroyInTime(float time) {
    host_.StartSequence("DeactivationInTime", DeactivationInTime(time));
}

engine::Sequence EnemyKit::DeactivationInTime(float time) {
    std::shared_ptr<engine::Material> material = RendererMaterial();
    float t = 0;
    if (options_.fade == CorpseFade::None) {
        co_await engine::WaitSeconds(time);
        // Skips the fading loop below, leaving the material untouched.
        t = time;
    }
    while (t < time) {
        co_await engine::NextFrame();
        if (options_.fade == CorpseFade::FastLastSecond) {
            // The last second runs four times as fast: with a time of 3 the corpse stays unchanged
            // for 2 s, then fades in about 0.25 s.
            t += engine::Time::DeltaTime() * (time - t > 1 ? 1.0f : 4.0f);
            if (time - t > 1) continue;
        } else {
            t += engine::Time::DeltaTime();
        }
        float alpha = time - t;
        // With a time of 3 the alpha stays at 1 for the first 2 s and follows the time left after
        // that; uncapped, it would start near 3.
        if (options_.fade == CorpseFade::AlphaTimeLeftCapped) alpha = std::min(alpha, 1.0f);
        if (material) material->SetColor("_Color", Color(1, 1, 1, alpha));
    }
    engine::Destroy(host_.GetGameObject());
}

// Track 0 holds one animation, so this cuts off the one playing, which then reaches
// HandleInterruptEvent. The same name given twice starts again from the beginning.
void EnemyKit::PlayOnce(const char* animation) {
    if (engine::AnimationState* state = AnimationState()) state->SetAnimation(0, animation, false);
}

void EnemyKit::PlayLoop(const char* animation) {
    if (engine::AnimationState* state = AnimationState()) state->SetAnimation(0, animation, true);
}

// For callers that ask every frame: PlayLoop alone would hold the loop at its first frame.
void EnemyKit::PlayLoopUnlessCurrent(const char* animation) {
    if (CurrentAnimation() != animation) PlayLoop(animation);
}

void EnemyKit::ClearAnimations() {
    if (engine::AnimationState* state = AnimationState()) state->ClearTracks();
}

// Empty without a skeleton, and unlike AnimationState it logs nothing.
std::string EnemyKit::CurrentAnimation() const {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    return skeleton != nullptr ? skeleton->AnimationName() : std::string();
}

SoundAdditionalEvent& EnemyKit::SoundEvent() {
    _soundEvent.Initialize(host_.GetGameObject());
    return _soundEvent;
}

engine::Transform* EnemyKit::HeroTransform() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) {
        ReportMissing(NoHero, "there is no hero");
        return nullptr;
    }
    return hero->GetTransform();
}

Vector3 EnemyKit::Position() const {
    return host_.GetTransform()->Position();
}

// The facing is the sign of the x scale, so a scale of -1.2 gives -1.
float EnemyKit::Facing() const {
    return engine::Mathf::Sign(host_.GetTransform()->LocalScale().x);
}

}  // namespace game
