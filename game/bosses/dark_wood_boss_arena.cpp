/*
 * Runs the arena around the spider boss: the hero entering the fight zone's trigger sends the
 * platforms flying, switches on the arena's objects and music, and starts several timed sequences,
 * one of which activates the boss. During the fight, platforms write their index into the boss's
 * PlayerCurrentlyOn and turn a strike into damage if the hero is touching them. Small spiders run
 * their own cycle of drop, idle and retreat, starting over whenever their object is enabled. A
 * scrolling two-part wall and a target that follows the hero work on their own. Handles are
 * resolved at the point of use, and a missing object is skipped or logged rather than
 * dereferenced.
 */
#include "game/bosses/dark_wood_boss_arena.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

// The string is given separately from the C++ class, so renaming the class does not change the
// name it is registered under.
ENGINE_REGISTER(DarkWoodBossFightMapParallax,
                "Assets.Scripts.NPC.Bosses.DarkWoodBossFightMapParallax",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(PlatformToPosition, "Assets.Scripts.NPC.Bosses.PlatformToPosition",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(DarkWoodBossSpitTarget, "Assets.Scripts.NPC.Bosses.DarkWoodBossSpitTarget",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(DarkWoodLittleSpiderOnBoss, "Assets.Scripts.NPC.Bosses.DarkWoodLittleSpiderOnBoss",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(DarkWoodLittleSpiderOnBossCollider,
                "Assets.Scripts.NPC.Bosses.DarkWoodLittleSpiderOnBossCollider",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(DarkWoodBossFightZone, "Assets.Scripts.NPC.Bosses.DarkWoodBossFightZone",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(PlatformAdditional, "Assets.Scripts.NPC.Bosses.PlatformAdditional",
                engine::kScriptComponentClassName);

void DarkWoodBossFightMapParallax::Reflect(engine::ClassBuilder<DarkWoodBossFightMapParallax>& c) {
    using P = DarkWoodBossFightMapParallax;
    c.Field("WallMoveSpeed", &P::WallMoveSpeed);
    c.Field("WallPart1", &P::WallPart1);
    c.Field("WallPart2", &P::WallPart2);
    c.Field("_initialWallPart1Position", &P::_initialWallPart1Position, engine::Private);
    c.Field("_initialWallPart2Position", &P::_initialWallPart2Position, engine::Private);
    c.Field("Levitators", &P::Levitators);
    c.Field("_wallFirstUp", &P::_wallFirstUp, engine::Private);
}

void PlatformToPosition::Reflect(engine::ClassBuilder<PlatformToPosition>& c) {
    c.Field("Transform", &PlatformToPosition::Transform);
    c.Field("FlyTo", &PlatformToPosition::FlyTo);
    c.Method("MoveTo", &PlatformToPosition::MoveTo);
}

void DarkWoodBossSpitTarget::Reflect(engine::ClassBuilder<DarkWoodBossSpitTarget>& c) {
    c.Field("_transform", &DarkWoodBossSpitTarget::_transform, engine::Private);
}

// The _listening flag is left out of this list; it only records whether this instance has
// subscribed to its skeleton's Complete event.
void DarkWoodLittleSpiderOnBoss::Reflect(engine::ClassBuilder<DarkWoodLittleSpiderOnBoss>& c) {
    using S = DarkWoodLittleSpiderOnBoss;
    c.Field("OnStartTimeOffset", &S::OnStartTimeOffset);
    c.Field("IsDark", &S::IsDark);
    c.Field("AnimationSystem", &S::AnimationSystem);
    c.Field("ColliderTransform", &S::ColliderTransform);
    c.Field("TentHolderTransform", &S::TentHolderTransform);
    c.Field("TargetTransform", &S::TargetTransform);
    c.Field("_activated", &S::_activated, engine::Private);
    c.Field("_currentlyIdle", &S::_currentlyIdle, engine::Private);
    c.Field("Collider", &S::Collider);
}

void DarkWoodLittleSpiderOnBossCollider::Reflect(
    engine::ClassBuilder<DarkWoodLittleSpiderOnBossCollider>& c) {
    c.Field("DarkWoodLittleSpiderOnBoss",
            &DarkWoodLittleSpiderOnBossCollider::DarkWoodLittleSpiderOnBoss);
}

void DarkWoodBossFightZone::Reflect(engine::ClassBuilder<DarkWoodBossFightZone>& c) {
    using Z = DarkWoodBossFightZone;
    c.Field("Animator", &Z::Animator);
    c.Field("AnimationToPlay", &Z::AnimationToPlay);
    c.Field("Boss", &Z::Boss);
    c.Field("PlatformToPositions", &Z::PlatformToPositions);
    c.Field("ComponentsToEnable", &Z::ComponentsToEnable);
    c.Field("ObjectsToActivate", &Z::ObjectsToActivate);
    c.Field("Transform", &Z::Transform);
    c.Field("_isActivated", &Z::_isActivated, engine::Private);
}

void PlatformAdditional::Reflect(engine::ClassBuilder<PlatformAdditional>& c) {
    c.Field("Index", &PlatformAdditional::Index);
    c.Field("Boss", &PlatformAdditional::Boss);
    c.Field("Collider", &PlatformAdditional::Collider);
    c.Method("TakeAttack", &PlatformAdditional::TakeAttack);
}

namespace {

using engine::Vector3;

// The sword is recognised by its object's exact name, not by a tag, so renaming that object would
// leave the small spiders impossible to hit.
constexpr const char* kSwordName = "SwordColliders";

// Accepts either of two tags, so a collider on an object tagged "GameController" counts as the
// hero too. The fight zone's trigger is stricter and tests for "Player" alone.
bool IsHero(const engine::Collider2D* other) {
    if (other == nullptr) return false;
    const engine::GameObject* o = other->GetGameObject();
    return o->CompareTag("Player") || o->CompareTag("GameController");
}

bool IsSword(const engine::Collider2D* other) {
    return other != nullptr && other->GetGameObject()->Name() == kSwordName;
}

}  // namespace

// --- backdrop ---------------------------------------------------------------------------------

void DarkWoodBossFightMapParallax::Start() {
    // The two starting places become the ends of the scroll loop: WallPart1's is the height at
    // which a part has finished its climb, WallPart2's is where a part re-enters from below.
    if (engine::Transform* part = WallPart1.Get())
        _initialWallPart1Position = part->LocalPosition();
    if (engine::Transform* part = WallPart2.Get())
        _initialWallPart2Position = part->LocalPosition();
    for (const engine::Handle<engine::Animator>& h : Levitators) {
        // A random start between 0 and 1 puts the levitators out of step, so they don't bob in
        // unison.
        if (engine::Animator* animator = h.Get())
            animator->Play(LevitationState, 0, engine::Random::Range(0.0f, 1.0f));
    }
}

void DarkWoodBossFightMapParallax::Update() {
    engine::Transform* upper = WallPart1.Get();
    engine::Transform* lower = WallPart2.Get();
    if (upper == nullptr || lower == nullptr) {
        // Update runs every frame, so the flag keeps a missing part from flooding the log with the
        // same error.
        if (!_noWallLogged)
            engine::Log::Error("DarkWoodBossFightMapParallax: " + Name() +
                               " lacks a wall part; the wall stands still");
        _noWallLogged = true;
        return;
    }
    const float s = WallMoveSpeed * engine::Time::DeltaTime();
    const Vector3 rise(0, s, 0);
    upper->SetLocalPosition(upper->LocalPosition() + rise);
    lower->SetLocalPosition(lower->LocalPosition() + rise);
    // _wallFirstUp is true while WallPart1 leads; "upper" and "lower" name the parts by their
    // starting places, not by where they are now. With starting heights 10 and 0, WallPart2
    // reaching 10 sends WallPart1 back to 0 plus this frame's rise and clears the flag. WallPart1
    // reaching 10 later sends WallPart2 down in the same way and sets it again.
    if (_wallFirstUp) {
        if (lower->LocalPosition().y < _initialWallPart1Position.y) return;
        upper->SetLocalPosition(_initialWallPart2Position + rise);
        _wallFirstUp = false;
    }
    // This is also reached straight after the swap above. WallPart1 is then at the bottom, so the
    // test fails as long as the two starting heights lie further apart than one frame's rise.
    if (upper->LocalPosition().y >= _initialWallPart1Position.y) {
        lower->SetLocalPosition(_initialWallPart2Position + rise);
        _wallFirstUp = true;
    }
}

// --- platform flight --------------------------------------------------------------------------

void PlatformToPosition::MoveTo() {
    StartSequence("MovementToPoint", MovementToPoint(FlyTo, FlightTime));
}

// Moves the transform from where it is now to moveTo over t seconds, one step per frame. If t is
// zero or negative the loop is skipped, so there is no division by t and the platform jumps
// straight to its goal.
engine::Sequence PlatformToPosition::MovementToPoint(Vector3 moveTo, float t) {
    engine::Transform* own = Transform.Get();
    if (own == nullptr) {
        engine::Log::Error("PlatformToPosition: " + Name() + " has no transform to fly");
        co_return;
    }
    const Vector3 start = own->Position();
    // A flight along one axis uses plain interpolation. The comparison is exact, so even a tiny
    // difference in both x and y selects the curved path.
    const bool straight = start.x == moveTo.x || start.y == moveTo.y;
    float timer = 0;
    while (timer < t) {
        const float k = timer / t;
        if (straight) {
            own->SetPosition(engine::Mathf::Lerp(start, moveTo, k));
        } else {
            // Averaging a sine ease-out with linear progress makes y run ahead of x, which bends
            // the path. Halfway, at k = 0.5, x has covered 50% of its way and y about 60%: (0.707
            // + 0.5) / 2 = 0.604.
            const float eased = (std::sin(k * std::numbers::pi_v<float> / 2) + k) / 2;
            own->SetPosition(Vector3(engine::Mathf::Lerp(start.x, moveTo.x, k),
                                     engine::Mathf::Lerp(start.y, moveTo.y, eased), 0));
        }
        timer += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
        // The transform may have been destroyed while the sequence was suspended, so the pointer
        // from before the wait can't be reused.
        if ((own = Transform.Get()) == nullptr) co_return;
    }
    // The last step inside the loop has k below 1, so this lands the platform exactly on its goal.
    // It also restores the goal's z, which the curved path holds at 0 during the flight.
    own->SetPosition(moveTo);
}

// --- spit target ------------------------------------------------------------------------------

void DarkWoodBossSpitTarget::Start() {
    _transform = GetTransform();
}

void DarkWoodBossSpitTarget::Update() {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero != nullptr && _transform) _transform->SetPosition(hero->GetTransform()->Position());
}

// --- small spider -----------------------------------------------------------------------------

SoundAdditionalEvent& DarkWoodLittleSpiderOnBoss::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

// Runs again on every reactivation, which is what makes the spider reusable: it starts a new drop
// and turns back on the collider that OnCollider switched off.
void DarkWoodLittleSpiderOnBoss::OnEnable() {
    StartSequence("Drop", Drop());
    if (engine::Collider2D* collider = Collider.Get()) collider->SetEnabled(true);
}

// Returns null if the skeleton component, its bones or the named constraint is missing, so callers
// have one result to test.
engine::PathConstraint* DarkWoodLittleSpiderOnBoss::Constraint() const {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::Skeleton* bones = skeleton != nullptr ? skeleton->GetSkeleton() : nullptr;
    return bones != nullptr ? bones->FindPathConstraint(PathConstraintName) : nullptr;
}

// Takes the light animation's name and adds the suffix for a dark spider: "spider_down-idle"
// becomes "spider_down-idle_dark". Callers therefore pass the light name, while HandleComplete has
// to recognise both forms.
void DarkWoodLittleSpiderOnBoss::Play(const std::string& light, bool loop) {
    BossKit::Play(AnimationSystem.Get(), 0, IsDark ? light + "_dark" : light, loop);
}

engine::Sequence DarkWoodLittleSpiderOnBoss::Drop() {
    co_await engine::WaitSeconds(OnStartTimeOffset);
    _activated = true;
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr || skeleton->State() == nullptr) {
        engine::Log::Error("DarkWoodLittleSpiderOnBoss: " + Name() +
                           " has no skeleton; it never drops");
        co_return;
    }
    skeleton->SetTimeScale(1);
    // A missing constraint does not stop the drop: the animation still plays, but Update has
    // nothing to place the hit area by.
    if (Constraint() == nullptr)
        engine::Log::Error("DarkWoodLittleSpiderOnBoss: the skeleton of " + Name() + " has no \"" +
                           PathConstraintName + "\"; its hit area stays where it is");
    skeleton->SetClearStateOnDisable(true);
    Play("spider_down", false);
    // One handler for every drop: the skeleton outlives the spider's switching off.
    if (!_listening)
        skeleton->State()->Complete.Add(this, &DarkWoodLittleSpiderOnBoss::HandleComplete);
    _listening = true;
}

void DarkWoodLittleSpiderOnBoss::Update() {
    if (!_activated) return;
    engine::Transform* collider = ColliderTransform.Get();
    engine::Transform* top = TentHolderTransform.Get();
    engine::Transform* bottom = TargetTransform.Get();
    engine::PathConstraint* constraint = Constraint();
    if (collider == nullptr || top == nullptr || bottom == nullptr || constraint == nullptr) return;
    // The hit area follows the animated body by turning the constraint's position into a height
    // between the two anchors. With the top at 6, the bottom at 2 and a position of 0.75, y
    // becomes 3. The collider's x is kept and its z is set to 0.
    collider->SetPosition(
        {collider->Position().x,
         engine::Mathf::Lerp(top->Position().y, bottom->Position().y, constraint->Position()), 0});
}

// Moves the spider on when an animation ends: a finished drop leads to the looping idle and opens
// it to sword hits, and a finished retreat switches the object off, so that enabling it later
// starts a new drop. The idle's own completions match neither branch and change nothing.
void DarkWoodLittleSpiderOnBoss::HandleComplete(engine::TrackEntry* entry) {
    if (entry == nullptr || entry->IsEmptyAnimation()) return;
    const std::string& name = entry->AnimationName();
    if (name == "spider_down_dark" || name == "spider_down") {
        _currentlyIdle = true;
        Play("spider_down-idle", true);
    } else if (name == "spider_up_dark" || name == "spider_up") {
        GetGameObject()->SetActive(false);
    }
}

void DarkWoodLittleSpiderOnBoss::OnCollider(engine::Collider2D* other) {
    if (!_currentlyIdle || !IsSword(other)) return;
    // Cleared before anything else, so further sword contacts are ignored during the retreat,
    // until another drop has completed.
    _currentlyIdle = false;
    SoundEvent().Invoke("Death_", true, 1, 2);
    Play("spider_up", false);
    if (engine::Collider2D* collider = Collider.Get()) collider->SetEnabled(false);
}

void DarkWoodLittleSpiderOnBossCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    // The field has the same name as the spider's class and hides it in this scope, so the type
    // needs the game:: prefix.
    if (game::DarkWoodLittleSpiderOnBoss* spider = DarkWoodLittleSpiderOnBoss.Get())
        spider->OnCollider(other);
}

// --- arena trigger ----------------------------------------------------------------------------

SoundAdditionalEvent& DarkWoodBossFightZone::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

// Before the fight starts, widens the camera's view as the hero nears the zone's centre; once
// _isActivated is set it leaves the camera size alone.
void DarkWoodBossFightZone::Update() {
    if (_isActivated) return;
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    const engine::Transform* centre = Transform.Get();
    if (hero == nullptr || centre == nullptr) return;
    const Vector3 a = hero->GetTransform()->Position();
    const Vector3 b = centre->Position();
    const float d = engine::Vector2::Distance({a.x, a.y}, {b.x, b.y});
    // Besides limiting the range, this keeps the division below valid: with a ZoomDistance of
    // zero, any distance returns here.
    if (d >= ZoomDistance) return;
    CameraFollowSquare* follow = CameraFollowSquare::Instance.Get();
    engine::Camera* camera = follow != nullptr ? follow->Camera.Get() : nullptr;
    if (camera == nullptr) {
        if (!_noCameraLogged)
            engine::Log::Error("DarkWoodBossFightZone: " + Name() +
                               " finds no level camera; it does not zoom");
        _noCameraLogged = true;
        return;
    }
    // The extra size grows linearly from none at the edge to the full ZoomExtraSize at the centre.
    // At a quarter of ZoomDistance from the centre, 1 - 0.25 gives 75% of it.
    camera->SetOrthographicSize(ZoomBaseSize +
                                engine::Mathf::Lerp(0, ZoomExtraSize, 1 - d / ZoomDistance));
}

void DarkWoodBossFightZone::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_isActivated || other == nullptr || !other->GetGameObject()->CompareTag("Player")) return;
    // Set first, so the arena opens once even if another of the hero's colliders enters; it also
    // ends the approach zoom in Update.
    _isActivated = true;
    const std::string who = "DarkWoodBossFightZone: " + Name();
    engine::Animator* animator = Animator.Get();
    BossKit::HangCameraUnder(animator, who);
    SoundEvent().Invoke("In", false, 0, 0);
    for (const engine::Handle<PlatformToPosition>& h : PlatformToPositions) {
        if (PlatformToPosition* platform = h.Get()) platform->MoveTo();
    }
    for (const engine::Handle<engine::GameObject>& h : ObjectsToActivate) {
        if (engine::GameObject* o = h.Get()) o->SetActive(true);
    }
    if (animator != nullptr) animator->SetEnabled(true);
    BossKit::StartBossMusic(who);
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) engine::Destroy(trigger);
    // These five sequences start together and their delays all count from the moment of entry, not
    // from one another. Changing one delay can therefore change the order in which the steps
    // happen.
    StartSequence("AfterFrame", AfterFrame());
    StartSequence("EnableLater", EnableLater());
    StartSequence("Shake", Shake());
    StartSequence("StopAnimator", StopAnimator());
    StartSequence("ActivateBoss", ActivateBoss());
}

