#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// The one audio manager of the run: holds the music and sound volumes (0..1), stores them in the
// preferences ("MusicVolume", "SoundVolume") and in the progress record, and announces every
// change and every jingle through static events. The first manager keeps its object across
// scene changes; a later copy destroys its own object.
class AudioManager : public engine::ScriptComponent {
    ENGINE_CLASS(AudioManager)
  public:
    enum class JingleType : std::int32_t { Victory = 0, Death = 1 };

    using OnMusicVolumeChanged = engine::Event<float>;
    using OnSoundVolumeChanged = engine::Event<float>;
    using OnSetJingle = engine::Event<JingleType>;

    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundVolumeKey = "SoundVolume";
    static constexpr float DefaultMusicVolume = 0.5f;
    static constexpr float DefaultSoundVolume = 1.0f;

    static inline engine::Handle<AudioManager> Instance;
    // Raised to every subscriber in subscription order.
    static inline OnMusicVolumeChanged OnMusicVolumeChangedDelegate;
    static inline OnSoundVolumeChanged OnSoundVolumeChangedDelegate;
    static inline OnSetJingle OnSetJingleDelegate;

    void Awake() override;

    float MusicVolume() const { return _musicVolume; }
    // Stores the volume, then tells the subscribers.
    void SetMusicVolume(float value);
    float SoundVolume() const { return _soundVolume; }
    void SetSoundVolume(float value);

    // The preference, and the record's copy when the game manager has one; then saves the store.
    void SaveMusicVolume(float volume);
    void SaveSoundVolume(float volume);
    // The stored volumes, or the defaults on a first start, through the setters.
    void LoadVolumes();
    // Asks the music for a jingle; without a listener nothing happens.
    void PlayJingle(JingleType jingle);

  private:
    void SaveVolume(const char* key, float volume, bool music);

    float _musicVolume = -1;  // -1 until loaded
    float _soundVolume = -1;
};

}  // namespace game
