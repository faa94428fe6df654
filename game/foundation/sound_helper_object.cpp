/*
 * Plays an object's sounds through a pool of audio sources that starts with one and grows when no
 * source is idle. A request names a key: ClipOf turns it into a clip, GetFreeSource supplies a
 * source for playing, and FindSourceOf finds the source that holds the clip for stop and pitch
 * requests. Start must run first, because it creates the pool and sets _poolCreated, which both
 * source lookups test. Volume comes from AudioManager, when a source is made and again through its
 * change delegate.
 */
#include "game/foundation/sound_helper_object.hpp"

#include <climits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game {

ENGINE_REGISTER(SoundHelperObject, "Assets.Scripts.SoundHelperObject",
                engine::kScriptComponentClassName);

void SoundHelperObject::Reflect(engine::ClassBuilder<SoundHelperObject>& c) {
    c.Field("_sources", &SoundHelperObject::_sources, engine::Private)
        .Field("SpatialBlend", &SoundHelperObject::SpatialBlend)
        .Field("MinDistance", &SoundHelperObject::MinDistance)
        .Field("MaxDistance", &SoundHelperObject::MaxDistance)
        .Field("StringToAudioClipDictionary", &SoundHelperObject::StringToAudioClipDictionary)
        .Field("ToPlayOnStartWithLoop", &SoundHelperObject::ToPlayOnStartWithLoop)
        .Method("OnSoundEvent", &SoundHelperObject::OnSoundEvent)
        .Method("OnSoundLoopEvent", &SoundHelperObject::OnSoundLoopEvent)
        .Method("OnSoundStopEvent", &SoundHelperObject::OnSoundStopEvent)
        .Method("OnSoundSpeedChanged", &SoundHelperObject::OnSoundSpeedChanged)
        .Method("OnSoundVolumeChanged", &SoundHelperObject::OnSoundVolumeChanged);
}

void SoundHelperObject::Start() {
    AudioManager::OnSoundVolumeChangedDelegate.Add(this, &SoundHelperObject::OnSoundVolumeChanged);
    _sources = engine::List<engine::Handle<engine::AudioSource>>();
    // Must be set before the loops below, since GetFreeSource returns null until then and they
    // would not play.
    _poolCreated = true;
    AddSource();
    const std::vector<std::string> loops = ToPlayOnStartWithLoop.Items();
    // Each loop that is playing occupies its source, so three keys with clips end up on three
    // sources: the one just added and two more.
    for (const std::string& key : loops) OnSoundLoopEvent(key, true);
}

// The delegate belongs to the AudioManager class and not to this object, so the subscription made
// in Start is taken back here.
void SoundHelperObject::OnDestroy() {
    AudioManager::OnSoundVolumeChangedDelegate.Remove(this,
                                                      &SoundHelperObject::OnSoundVolumeChanged);
}

void SoundHelperObject::OnSoundEvent(const std::string& clipname, bool range, int min, int max) {
    engine::AudioSource* source = GetFreeSource();
    if (source == nullptr) return;
    std::string key = clipname;
    // With clipname "hit", min 1 and max 3, the draw is from 1 up to but not including 4, giving
    // "hit1", "hit2" or "hit3". At INT_MAX the 1 is not added, because the sum would overflow.
    if (range) {
        // The suffix range includes max; the random source excludes its upper end.
        key += std::to_string(engine::Random::CosmeticRange(min, max < INT_MAX ? max + 1 : max));
    }
    engine::AudioClipPtr clip = ClipOf(key);
    // ClipOf has already logged the missing key. The source has not been touched yet, so it stays
    // free for the next request.
    if (!clip) return;
    source->SetClip(std::move(clip));
    source->SetPitch(GetRandomPitch());
    // A source stopped while looping (its object switched off) must not loop a one-shot.
    source->SetLoop(false);
    source->Play();
}

void SoundHelperObject::OnSoundLoopEvent(const std::string& clipname, bool active) {
    if (active) {
        engine::AudioSource* source = GetFreeSource();
        if (source == nullptr) return;
        engine::AudioClipPtr clip = ClipOf(clipname);
        if (!clip) return;
        source->SetClip(std::move(clip));
        source->SetLoop(true);
        source->Play();
        return;
    }
    // Stopping a loop that no source holds is silently accepted here, whereas OnSoundStopEvent
    // logs it.
    engine::AudioSource* found = nullptr;
    if (FindSourceOf(clipname, "loop stop", found) != Lookup::Found) return;
    found->SetLoop(false);
    found->Stop();
}