engine::Sequence DarkWoodBossFightZone::AfterFrame() {
    co_await engine::EndOfFrame();
    // Cancels the hero's vertical speed, so a jump or fall into the trigger does not carry on into
    // the opening.
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) hero->Velocity.y = 0;
    if (DarkWoodBoss* boss = Boss.Get()) {
        BossKit::ShowBar(*boss, "DarkWoodBossFightZone");
    } else {
        engine::Log::Error("DarkWoodBossFightZone: " + Name() +
                           " has no boss; the arena has no fight");
    }
    if (engine::Animator* animator = Animator.Get()) animator->Play(AnimationToPlay);
}

engine::Sequence DarkWoodBossFightZone::EnableLater() {
    co_await engine::WaitSeconds(EnableDelay);
    for (const engine::Handle<engine::Component>& h : ComponentsToEnable) {
        if (engine::Component* component = h.Get()) component->SetEnabled(true);
    }
}

engine::Sequence DarkWoodBossFightZone::Shake() {
    co_await engine::WaitSeconds(0);
    if (CameraFollowSquare* follow = CameraFollowSquare::Instance.Get())
        follow->ShakeCamera(1.5f, 2, false, 0, true);
}

engine::Sequence DarkWoodBossFightZone::StopAnimator() {
    co_await engine::WaitSeconds(AnimatorStopDelay);
    // The animator goes off before the boss's height is written, so an animation that moves the
    // boss can't overwrite it. Only the local y is replaced; x and z stay as they were.
    if (engine::Animator* animator = Animator.Get()) animator->SetEnabled(false);
    if (DarkWoodBoss* boss = Boss.Get()) {
        engine::Transform* t = boss->Transform ? boss->Transform.Get() : boss->GetTransform();
        const Vector3 local = t->LocalPosition();
        t->SetLocalPosition({local.x, BossHeight, local.z});
    }
}

