/*
 * Sets up a rooted shooter and the beam it fires. The crystal's state machine plays the
 * animations, whose events switch the beam object on and off, and the beam component casts from
 * its own physics step. The two meet in AttachedToCrystal, through which the beam reads its length
 * and its side. Animation ends drive the rest: they let the crystal shoot again, take it from a
 * hit back to the fight, or start the final fade.
 */
#include "game/enemies/winter_crystal/winter_crystal.hpp"

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(WinterCrystal, "Assets.Scripts.NPC.WinterCrystal", "Assets.Scripts.NPC.NPC");
ENGINE_REGISTER(WinterCrystalLaser, "Assets.Scripts.NPC.WinterCrystalLaser",
                engine::kScriptComponentClassName);

namespace {

using engine::Vector3;

// The wake transition named here has to be one that the states in MakeFSM map.
constexpr EnemyKitOptions kKit{.damageCooldown = 0.4f,
                               .damageSoundMax = 2,
                               .wakeTransition = Transition::SawPlayer,
                               .enableCollidersOnRestore = true,
                               .hitFlash = false};

constexpr const char* kIdle = "idle";
constexpr const char* kAttack = "attack";
constexpr const char* kHit = "hit";
constexpr const char* kDeath = "death";

}  // namespace

void WinterCrystal::Reflect(engine::ClassBuilder<WinterCrystal>& c) {
    ReflectKit(c);
    c.Field("LaserLength", &WinterCrystal::LaserLength)
        .Field("PauseBetweenShots", &WinterCrystal::PauseBetweenShots)
        .Field("CanShoot", &WinterCrystal::CanShoot)
        .Field("LaserEffectObject", &WinterCrystal::LaserEffectObject)
        .Field("LaserLengthTransform", &WinterCrystal::LaserLengthTransform)
        .Field("MainLaserTransform", &WinterCrystal::MainLaserTransform)
        .Field("RevertTransforms", &WinterCrystal::RevertTransforms);
}

WinterCrystal::WinterCrystal() : EnemyKit(*this, kKit) {}

// Sizes the beam sprite from LaserLength: at 4 units per unit of scale, the default 8 gives a y
// scale of 2. The sprite's x and z scales are overwritten with 1.
void WinterCrystal::KitAwake() {
    EnemyKit::KitAwake();
    if (engine::Transform* length = LaserLengthTransform.Get())
        length->SetLocalScale(Vector3(1, LaserLength * LaserBeam::LengthScale, 1));
}

// Must run once per crystal: the changes are relative to the current values, so a second run would
// undo the flips and shift the beam by another unit.
void WinterCrystal::KitStart() {
    if (GetTransform()->LocalScale().x < 0) {
        // A mirrored crystal turns its parts back and moves its beam to its other side.
        for (const engine::Handle<engine::Transform>& h : RevertTransforms) {
            engine::Transform* t = h.Get();
            if (t == nullptr) continue;
            const Vector3 s = t->LocalScale();
            // Negating x cancels the crystal's own mirroring for an unrotated direct child: -1
            // times -1 is 1 again. Negating y as well turns the part upside down.
            t->SetLocalScale(Vector3(-s.x, -s.y, s.z));
        }
        if (engine::Transform* main = MainLaserTransform.Get()) {
            const Vector3 s = main->LocalScale();
            main->SetLocalScale(Vector3(s.x, -s.y, s.z));
        }
        if (engine::GameObject* laser = LaserEffectObject.Get()) {
            engine::Transform* t = laser->GetTransform();
            t->SetLocalPosition(t->LocalPosition() + Vector3(1, 0, 0));
        }
    }
    EnemyKit::KitStart();
}

// Both states map the same two transitions, so a hit or a sighting has a target whichever of them
// is current.
void WinterCrystal::MakeFSM() {
    auto fight = std::make_shared<WinterCrystalFightState>(
        *this, CanShoot, PauseBetweenShots, RootedFightConfig{kIdle, kAttack, "Attack"});
    fight->AddTransition(Transition::TakingDmg, StateID::Dmg);
    fight->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto damaged =
        std::make_shared<WinterCrystalDamagedState>(*this, RootedDamagedConfig{kHit, kDeath});
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    damaged->AddTransition(Transition::TakingDmg, StateID::Dmg);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(fight);
    fsm->AddState(damaged);
}

