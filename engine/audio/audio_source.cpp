/*
 * Tracks what a source is playing and where, and drives its backend voice. The position comes from
 * the module's clock, not from OpenAL, so clips advance and end the same way without a device or a
 * free voice. Advance adds the time since anchor_, Spatialize works out gain and pan, and Apply
 * sends them to the voice. Anything that changes the speed or holds the source must call Advance
 * first, so that past time is counted under the old state.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/al_backend.hpp"
#include "engine/audio/attenuation.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

ENGINE_REGISTER(AudioSource, "Engine.AudioSource", kComponentClassName);

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("spatialBlend", &AudioSource::spatialBlend_)
        .Field("minDistance", &AudioSource::minDistance_)
        .Field("maxDistance", &AudioSource::maxDistance_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .AfterRead(&AudioSource::Sanitize);
}

namespace {

// End-of-clip tolerance: float frame deltas add up to a hair under the length.
constexpr double kEndEpsilon = 1e-6;
constexpr float kMaxPitch = 3.0f;

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

AudioSource::AudioSource() = default;
// The engine's shutdown frees components without OnDisable, so the module is told here too.
AudioSource::~AudioSource() {
    if (AudioModule* m = AudioModule::Find()) {
        EndPlayback(m);
        m->Unregister(this);
    }
}

// Brings field values read from data into the ranges the setters keep. Finite runs first because
// std::clamp passes NaN through.
void AudioSource::Sanitize() {
    volume_ = std::clamp(Finite(volume_, 1), 0.0f, 1.0f);
    pitch_ = std::clamp(Finite(pitch_, 1), 0.0f, kMaxPitch);
    spatialBlend_ = std::clamp(Finite(spatialBlend_, 0), 0.0f, 1.0f);
    minDistance_ = std::max(Finite(minDistance_, 1), 0.0f);
    maxDistance_ = std::max(Finite(maxDistance_, 500), 0.0f);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // The position and voice belong to the old clip, so playback ends before the swap; the new
    // clip waits for Play.
    if (playing_) EndPlayback(AudioModule::Find());
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioModule* m = AudioModule::Find()) Spatialize(*m, m->Pose());
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    AudioModule* m = AudioModule::Find();
    // Counts the time so far at the old pitch. After 2 s at pitch 1 and 1 s at pitch 2 the
    // position is 4, not 6.
    if (m != nullptr) Advance(m->Now(), m->Paused());
    pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
    if (m != nullptr) Apply(*m);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioModule* m = AudioModule::Find(); m != nullptr && m->Backend() != nullptr)
        m->Backend()->SetLoop(voice_, loop);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioModule* m = AudioModule::Find()) Spatialize(*m, m->Pose());
}

void AudioSource::SetSpatialBlend(float blend) {
    if (!std::isfinite(blend)) return;
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (AudioModule* m = AudioModule::Find()) Spatialize(*m, m->Pose());
}

void AudioSource::SetMinDistance(float distance) {
    if (!std::isfinite(distance)) return;
    minDistance_ = std::max(distance, 0.0f);
    if (AudioModule* m = AudioModule::Find()) Spatialize(*m, m->Pose());
}

void AudioSource::SetMaxDistance(float distance) {
    if (!std::isfinite(distance)) return;
    maxDistance_ = std::max(distance, 0.0f);
    if (AudioModule* m = AudioModule::Find()) Spatialize(*m, m->Pose());
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    AudioModule& m = AudioModule::Get();
    // Play on a playing source restarts it, giving back the old voice before a new one is taken.
    EndPlayback(&m);
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    position_ = 0;
    anchor_ = m.Now();
    // Computes gain_ and pan_ before the voice exists, so the sound starts with the right values
    // rather than jumping to them.
    Spatialize(m, m.Pose());
    if (AlBackend* b = m.Backend()) {
        // May be null when no OpenAL source is free; the source then still counts as playing and
        // ends on time.
        voice_ = b->Start(clip_, loop_, gain_, pitch_, pan_, HeldInPlace(m));
    }
}

void AudioSource::Stop() {
    EndPlayback(AudioModule::Find());
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    AudioModule* m = AudioModule::Find();
    if (m == nullptr) return;
    Advance(m->Now(), m->Paused());
    paused_ = true;
    Apply(*m);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    AudioModule* m = AudioModule::Find();
    if (m == nullptr) return;
    // Adds nothing, but moves the anchor to now so that the paused time is not counted later.
    Advance(m->Now(), true);
    paused_ = false;
    Apply(*m);
}

void AudioSource::OnEnable() {
    AudioModule& m = AudioModule::Get();
    m.Register(this);
    Spatialize(m, m.Pose());
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    AudioModule* m = AudioModule::Find();
    EndPlayback(m);
    if (m != nullptr) m->Unregister(this);
}

void AudioSource::OnDestroy() {
    AudioModule* m = AudioModule::Find();
    EndPlayback(m);
    if (m != nullptr) m->Unregister(this);
}

// The conditions that pause the voice. A pitch of 0 is among them because the backend raises it to
// 0.01, which would still creep forward.
bool AudioSource::HeldInPlace(const AudioModule& module) const {
    return paused_ || module.Paused() || pitch_ <= 0;
}

void AudioSource::Advance(double now, bool heldByListener) {
    if (playing_ && !paused_ && !heldByListener && now > anchor_)
        position_ += (now - anchor_) * pitch_;
    // Moves even while held or stopped, so that the next call measures only the time since this
    // one.
    anchor_ = now;
}

// Can be called repeatedly, and with a null module, when the voice pointer is simply dropped.
// Clearing voice_ ensures that a voice is stopped only once.
void AudioSource::EndPlayback(AudioModule* module) {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    if (voice_ != nullptr) {
        if (module != nullptr && module->Backend() != nullptr) module->Backend()->Stop(voice_);
        voice_ = nullptr;
    }
}

void AudioSource::Apply(AudioModule& module) {
    AlBackend* b = module.Backend();
    if (b == nullptr || voice_ == nullptr) return;
    b->SetGain(voice_, gain_);
    b->SetPitch(voice_, pitch_);
    b->SetPosition(voice_, pan_);
    b->SetPaused(voice_, HeldInPlace(module));
}

void AudioSource::Spatialize(AudioModule& module, const ListenerPose& listener) {
    // With no listener the 3D share is silent and the 2D share is still heard: volume 0.8 at blend
    // 0.25 gives 0.8 * 0.75 = 0.6.
    float rolloff = 0;
    Vector3 relative;
    if (listener.present) {
        const Vector3 offset = GetTransform()->Position() - listener.position;
        rolloff = LinearRolloff(offset.Magnitude(), minDistance_, maxDistance_);
        relative = listener.inverseRotation * offset;
    }
    gain_ = SourceGain(volume_, mute_, spatialBlend_, rolloff);
    // Panning follows the 3D share; OpenAL looks along -z, the engine along +z.
    pan_[0] = relative.x * spatialBlend_;
    pan_[1] = relative.y * spatialBlend_;
    pan_[2] = -relative.z * spatialBlend_;
    Apply(module);
}

// Time is advanced first, then the end of the clip is handled, and only then is the voice updated,
// so a clip that has just ended gets no refill.
void AudioSource::Tick(AudioModule& module, const ListenerPose& listener) {
    Advance(module.Now(), module.Paused());
    if (playing_) {
        const double length = clip_ ? clip_->Length() : 0.0;
        if (length <= 0) {
            EndPlayback(&module);
        } else if (position_ + kEndEpsilon >= length) {
            if (loop_) {
                // The remainder also covers a frame longer than the clip: at length 0.5, position
                // 1.3 becomes 0.3. The voice loops by itself and is not moved.
                position_ = std::fmod(position_, length);
            } else {
                EndPlayback(&module);
            }
        }
    }
    Spatialize(module, listener);
    // A voice comes only from the backend, so the backend exists whenever voice_ is set.
    if (voice_ != nullptr) module.Backend()->Update(voice_);
}

}  // namespace engine
