/*
 * Plays clips on OpenAL sources. Start takes a pooled or new voice and binds the clip's sound data
 * to it; Stop detaches the data and returns the voice to the pool. A decoded clip uses a cached
 * buffer, while a streamed one is decoded into a queue that runs dry unless Update is called
 * regularly. Public calls make this backend's context current before they reach OpenAL, and the
 * setters skip values the voice already has.
 */
#include "engine/audio/al_backend.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/audio/vorbis_stream.hpp"
#include "engine/core/log.hpp"

namespace engine {

// Owned by voices_ until the backend is destroyed and reused through free_, so the source and
// stream buffers outlive a single clip.
struct AlVoice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<VorbisStream> stream;
    std::array<ALuint, AlBackend::kStreamBuffers> buffers{};
    // The buffers are generated when the voice first streams and kept for later clips; the
    // destructor reads this to know whether there are any to delete.
    bool streamBuffersMade = false;
    bool streamEnded = false;
    bool damageLogged = false;
    bool loop = false;
    bool paused = false;
    float gain = -1;
    float pitch = -1;
    // Mirrors the source's position, which OpenAL also starts at the origin. Start does not clear
    // it, since a reused source keeps its old position too.
    std::array<float, 3> position{};
};

namespace {

ALenum FormatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

std::unique_ptr<AlBackend> AlBackend::Open(const std::string& deviceName, std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        error = deviceName.empty() ? "no sound device"
                                   : "sound device \"" + deviceName + "\" could not be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // The context goes before the device, because OpenAL will not close a device that still
        // has contexts.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "no sound context";
        return nullptr;
    }
    std::unique_ptr<AlBackend> b(new AlBackend());
    b->device_ = device;
    b->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    b->deviceName_ = name != nullptr ? name : "";
    // Attenuation is ours (linear roll-off mixed by the spatial blend); OpenAL only pans.
    alDistanceModel(AL_NONE);
    return b;
}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a source.
// The context is released as current before it is destroyed, and the device closes last.
AlBackend::~AlBackend() {
    MakeCurrent();
    for (auto& v : voices_) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        alDeleteSources(1, &v->source);
        if (v->streamBuffersMade) alDeleteBuffers(kStreamBuffers, v->buffers.data());
    }
    voices_.clear();
    for (auto& [id, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// OpenAL's current context is shared by the whole process, so another backend may have switched it
// since the last call.
void AlBackend::MakeCurrent() {
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

// Returns the clip's buffer, uploading its samples on first use; 0 reports failure. A failure is
// not cached, so the next start tries again.
unsigned AlBackend::BufferOf(const std::shared_ptr<const AudioClip>& clip) {
    const std::uint64_t id = clip->InstanceId();
    if (auto it = buffers_.find(id); it != buffers_.end()) return it->second.buffer;
    ALuint buffer = 0;
    // Clears any older error, so that the check below speaks only for alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const PcmData& pcm = clip->Pcm();
    alBufferData(buffer, FormatOf(pcm.channels), pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[id] = {clip, buffer};
    return buffer;
}

// The cache holds clips weakly and so does not keep them alive. A playing voice holds its clip
// strongly, so the buffer of an expired clip is on no source and can be deleted.
void AlBackend::PurgeBuffers() {
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Decodes up to kStreamFrames frames into scratch_ and uploads them; false means nothing was left
// and the buffer must not be queued. With 6000 frames left in a looping clip, the stream rewinds
// and the other 10384 come from its start.
bool AlBackend::FillStreamBuffer(AlVoice& v, unsigned buffer) {
    const int channels = v.clip->Channels();
    scratch_.resize(static_cast<std::size_t>(kStreamFrames) * channels);
    std::int64_t frames = v.stream->Read(scratch_.data(), kStreamFrames);
    // A loop goes on from the start within the same buffer, so it has no gap.
    bool rewound = false;
    while (frames < kStreamFrames && v.loop && !v.stream->Damaged()) {
        if (!v.stream->Rewind()) break;
        const std::int64_t more =
            v.stream->Read(scratch_.data() + frames * channels, kStreamFrames - frames);
        if (more == 0 && rewound) break;  // an empty stream
        rewound = true;
        frames += more;
    }
    if (v.stream->Damaged() && !v.damageLogged) {
        v.damageLogged = true;
        Log::Warning("Audio clip " + v.clip->Name() +
                     ": damaged data while playing; the rest is silent");
    }
    if (frames == 0) return false;
    alBufferData(buffer, FormatOf(channels), scratch_.data(),
                 static_cast<ALsizei>(frames * channels * 2), v.clip->Frequency());
    return true;
}

AlVoice* AlBackend::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain,
                          float pitch, const float position[3], bool paused) {
    MakeCurrent();
    AlVoice* v = nullptr;
    if (!free_.empty()) {
        v = free_.back();
        free_.pop_back();
    } else {
        auto fresh = std::make_unique<AlVoice>();
        alGetError();
        alGenSources(1, &fresh->source);
        if (alGetError() != AL_NO_ERROR) {
            if (!sourceLimitLogged_) {
                sourceLimitLogged_ = true;
                Log::Warning("Too many sounds at once: further sounds are silent");
            }
            return nullptr;
        }
        alSourcei(fresh->source, AL_SOURCE_RELATIVE, AL_TRUE);
        v = fresh.get();
        voices_.push_back(std::move(fresh));
    }
    v->clip = clip;
    v->loop = loop;
    v->paused = paused;
    v->streamEnded = false;
    v->damageLogged = false;
    v->gain = -1;
    v->pitch = -1;
    SetGain(v, gain);
    SetPitch(v, pitch);
    SetPosition(v, position);
    if (clip->IsStreamed()) {
        std::string error;
        v->stream = VorbisStream::Open(clip->Encoded(), error);
        if (!v->stream) {
            Log::Warning("Audio clip " + clip->Name() + " could not be streamed: " + error);
        } else {
            if (!v->streamBuffersMade) {
                alGenBuffers(kStreamBuffers, v->buffers.data());
                v->streamBuffersMade = alGetError() == AL_NO_ERROR;
            }
            if (v->streamBuffersMade) {
                // A reused source may still have AL_LOOPING on from a decoded clip. On a queue it
                // would repeat the buffers and never mark them processed, so Update could not
                // refill them.
                alSourcei(v->source, AL_LOOPING, AL_FALSE);
                for (ALuint b : v->buffers) {
                    if (!FillStreamBuffer(*v, b)) {
                        v->streamEnded = true;
                        break;
                    }
                    alSourceQueueBuffers(v->source, 1, &b);
                }
            }
        }
    } else if (ALuint buffer = BufferOf(clip); buffer != 0) {
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    if (!paused) alSourcePlay(v->source);
    ++active_;
    return v;
}

// The caller must drop its pointer: a second Stop would put the voice in free_ twice, and two
// sounds would share it. Setting the buffer to 0 also empties a stream's queue, which OpenAL
// allows only after the source has stopped.
void AlBackend::Stop(AlVoice* v) {
    if (v == nullptr) return;
    MakeCurrent();
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->stream.reset();
    v->clip.reset();
    free_.push_back(v);
    --active_;
}

void AlBackend::SetPaused(AlVoice* v, bool paused) {
    if (v == nullptr || v->paused == paused) return;
    MakeCurrent();
    v->paused = paused;
    if (paused) {
        alSourcePause(v->source);
    } else {
        alSourcePlay(v->source);
    }
}

void AlBackend::SetLoop(AlVoice* v, bool loop) {
    if (v == nullptr || v->loop == loop) return;
    v->loop = loop;
    // A streamed voice needs no OpenAL call, as the next refill reads the flag. Buffers already
    // queued play on as decoded: up to 4 * 16384 = 65536 frames, about 1.5 s at 44100 Hz.
    if (!v->stream) {
        MakeCurrent();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AlBackend::SetGain(AlVoice* v, float gain) {
    if (v == nullptr || v->gain == gain) return;
    MakeCurrent();
    v->gain = gain;
    alSourcef(v->source, AL_GAIN, gain);
}

void AlBackend::SetPitch(AlVoice* v, float pitch) {
    // A pitch of 0 is a pause, handled by the caller.
    pitch = std::max(pitch, 0.01f);
    if (v == nullptr || v->pitch == pitch) return;
    MakeCurrent();
    v->pitch = pitch;
    alSourcef(v->source, AL_PITCH, pitch);
}

void AlBackend::SetPosition(AlVoice* v, const float position[3]) {
    if (v == nullptr || std::equal(v->position.begin(), v->position.end(), position)) return;
    MakeCurrent();
    std::copy(position, position + 3, v->position.begin());
    alSource3f(v->source, AL_POSITION, position[0], position[1], position[2]);
}

void AlBackend::Update(AlVoice* v) {
    if (v == nullptr || !v->stream || v->paused) return;
    MakeCurrent();
    ALint processed = 0;
    alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v->source, 1, &b);
        // Past the end, buffers are only taken off, so the queued count falls to 0 and the restart
        // below does not fire.
        if (v->streamEnded) continue;
        if (FillStreamBuffer(*v, b)) {
            alSourceQueueBuffers(v->source, 1, &b);
        } else {
            v->streamEnded = true;
        }
    }
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
    // Starved by a long frame: go on with what is queued.
    if (state == AL_STOPPED && queued > 0) alSourcePlay(v->source);
}

}  // namespace engine
