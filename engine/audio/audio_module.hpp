#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"

namespace engine {

class AlBackend;
class AudioListener;
class AudioSource;

// The listener as the sources see it this frame.
struct ListenerPose {
    bool present = false;
    Vector3 position;
    Quaternion inverseRotation;
};

// Sound for one engine: the clip library, the output device and the per-frame update of every
// enabled source (at the start of each frame: play positions, ends of clips, gains, panning,
// refills of streamed clips). Installed on first use; tests may Install it first with options.
class AudioModule : public EngineModule {
  public:
    struct Options {
        bool openDevice = true;    // false: silent from the start (state and timing kept)
        std::string deviceName{};  // empty: the system's default device
    };

    AudioModule(Engine& engine, Options options);
    ~AudioModule() override;

    // The current engine's module, installed with default options on first use.
    static AudioModule& Get();
    // The current engine's module when it has one.
    static AudioModule* Find();
    // Installs the module with these options into the current engine (before anything used it).
    static AudioModule& Install(Options options);

    bool HasDevice() const { return backend_ != nullptr; }
    AudioClipLibrary& Clips() { return clips_; }
    AlBackend* Backend() { return backend_.get(); }

    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    AudioListener* ActiveListener() const;
    ListenerPose Pose() const;
    // Unscaled seconds since the engine started (the sources' clock).
    double Now() const;
    std::size_t SourceCount() const { return sources_.size(); }

    // The per-frame update (the engine calls it at the start of each frame).
    void UpdateSources();

    void ServiceCallbacks() override { UpdateSources(); }
    void SceneLoaded() override;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);

  private:
    Engine& engine_;
    AudioClipLibrary clips_;
    std::unique_ptr<AlBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    bool paused_ = false;
};

}  // namespace engine
