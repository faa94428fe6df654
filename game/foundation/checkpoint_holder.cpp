/*
 * Plays the skeletal animations of a checkpoint marker, choosing them by the current chapter.
 * Start launches a sequence that, in chapter 4 only, loops the smoke and listens for ended
 * animations; AnimateInitiation later starts the activation itself. In chapters 4 and 5 the
 * _activated flag links the two stages: it is raised with the activation, and the event handler
 * that switches to the follow-up loop lowers it. Chapter 2 goes straight to a looping animation
 * and needs no flag.
 */
#include "game/foundation/checkpoint_holder.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(CheckpointHolder, "Assets.Scripts.CheckpointHolder",
                engine::kScriptComponentClassName);

void CheckpointHolder::Reflect(engine::ClassBuilder<CheckpointHolder>& c) {
    c.Field("AnimationSystem", &CheckpointHolder::AnimationSystem);
    c.Field("_activated", &CheckpointHolder::_activated, engine::Private);
    c.Method("AnimateInitiation", &CheckpointHolder::AnimateInitiation);
}

namespace {
// Playback rate of the smoke: at 4, a two-second animation passes in half a second.
constexpr float kSmokeTimeScale = 4;
}  // namespace

int CheckpointHolder::CurrentChapter(const char* step) {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error(std::string("CheckpointHolder.") + step +
                           ": there is no game manager; no chapter animation is played");
        // -1 equals no chapter number the callers test for, so they leave through their ordinary
        // chapter check and need no separate error path.
        return -1;
    }
    return manager->CurrentChapter;
}

engine::AnimationState* CheckpointHolder::State(const char* step) {
    engine::SkeletonAnimation* animation = AnimationSystem.Get();
    engine::AnimationState* state = animation != nullptr ? animation->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error(std::string("CheckpointHolder.") + step + ": " + Name() +
                           " has no skeletal animation");
    }
    return state;
}

void CheckpointHolder::Start() {
    StartSequence("StartAnimation", StartAnimation());
}

engine::Sequence CheckpointHolder::StartAnimation() {
    // The chapter and the skeleton are looked up only at the end of the frame, not within Start.
    co_await engine::EndOfFrame();
    if (CurrentChapter("Start") != 4) co_return;
    engine::AnimationState* state = State("Start");
    if (state == nullptr) co_return;
    // Smoke has track 1 to itself, so it keeps looping while track 0 changes between the marker's
    // own animations.
    if (engine::TrackEntry* smoke = state->SetAnimation(1, "Smoke", true))
        smoke->SetTimeScale(kSmokeTimeScale);
    // The handler is attached to the whole state, not to one entry, so it also hears of animations
    // that have nothing to do with an activation. The _activated test filters those out, and
    // clearing the flag lets the idle loop start once per activation.
    state->End.Add(
        [this](engine::TrackEntry*) {
            if (!_activated) return;
            if (engine::AnimationState* s = State("End"))
                s->SetAnimation(0, "03 - active_idle", true);
            _activated = false;
        },
        this);
}

void CheckpointHolder::AnimateInitiation() {
    int chapter = CurrentChapter("AnimateInitiation");
    // Tested before State is called, so a chapter without an activation does not log a missing
    // skeleton. A new chapter needs both a place in this test and a case in the switch.
    if (chapter != 2 && chapter != 4 && chapter != 5) return;
    engine::AnimationState* state = State("AnimateInitiation");
    if (state == nullptr) return;
    switch (chapter) {
        case 2:
            state->SetAnimation(0, "01-active", true);
            break;
        case 4:
            _activated = true;
            state->SetAnimation(0, "02 - activation", false);
            break;
        case 5: {
            _activated = true;
            if (engine::TrackEntry* activation = state->SetAnimation(0, "01 - activation", false)) {
                // Chapter 5 listens to the one entry it has just started, since StartAnimation
                // subscribes to the state in chapter 4 only. A new press makes a new entry, which
                // needs its own handler.
                activation->Complete.Add(
                    [this](engine::TrackEntry*) {
                        if (!_activated) return;
                        if (engine::AnimationState* s = State("Complete"))
                            s->SetAnimation(0, "02 - activated_loop", true);
                        _activated = false;
                    },
                    this);
            }
            // The one-shot puff gets track 2, so it plays over the looping smoke on track 1
            // without replacing it.
            state->SetAnimation(2, "Smoke_activation", false);
            if (engine::TrackEntry* smoke = state->SetAnimation(1, "Smoke", true))
                smoke->SetTimeScale(kSmokeTimeScale);
            break;
        }
        default:
            break;
    }
}

}  // namespace game