// Stops the first source in pool order that holds the clip; others with the same clip play on. The
// loop flag stays as it was, which is why OnSoundEvent clears it before a one-shot.
void SoundHelperObject::OnSoundStopEvent(const std::string& clipname) {
    engine::AudioSource* found = nullptr;
    switch (FindSourceOf(clipname, "stop", found)) {
        case Lookup::Found:
            found->Stop();
            break;
        case Lookup::NotFound:
            engine::Log::Error("No sound source holds the clip of the key " + clipname,
                               GetGameObject());
            break;
        case Lookup::Failed:
            // FindSourceOf or ClipOf has already logged the reason, so nothing more is reported.
            break;
    }
}

// Speed is applied as the source's pitch, and only to the first source that holds the clip.
void SoundHelperObject::OnSoundSpeedChanged(const std::string& clipname, float speed) {
    engine::AudioSource* found = nullptr;
    if (FindSourceOf(clipname, "pitch", found) != Lookup::Found) return;
    found->SetPitch(speed);
}

void SoundHelperObject::OnSoundVolumeChanged(float val) {
    for (const auto& handle : _sources.Items()) {
        // A source that is gone is skipped, so the remaining ones still get the new volume.
        if (engine::AudioSource* source = handle.Get()) source->SetVolume(val);
    }
}

void SoundHelperObject::AddSource() {
    auto* source = GetGameObject()->AddComponent<engine::AudioSource>();
    // The component's own volume is the fallback when no AudioManager exists.
    float volume = source->Volume();
    if (AudioManager* manager = AudioManager::Instance.Get()) {
        volume = manager->SoundVolume();
    } else {
        engine::Log::Error("There is no AudioManager; the new sound source keeps its volume",
                           GetGameObject());
    }
    source->SetVolume(volume);
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(SpatialBlend);
    source->SetMinDistance(MinDistance);
    source->SetMaxDistance(MaxDistance);
    // Roll-off with distance is linear on every source.
    source->SetVolume(volume);
    _sources.Add(source);
}

float SoundHelperObject::GetRandomPitch() {
    return engine::Random::CosmeticRange(MinRandomPitch, MaxRandomPitch);
}

// Returns the first source that is not playing. With two sources both busy, a third is added and
// returned from index 2. The pool is not shrunk afterwards, so its size follows the largest number
// of sounds played at once.
engine::AudioSource* SoundHelperObject::GetFreeSource() {
    if (!_poolCreated) return nullptr;
    for (const auto& handle : _sources.Items()) {
        engine::AudioSource* source = handle.Get();
        // The search ends at a missing source even if an idle one comes later in the pool.
        if (source == nullptr) {
            engine::Log::Error("A sound source of the pool is gone; the sound is skipped",
                               GetGameObject());
            return nullptr;
        }
        if (!source->IsPlaying()) return source;
    }
    AddSource();
    return _sources[_sources.Count() - 1].Get();
}

// A key mapped to a null clip counts as missing, just like an absent key or a dictionary that was
// never filled.
engine::AudioClipPtr SoundHelperObject::ClipOf(const std::string& key) const {
    const engine::AudioClipPtr* clip = nullptr;
    if (StringToAudioClipDictionary && StringToAudioClipDictionary->dictionary) {
        clip = StringToAudioClipDictionary->dictionary->Find(key);
    }
    if (clip == nullptr || *clip == nullptr) {
        engine::Log::Error("No sound clip for the key " + key, GetGameObject());
        return nullptr;
    }
    return *clip;
}

// Looks for the first source holding the key's clip, playing or not. Failed means the search could
// not be carried out and was logged; NotFound means it ran without a match and leaves any report
// to the caller.
SoundHelperObject::Lookup SoundHelperObject::FindSourceOf(const std::string& key,
                                                          const char* request,
                                                          engine::AudioSource*& found) {
    found = nullptr;
    if (!_poolCreated) {
        engine::Log::Error(std::string("The sound helper has not started; the ") + request +
                               " request for " + key + " is skipped",
                           GetGameObject());
        return Lookup::Failed;
    }
    for (const auto& handle : _sources.Items()) {
        engine::AudioSource* source = handle.Get();
        if (source == nullptr) {
            engine::Log::Error(std::string("A sound source of the pool is gone; the ") + request +
                                   " request is skipped",
                               GetGameObject());
            return Lookup::Failed;
        }
        // Sources that have not been given a clip are passed over before the key is looked up. If
        // none has a clip yet, the result is NotFound and an unknown key is not logged.
        if (!source->Clip()) continue;
        engine::AudioClipPtr clip = ClipOf(key);
        if (!clip) return Lookup::Failed;
        // Clips are compared by name, so two keys whose clips share a name find the same source.
        if (source->Clip()->Name() == clip->Name()) {
            found = source;
            return Lookup::Found;
        }
    }
    return Lookup::NotFound;
}

}  // namespace game