engine::Sequence DarkWoodBossFightZone::ActivateBoss() {
    co_await engine::WaitSeconds(ActivationDelay);
    if (DarkWoodBoss* boss = Boss.Get()) boss->Activate();
}

// --- platform link ----------------------------------------------------------------------------

void PlatformAdditional::Report(engine::Collider2D* other) {
    if (!IsHero(other)) return;
    if (DarkWoodBoss* boss = Boss.Get()) boss->PlayerCurrentlyOn = Index;
}

void PlatformAdditional::OnTriggerEnter2D(engine::Collider2D* other) {
    Report(other);
}

// Repeats the report during contact. If he touches two platforms at once the latest report wins,
// and the one he stays on corrects the index after he leaves the other.
void PlatformAdditional::OnTriggerStay2D(engine::Collider2D* other) {
    Report(other);
}

// Applies a strike by looking at what touches the platform's collider at this moment, so a hero
// who has already jumped clear is not hurt. At most ContactCapacity contacts are examined.
void PlatformAdditional::TakeAttack() {
    engine::Collider2D* collider = Collider.Get();
    if (collider == nullptr) {
        engine::Log::Error("PlatformAdditional: " + Name() + " has no collider; the strike misses");
        return;
    }
    std::array<engine::Collider2D*, ContactCapacity> contacts{};
    const int count = collider->GetContacts(contacts);
    for (int i = 0; i < count; ++i) {
        if (!IsHero(contacts[static_cast<std::size_t>(i)])) continue;
        if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
            hero->ApplyDamage(1, false);
        // Stops at the first hero collider, so a hero touching the platform with several colliders
        // takes 1 damage per strike, not 1 for each of them.
        return;
    }
}

}  // namespace game
