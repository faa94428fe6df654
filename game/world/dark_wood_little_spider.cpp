/*
 * Keeps a drop and a rest animation alternating. Setup waits out the start offset, plays the first
 * drop and subscribes HandleComplete; when a drop completes, that handler starts Delayer, which
 * rests, waits and plays the next drop. Update runs beside this cycle and only reads the path
 * constraint to place the collider, once Setup has set _activated.
 */
#include "game/world/dark_wood_little_spider.hpp"

#include <cmath>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "game/world/hazard_helpers.hpp"

namespace game {

ENGINE_REGISTER(DarkWoodLittleSpider, "Assets.Scripts.AdditionalObjects.DarkWoodLittleSpider",
                engine::kScriptComponentClassName);

void DarkWoodLittleSpider::Reflect(engine::ClassBuilder<DarkWoodLittleSpider>& c) {
    using S = DarkWoodLittleSpider;
    c.Field("DelayNeeded", &S::DelayNeeded)
        .Field("OnStartTimeOffset", &S::OnStartTimeOffset)
        .Field("DelayBetweenCycle", &S::DelayBetweenCycle)
        .Field("IsDark", &S::IsDark)
        .Field("AnimationSystem", &S::AnimationSystem)
        .Field("ColliderTransform", &S::ColliderTransform)
        .Field("TentHolderTransform", &S::TentHolderTransform)
        .Field("TargetTransform", &S::TargetTransform)
        .Field("SoundEvent", &S::SoundEvent)
        .Field("_activated", &S::_activated, engine::Private);
    c.SequenceMethod("Setup", &S::Setup).SequenceMethod("Delayer", &S::Delayer);
}

const char* DarkWoodLittleSpider::DropAnimation() const {
    return IsDark ? "spider_down-up_dark" : "spider_down-up";
}

const char* DarkWoodLittleSpider::RestAnimation() const {
    return IsDark ? "spider_dark" : "spider_light";
}

// Everything plays on track 0, so a new animation takes the place of the current one. Without a
// skeleton or its state the call does nothing.
void DarkWoodLittleSpider::Play(const char* animation, bool loop) {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton != nullptr && skeleton->State() != nullptr)
        skeleton->State()->SetAnimation(0, animation, loop);
}

// Looked up by name on each call; null when the skeleton or the constraint is absent, which Update
// and Setup both test for.
engine::PathConstraint* DarkWoodLittleSpider::Constraint() const {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr || skeleton->GetSkeleton() == nullptr) return nullptr;
    return skeleton->GetSkeleton()->FindPathConstraint(PathConstraintName);
}

void DarkWoodLittleSpider::OnEnable() {
    // Both times are checked before any sequence waits on them. With a bad one Setup is not
    // started, so no drop is played from here; the message appears once even if the object is
    // enabled repeatedly.
    const bool bad = !IsWaitable(OnStartTimeOffset) || !IsWaitable(DelayBetweenCycle);
    if (bad) {
        if (!_inertLogged)
            engine::Log::Error("DarkWoodLittleSpider: " + Name() +
                               " has a negative or invalid timing; it stays where it is");
        _inertLogged = true;
        return;
    }
    StartSequence("Setup", Setup());
}

engine::Sequence DarkWoodLittleSpider::Setup() {
    co_await engine::WaitSeconds(OnStartTimeOffset);
    _activated = true;
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr || skeleton->State() == nullptr) {
        engine::Log::Error("DarkWoodLittleSpider: " + Name() + " has no skeleton; it never drops");
        co_return;
    }
    skeleton->SetTimeScale(1);
    // A missing constraint is no reason to stop: the drop still plays, and Update returns early
    // without moving the collider.
    if (Constraint() == nullptr)
        engine::Log::Error("DarkWoodLittleSpider: the skeleton of " + Name() + " has no \"" +
                           PathConstraintName + "\"; its collider stays where it is");
    skeleton->SetClearStateOnDisable(true);
    Play(DropAnimation(), false);
    // Enabled again, the spider listens once, not twice.
    skeleton->State()->Complete.Remove(this, &DarkWoodLittleSpider::HandleComplete);
    skeleton->State()->Complete.Add(this, &DarkWoodLittleSpider::HandleComplete);
}

void DarkWoodLittleSpider::HandleComplete(engine::TrackEntry* trackEntry) {
    // Both drop names contain "down-up" and neither rest name does, so a completed "spider_light"
    // is ignored. Without this test the looping rest animation could start further Delayers during
    // the pause.
    if (trackEntry == nullptr ||
        trackEntry->AnimationName().find("down-up") == std::string_view::npos)
        return;
    StartSequence("Delayer", Delayer());
}

engine::Sequence DarkWoodLittleSpider::Delayer() {
    Play(RestAnimation(), true);
    // The rest animation runs during this wait. Without DelayNeeded the wait is 0 seconds and the
    // next drop follows almost directly.
    co_await engine::WaitSeconds(DelayNeeded ? DelayBetweenCycle : 0);
    SoundEvent.Invoke("Spider_", true, 1, 2);
    // Played without looping; its completion leads back to HandleComplete, which closes the cycle.
    Play(DropAnimation(), false);
}

void DarkWoodLittleSpider::Update() {
    if (!_activated) return;
    engine::Transform* collider = ColliderTransform.Get();
    engine::Transform* top = TentHolderTransform.Get();
    engine::Transform* bottom = TargetTransform.Get();
    engine::PathConstraint* constraint = Constraint();
    if (collider == nullptr || top == nullptr || bottom == nullptr || constraint == nullptr) return;
    // The constraint's position blends between the two heights: with the top at 10, the bottom at
    // 4 and a position of 0.25, y becomes 8.5. The collider keeps its x, and its z is set to 0.
    collider->SetPosition(
        {collider->Position().x,
         engine::Mathf::Lerp(top->Position().y, bottom->Position().y, constraint->Position()), 0});
}

}  // namespace game
