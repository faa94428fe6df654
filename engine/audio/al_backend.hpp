#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

struct AlVoice;

// The OpenAL Soft side of the audio module (private to engine/audio; OpenAL's headers stay in
// the .cpp). A voice plays one clip on one OpenAL source: decoded clips from one shared buffer
// per clip, streamed clips through a small queue of buffers refilled by Update.
// Distance attenuation is computed by the module: sources are listener-relative, the distance
// model is off, and positions only pan.
class AlBackend {
  public:
    // Null with `error` when no device or context could be had.
    static std::unique_ptr<AlBackend> Open(const std::string& deviceName, std::string& error);
    ~AlBackend();
    AlBackend(const AlBackend&) = delete;
    AlBackend& operator=(const AlBackend&) = delete;

    const std::string& DeviceName() const { return deviceName_; }

    // Starts `clip` from its beginning; null when no OpenAL source is free (logged once).
    AlVoice* Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain, float pitch,
                   const float position[3], bool paused);
    // Stops and frees the voice.
    void Stop(AlVoice* voice);
    void SetPaused(AlVoice* voice, bool paused);
    void SetLoop(AlVoice* voice, bool loop);
    void SetGain(AlVoice* voice, float gain);
    void SetPitch(AlVoice* voice, float pitch);
    void SetPosition(AlVoice* voice, const float position[3]);
    // Refills a streamed voice and restarts it after an underrun.
    void Update(AlVoice* voice);
    // Frees the buffers of clips that nothing holds any more.
    void PurgeBuffers();

    int ActiveVoices() const { return active_; }
    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamFrames = 16384;

  private:
    AlBackend() = default;
    void MakeCurrent();
    unsigned BufferOf(const std::shared_ptr<const AudioClip>& clip);
    bool FillStreamBuffer(AlVoice& voice, unsigned buffer);

    struct BufferEntry {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<std::uint64_t, BufferEntry> buffers_;
    std::vector<std::unique_ptr<AlVoice>> voices_;
    std::vector<AlVoice*> free_;
    std::vector<std::int16_t> scratch_;
    int active_ = 0;
    bool sourceLimitLogged_ = false;
};

}  // namespace engine
