/*
 * Takes a platform through shaking, falling, fading and regrowth in timed sequences. Active sets
 * _activated and starts Falling, which starts FadeOut; Inactive starts Reactivate, which waits for
 * _collapseOver before playing the appearing animation. The end of that animation, or Play itself
 * when there is no skeleton, clears _activated and enables the trigger again. The flags keep
 * repeated trigger contacts from starting a second round.
 */
#include "game/world/fractured_platform.hpp"

#include <cmath>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/hazard_helpers.hpp"

namespace game {

ENGINE_REGISTER(FracturedPlatform, "Assets.Scripts.AdditionalObjects.FracturedPlatform",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void FracturedPlatform::Reflect(engine::ClassBuilder<FracturedPlatform>& c) {
    using P = FracturedPlatform;
    c.Field("TimeTillFall", &P::TimeTillFall)
        .Field("TimeTillReactivate", &P::TimeTillReactivate)
        .Field("TriggerCollider2D", &P::TriggerCollider2D)
        .Field("AnimationSystem", &P::AnimationSystem)
        .Field("_activated", &P::_activated, engine::Private)
        .Field("Transform", &P::Transform)
        .Field("_reactivating", &P::_reactivating, engine::Private)
        .Field("_soundEvent", &P::_soundEvent, engine::Private);
    c.SequenceMethod("Falling", &P::Falling)
        .SequenceMethod("Reactivate", &P::Reactivate)
        .SequenceMethod("FadeOut", &P::FadeOut);
}

SoundAdditionalEvent& FracturedPlatform::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

engine::Transform* FracturedPlatform::Platform() const {
    return Transform.Get() != nullptr ? Transform.Get() : GetTransform();
}

bool FracturedPlatform::Inert() {
    const bool bad = !IsWaitable(TimeTillFall) || !IsWaitable(TimeTillReactivate);
    if (bad && !_inertLogged) {
        _inertLogged = true;
        engine::Log::Error("FracturedPlatform: " + Name() +
                           " has a negative or invalid TimeTillFall or TimeTillReactivate; it "
                           "stands still");
    }
    return bad;
}

void FracturedPlatform::Start() {
    // Called for its log message alone, so bad delays are reported at the start and not at the
    // first contact.
    Inert();
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr || skeleton->State() == nullptr) {
        engine::Log::Error("FracturedPlatform: " + Name() +
                           " has no skeleton; it shakes, falls and grows back unseen");
        return;
    }
    // This handler is what clears _activated when there is a skeleton; without it the platform
    // would collapse only once.
    skeleton->State()->Complete.Add(this, &FracturedPlatform::HandleAnimationEnd);
}

void FracturedPlatform::Play(const char* animation, bool loop) {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton != nullptr && skeleton->State() != nullptr) {
        skeleton->State()->SetAnimation(0, animation, loop);
    } else if (std::string_view(animation) == AppearAnimation) {
        // Nothing will complete: the platform is back at once.
        _activated = false;
        if (engine::BoxCollider2D* trigger = TriggerCollider2D.Get()) trigger->SetEnabled(true);
    }
}

void FracturedPlatform::Active() {
    if (_activated || Inert()) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    // Only a hero higher than the platform's position sets it off; contact from below or at equal
    // height is ignored.
    if (!(Platform()->Position().y < hero->GetTransform()->Position().y)) return;
    _activated = true;
    // Cleared here, before the shake, so that a Reactivate started while the platform still shakes
    // already has to wait.
    _collapseOver = false;
    Play(ShakeAnimation, true);
    StartSequence("Falling", Falling());
}

engine::Sequence FracturedPlatform::Falling() {
    co_await engine::WaitSeconds(TimeTillFall);
    // From here the trigger stays off until the platform has grown back.
    if (engine::BoxCollider2D* trigger = TriggerCollider2D.Get()) trigger->SetEnabled(false);
    Play(FallAnimation, false);
    SoundEvent().Invoke("Down_", true, 1, 2);
    StartSequence("FadeOut", FadeOut(FadeTime));
}

engine::Sequence FracturedPlatform::FadeOut(float time) {
    float t = 0;
    bool firstFrame = true;
    while (t < time) {
        co_await engine::EndOfFrame();
        // Alpha is the number of seconds left: with a time of 0.7 and t at 0.2 it is 0.5.
        if (!firstFrame) SetSkeletonAlpha(AnimationSystem.Get(), time - t);
        firstFrame = false;
        t += engine::Time::DeltaTime();
    }
    // Releases a Reactivate that is waiting for the collapse to end.
    _collapseOver = true;
}

void FracturedPlatform::Inactive() {
    // Leaving a platform that was never set off does nothing, and a second exit does not restart
    // the wait.
    if (!_activated || _reactivating || Inert()) return;
    _reactivating = true;
    StartSequence("Reactivate", Reactivate());
}

engine::Sequence FracturedPlatform::Reactivate() {
    co_await engine::WaitSeconds(TimeTillReactivate);
    // A short regrowth time would bring the platform back before it fell or while it fades.
    if (!_collapseOver) co_await engine::WaitUntil([this] { return _collapseOver; });
    // The fade left the skeleton almost transparent, so it is made opaque before it appears.
    SetSkeletonAlpha(AnimationSystem.Get(), 1);
    Play(AppearAnimation, false);
    SoundEvent().Invoke("Up_", true, 1, 2);
    _reactivating = false;
}

void FracturedPlatform::HandleAnimationEnd(engine::TrackEntry* entry) {
    // Other animations report their completion here too, and must not make the platform ready
    // again.
    if (entry == nullptr || entry->AnimationName() != AppearAnimation) return;
    _activated = false;
    if (engine::BoxCollider2D* trigger = TriggerCollider2D.Get()) trigger->SetEnabled(true);
}

}  // namespace game
