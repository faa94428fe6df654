#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/skeleton/skeletal_animation.hpp"

namespace engine {

class AnimationState;

// One animation playing (or queued) on a track of an animation state. Owned by the state; a
// pointer stays valid while the entry is current, queued or mixing out, and during its callbacks.
//
// Callbacks (also on the state, which raises its own after the entry's): Start when it becomes
// current; Interrupt when another entry replaces it on its track; Complete at the end of each
// loop (once for a non-looping entry); End right after a non-looping entry's complete and when
// its track is cleared (never on replacement); Event for each named event that playback passes.
class TrackEntry {
  public:
    int TrackIndex() const { return track_; }
    const SkeletalAnimation* Animation() const { return animation_; }
    const std::string& AnimationName() const { return animation_->name; }
    bool IsEmptyAnimation() const { return empty_; }

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Weight of this entry over the tracks below (track 0: over the setup pose), 0..1.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    // While this entry's weight (alpha x mix) is below the threshold its attachment keys are not
    // applied; while it mixes out, they are applied as long as the mix is below it.
    float AttachmentThreshold() const { return attachmentThreshold_; }
    void SetAttachmentThreshold(float t) { attachmentThreshold_ = t; }
    // Seconds of cross-fade from the entry it replaced; set before the next update.
    float MixDuration() const { return mixDuration_; }
    void SetMixDuration(float seconds) { mixDuration_ = seconds; }
    float MixTime() const { return mixTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Seconds before it starts playing (queued entries).
    float Delay() const { return delay_; }
    void SetDelay(float seconds) { delay_ = seconds; }
    // Seconds played (unwrapped for loops).
    float TrackTime() const { return trackTime_; }
    void SetTrackTime(float seconds) { trackTime_ = seconds; }
    // The time within the animation, 0..duration.
    float AnimationTime() const;
    // A non-looping entry has played to its end (it stays current on its last pose).
    bool IsComplete() const { return completed_; }

    TrackEntry* Next() const { return next_.get(); }
    TrackEntry* MixingFrom() const { return mixingFrom_.get(); }

    engine::Event<TrackEntry*> Start, Interrupt, End, Complete;
    engine::Event<TrackEntry*, const SkeletonEvent&> Event;

  private:
    friend class AnimationState;
    float MixRatio() const {
        return mixDuration_ > 0 ? std::min(1.0f, mixTime_ / mixDuration_) : 1.0f;
    }

    int track_ = 0;
    const SkeletalAnimation* animation_ = nullptr;
    bool empty_ = false;
    bool loop_ = false;
    float alpha_ = 1;
    float attachmentThreshold_ = 0;
    float mixDuration_ = 0;
    float mixTime_ = 0;
    float timeScale_ = 1;
    float delay_ = 0;
    float trackTime_ = 0;
    float trackEnd_ = 0;  // empty entries leave their track after this
    float lastEventTime_ = -1;
    bool applied_ = false;
    bool completed_ = false;
    bool endFired_ = false;
    bool interrupted_ = false;
    std::shared_ptr<TrackEntry> next_;
    std::shared_ptr<TrackEntry> mixingFrom_;
};

}  // namespace engine