// Switches the whole object, so the beam component on it stops casting while hidden. A crystal
// without a beam object is left alone.
void WinterCrystal::ShowLaser(bool shown) {
    if (engine::GameObject* laser = LaserEffectObject.Get()) laser->SetActive(shown);
}

void WinterCrystal::DeathEffect() {
    ReleaseConstraints();
    ReleaseRagdoll(false, false);
}

void WinterCrystal::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == AttackStartEventName) {
        ShowLaser(true);
    } else if (e.Name() == AttackEndEventName) {
        ShowLaser(false);
    } else if (e.Name() == DeathFallEventName) {
        DeathEffect();
    }
}

void WinterCrystal::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kAttack) {
        // Lets the shot timer run again, so the pause counts from the end of the animation.
        CanShoot = true;
    } else if (name == kHit && _hitPoints > 0) {
        PerformTransition(Transition::SawPlayer);
    } else if (name == kDeath) {
        DestroyInTime(DeathFade);
    }
}

// An attack cut short between "laser_on" and "laser_off" does not reach the second event, so the
// beam would stay on without this.
void WinterCrystal::HandleInterruptEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() == kAttack) ShowLaser(false);
}

float WinterCrystalLaser::Length() {
    if (WinterCrystal* crystal = AttachedToCrystal.Get()) return crystal->LaserLength;
    // Length is asked for in every physics step, so the flag keeps a missing crystal from filling
    // the log.
    if (!reported_) {
        reported_ = true;
        engine::Log::Error(Name() + ": has no crystal; the beam has no length");
    }
    return 0;
}

// The mask is resolved once and reused by the physics steps. The collider gets the full length
// here, before a cast has shortened it.
void WinterCrystalLaser::Start() {
    _layerMask = engine::Layers::GetMask({"Map"});
    if (engine::Transform* length = LengthTransform.Get()) _cachedScale = length->LocalScale();
    SetColliderLength(Length());
}

void WinterCrystalLaser::FixedUpdate() {
    // The ray starts at the assigned transform, or at the component's own when none is set.
    engine::Transform* origin = Transform.Get() != nullptr ? Transform.Get() : GetTransform();
    const Vector3 p = origin->Position();
    Vector3 direction = origin->Right();
    WinterCrystal* crystal = AttachedToCrystal.Get();
    // The side comes from the crystal's scale, not the beam's: a right axis of (1, 0) becomes (-1,
    // 0) on a mirrored crystal. Without a crystal the direction stays, but the length is 0.
    if (crystal != nullptr && !(crystal->GetTransform()->LocalScale().x > 0))
        direction = direction * -1.0f;
    Shine({p.x, p.y}, {direction.x, direction.y}, Length(), _layerMask);
}

// A hidden beam gets no further physics step to update its impact effect, so the effect is removed
// here.
void WinterCrystalLaser::OnDisable() {
    RemoveEffect();
}

// Several of these members are inherited, not declared in this class; they are registered here as
// fields of the component. reported_ is left out and starts false.
void WinterCrystalLaser::Reflect(engine::ClassBuilder<WinterCrystalLaser>& c) {
    using L = WinterCrystalLaser;
    c.Field("Transform", &L::Transform)
        .Field("LengthTransform", &L::LengthTransform)
        .Field("EffectTemplate", &L::EffectTemplate)
        .Field("AttachedToCrystal", &L::AttachedToCrystal)
        .Field("BoxCollider2D", &L::BoxCollider2D)
        .Field("_effecTransform", &L::_effecTransform, engine::Private)
        .Field("_xEffectTransforms", &L::_xEffectTransforms)
        .Field("_layerMask", &L::_layerMask, engine::Private)
        .Field("_cachedScale", &L::_cachedScale, engine::Private);
}

}  // namespace game
