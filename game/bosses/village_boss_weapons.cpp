/*
 * Flies the turret's shells, rains corn over the arena, aims the turret bone and handles the
 * sounds and splash clean-up around them. The components do not call one another; the engine's
 * callbacks drive them, and those that have to wait start a named sequence when switched on. The
 * boss steers from outside: its turret state switches the aim constraint's IsActive, and a shell
 * flies to whatever TargetVector holds. Lookups that come back empty end in a logged error or a
 * quiet return.
 */
#include "game/bosses/village_boss_weapons.hpp"

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/damage_object_holder.hpp"

namespace game {

ENGINE_REGISTER(CornShellFollow, "Assets.Scripts.NPC.Bosses.CornShellFollow",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(CornRain, "Assets.Scripts.NPC.Bosses.CornRain", engine::kScriptComponentClassName);
// Registered with the bone constraint as its base, unlike the other classes here, to match what it
// derives from.
ENGINE_REGISTER(WatchConstraint, "Assets.Scripts.NPC.Bosses.WatchConstraint",
                "Engine.BoneConstraint");
ENGINE_REGISTER(VillageBossShellHelper, "Assets.Scripts.NPC.Bosses.VillageBossShellHelper",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(VillageBossSplashHelper, "Assets.Scripts.NPC.Bosses.VillageBossSplashHelper",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(BossStageHelper, "Assets.Scripts.NPC.Bosses.BossStageHelper",
                engine::kScriptComponentClassName);

void CornShellFollow::Reflect(engine::ClassBuilder<CornShellFollow>& c) {
    c.Field("TargetVector", &CornShellFollow::TargetVector);
    c.Field("smoothDampTime", &CornShellFollow::smoothDampTime);
    c.Field("Transform", &CornShellFollow::Transform);
    c.Field("DmgHolder", &CornShellFollow::DmgHolder);
}

void CornRain::Reflect(engine::ClassBuilder<CornRain>& c) {
    c.Field("SubrainsCount", &CornRain::SubrainsCount);
    c.Field("CornTemplates", &CornRain::CornTemplates);
    c.Field("MinPosition", &CornRain::MinPosition);
    c.Field("MaxPosition", &CornRain::MaxPosition);
    c.Field("_count", &CornRain::_count, engine::Private);
}

void WatchConstraint::Reflect(engine::ClassBuilder<WatchConstraint>& c) {
    c.Field("Transform", &WatchConstraint::Transform);
    c.Field("IsActive", &WatchConstraint::IsActive);
    c.Field("_originalBonePos", &WatchConstraint::_originalBonePos, engine::Private);
    c.Field("CanRotate", &WatchConstraint::CanRotate);
}

void VillageBossShellHelper::Reflect(engine::ClassBuilder<VillageBossShellHelper>& c) {
    c.Field("_soundEvent", &VillageBossShellHelper::_soundEvent, engine::Private);
}

void VillageBossSplashHelper::Reflect(engine::ClassBuilder<VillageBossSplashHelper>& c) {
    c.Field("AnimationSystem", &VillageBossSplashHelper::AnimationSystem);
}

void BossStageHelper::Reflect(engine::ClassBuilder<BossStageHelper>& c) {
    c.Field("_soundEvent", &BossStageHelper::_soundEvent, engine::Private);
}

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// The rotation whose forward (z) axis points along `forward` with `up` as near its y axis as
// it can be; identity for a zero direction.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    // Relies on Normalized giving a zero vector for zero input.
    if (f.SqrMagnitude() == 0) return Quaternion::Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // Looking straight along `up` makes the cross product zero, so the right axis is used to get a
    // side direction.
    if (r.SqrMagnitude() == 0) r = Vector3::Cross(Vector3::Right(), f).Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f of the rotation matrix.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // The four branches compute the largest quaternion component first and divide by it, which
    // avoids dividing by a number near zero. Forward along z with y up gives trace 3, s = 4 and w
    // = 1, the identity.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    return q;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void CornShellFollow::Awake() {
    Transform = GetTransform();
}

void CornShellFollow::UpdatePosition() {
    engine::Transform* t = Transform.Get();
    // Once the shell is ending, later updates leave it where it is while its removal runs.
    if (t == nullptr || _ending) return;
    // The step is speed times frame time, so 12 units a second moves 0.24 in a frame of 0.02 s.
    // MoveTowards stops at the target, so a long frame cannot carry the shell past it and miss the
    // arrival check.
    const Vector3 position = engine::Mathf::MoveTowards(t->Position(), TargetVector,
                                                        engine::Time::DeltaTime() * smoothDampTime);
    t->SetPosition(position);
    Quaternion look = LookRotation((TargetVector - position).Normalized(), Vector3::Up());
    // Removes the turn about the vertical axis and keeps the tilt. A shell flying level to the
    // right has (0, 0.707, 0, 0.707) before this and only w after it, so it is not turned.
    look.y = 0;
    t->SetRotation(look);
    if (Vector2::Distance(Vector2(position.x, position.y),
                          Vector2(TargetVector.x, TargetVector.y)) >= ArrivalDistance)
        return;
    // Set before the removal starts, so the destroy sequence is started once even if it takes
    // several frames.
    _ending = true;
    if (DamageObjectHolder* holder = DmgHolder.Get()) {
        holder->StartSequence("CustomDestroy", holder->CustomDestroy());
    } else {
        engine::Log::Error("CornShellFollow: " + Name() + " has no damage holder; it is removed");
        engine::Destroy(GetGameObject());
    }
}

// ---------------------------------------------------------------------------------------------

void CornRain::Start() {
    _count = SubrainsCount;
    // The copies made below take this 0 with them, so their own Start makes no further copies.
    // With SubrainsCount 4 the loop makes 3 copies, 4 spawners with this one; 0 or 1 makes none
    // and this object still drops corn.
    SubrainsCount = 0;
    // All copies are made before any is parented, so none copies another.
    std::vector<engine::GameObject*> copies;
    for (int i = 1; i < _count; ++i) {
        copies.push_back(engine::Instantiate(GetGameObject(), GetTransform()->Position(),
                                             GetTransform()->Rotation()));
    }
    for (engine::GameObject* copy : copies) {
        // As children the copies go inactive together with this object, which ends their drop
        // loops too.
        if (copy != nullptr) copy->GetTransform()->SetParent(GetTransform(), true);
    }
}

void CornRain::OnEnable() {
    // Started here and not in Start, so switching the object on again begins a new shower.
    StartSequence("Spawn", Spawn());
}

engine::Sequence CornRain::Spawn() {
    while (GetGameObject()->ActiveInHierarchy()) {
        // Waiting comes first, so spawners started together soon fall out of step. The mean wait
        // of 0.2 s makes about 5 corns a second for each spawner.
        co_await engine::WaitSeconds(engine::Random::Range(MinWait, MaxWait));
        const int count = CornTemplates.Length();
        // The pick relies on the integer Range leaving out its upper bound. An empty list skips
        // the pick and gives null.
        engine::GameObject* source =
            count > 0 ? CornTemplates[engine::Random::Range(0, count)].Get() : nullptr;
        if (source == nullptr) {
            // One empty entry that happens to be picked also ends this spawner, until the object
            // is switched on again.
            engine::Log::Error("CornRain: " + Name() + " has no corn to drop; it stops");
            co_return;
        }
        // Only x is random: from -10 to 10, a value of 0.25 gives -5. The height comes from
        // MinPosition.y; MaxPosition.y is not read.
        const float x = engine::Mathf::Lerp(MinPosition.x, MaxPosition.x, engine::Random::Value());
        engine::GameObject* corn =
            engine::Instantiate(source, Vector3(x, MinPosition.y, 0), Quaternion::Identity());
        // Going round again is harmless, since the loop starts with a wait and cannot spin.
        if (corn == nullptr) continue;
        corn->GetTransform()->SetRotation(Quaternion::Euler(0, 0, -90));
        // Lets the templates themselves stay switched off in the scene.
        corn->SetActive(true);
    }
}

// ---------------------------------------------------------------------------------------------

void WatchConstraint::Start() {
    Transform = GetTransform();
    const Vector3 at = GetTransform()->Position();
    // A world position, so the resting point stays where it was at the start and does not travel
    // with the boss.
    _originalBonePos = Vector2(at.x, at.y);
}

void WatchConstraint::DoUpdate() {
    if (IsInsideEditor()) return;
    engine::Transform* t = Transform.Get();
    if (t == nullptr) return;
    if (!IsActive) {
        // Written again on each update while inactive, so anything else that moves the bone
        // meanwhile is overwritten. The ram disables the constraint for that reason.
        t->SetPosition(Vector3(_originalBonePos.x, _originalBonePos.y, 0));
        return;
    }
    // Active but not allowed to rotate: the bone stays where it last was. The same happens below
    // when there is no hero.
    if (!CanRotate) return;
    if (const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
        t->SetPosition(hero->GetTransform()->Position());
}

// ---------------------------------------------------------------------------------------------

SoundAdditionalEvent& VillageBossShellHelper::SoundEvent() {
    // Hands over the owning object on each access, so callers need no separate set-up before
    // Invoke.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void VillageBossShellHelper::OnEnable() {
    StartSequence("Boom", Boom());
}

engine::Sequence VillageBossShellHelper::Boom() {
    // Lets the rest of the frame's work finish before the sound is requested.
    co_await engine::EndOfFrame();
    SoundEvent().Invoke("Boom_", true, 1, 2);
}

void VillageBossSplashHelper::Start() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error("VillageBossSplashHelper: " + Name() + " has no splash skeleton");
        return;
    }
    // Subscribed once in Start, so the handler serves each later splash on this skeleton without
    // being added again.
    state->Complete.Add(this, &VillageBossSplashHelper::OnComplete);
}

void VillageBossSplashHelper::OnComplete(engine::TrackEntry* /*entry*/) {
    // Track 0 is cleared whichever entry completed, blending out over MixOut. The skeleton is
    // looked up again because its handle may have become empty since Start.
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get())
        if (engine::AnimationState* state = skeleton->State()) state->SetEmptyAnimation(0, MixOut);
}

SoundAdditionalEvent& BossStageHelper::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void BossStageHelper::OnEnable() {
    StartSequence("Stage", Stage());
}

engine::Sequence BossStageHelper::Stage() {
    // The same one-frame delay as the shell's boom, counted from the moment the object is switched
    // on.
    co_await engine::EndOfFrame();
    SoundEvent().Invoke("Stage", false, 0, 0);
}

}  // namespace game
