#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class AudioModule;
struct AlVoice;
struct ListenerPose;

// A sound source on a scene object.
//
// - Play starts the clip from its beginning; a non-looping clip ends after its length divided
//   by the pitch, and the playing flag turns false at the start of the frame in which it ended.
//   That time runs on the unscaled clock: a time scale of 0 (the pause screen) does not hold
//   sounds back. Pause/UnPause hold one source; AudioListener::SetPause holds all of them.
// - Without a sound device (or when it fails to open) the same state and timing run silently.
// - Gain = volume × roll-off in the share of the spatial blend (see SourceGain), 0 when muted.
//   Roll-off is linear in the 3D distance to the listener; no listener: the 3D share is silent.
// - Switching the object off (or disabling the source) stops it; it does not resume. With
//   play-on-awake it plays from the start each time it becomes active and enabled.
// - Changing the clip stops the source. Pitch runs from 0 to 3 (0 holds it in place).
class AudioSource : public Component {
    ENGINE_CLASS(AudioSource)
  public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float distance);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Playing and not paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Seconds into the clip.
    float Time() const { return static_cast<float>(position_); }
    // The gain given to the output as of the latest update.
    float Gain() const { return gain_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioModule;
    void Sanitize();
    // Brings the play position up to `now` (unscaled seconds).
    void Advance(double now, bool heldByListener);
    // Per frame: timing, end of clip, gain and panning.
    void Tick(AudioModule& module, const ListenerPose& listener);
    void Spatialize(AudioModule& module, const ListenerPose& listener);
    void Apply(AudioModule& module);
    void EndPlayback(AudioModule* module);
    bool HeldInPlace(const AudioModule& module) const;

    AudioClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool playOnAwake_ = true;

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    double anchor_ = 0;
    float gain_ = 0;
    float pan_[3] = {0, 0, 0};
    AlVoice* voice_ = nullptr;
    std::size_t moduleIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
