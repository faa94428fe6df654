#pragma once

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/foundation/serializable_dictionary.hpp"

namespace game {

// The sounds of one scene object: a pool of 3D sound sources on the object itself that plays
// clips by key from its StringToAudioClipDictionary, at the sound volume of the AudioManager.
// Gameplay code reaches it through the typed sound events, never through its sources.
//
// A one-shot or a loop takes the first source that is not playing; when every source plays, one
// more is added and kept (the pool only grows). Requests that search for a clip (loop stop,
// pitch, stop) take the first source in pool order whose clip has the key's clip name, playing
// or not, and pass over sources without a clip. A key without an entry is logged and plays
// nothing. Before the helper has started there is no pool, and requests do nothing.
class SoundHelperObject : public engine::ScriptComponent {
    ENGINE_CLASS(SoundHelperObject)
  public:
    static constexpr float MinRandomPitch = 0.95f;
    static constexpr float MaxRandomPitch = 1.05f;

    float SpatialBlend = 1;  // 0: plain 2D, 1: fully 3D
    float MinDistance = 11.5f;
    float MaxDistance = 14;
    engine::Shared<::game::StringToAudioClipDictionary> StringToAudioClipDictionary =
        ::game::StringToAudioClipDictionary::New();
    // Keys started as loops when the helper starts.
    engine::Array<std::string> ToPlayOnStartWithLoop;

    void Start() override;
    void OnDestroy() override;

    // A one-shot at a random pitch; with `range` the key gets a random suffix from min to max,
    // both included ("Jump_" 1 2 plays "Jump_1" or "Jump_2").
    void OnSoundEvent(const std::string& clipname, bool range, int min, int max);
    // Starts (active) or stops a loop; a loop keeps the pitch its source had.
    void OnSoundLoopEvent(const std::string& clipname, bool active);
    // Stops the source holding that clip.
    void OnSoundStopEvent(const std::string& clipname);
    // Sets the pitch of the source holding that clip.
    void OnSoundSpeedChanged(const std::string& clipname, float speed);
    void OnSoundVolumeChanged(float val);

    // Appends one source set up from the 3D settings at the current sound volume.
    void AddSource();
    float GetRandomPitch();

    // The pool in order; empty before the helper has started.
    const engine::List<engine::Handle<engine::AudioSource>>& Sources() const { return _sources; }

  protected:
    // The source for the next one-shot or loop, or null before the helper has started.
    engine::AudioSource* GetFreeSource();

  private:
    enum class Lookup { Found, NotFound, Failed };
    // The clip of `key`, or null (logged) when the key has no entry or its entry no clip.
    engine::AudioClipPtr ClipOf(const std::string& key) const;
    // The first source in pool order whose clip has the key's clip name.
    Lookup FindSourceOf(const std::string& key, const char* request, engine::AudioSource*& found);

    engine::List<engine::Handle<engine::AudioSource>> _sources;
    bool _poolCreated = false;
};

}  // namespace game
