/*
 * Keeps the two volumes in step across memory, the preferences, the progress record and the
 * listeners. Loading goes through the same setters as a change by the player, so it also writes
 * the values back and announces them. Jingles pass straight to the listeners and are not stored.
 */
#include "game/foundation/audio_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(AudioManager, "Assets.Scripts.Audio.AudioManager",
                engine::kScriptComponentClassName);
// The bool exists so that its initialiser registers the enum names during static initialisation.
static const bool kJingleTypeNames = engine::RegisterEnum<AudioManager::JingleType>(
    "AudioManager.JingleType",
    {{AudioManager::JingleType::Victory, "Victory"}, {AudioManager::JingleType::Death, "Death"}});

void AudioManager::Reflect(engine::ClassBuilder<AudioManager>& c) {
    c.Field("_musicVolume", &AudioManager::_musicVolume, engine::Private)
        .Field("_soundVolume", &AudioManager::_soundVolume, engine::Private);
}

void AudioManager::Awake() {
    if (AudioManager* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        // Destroying the object does not leave this method; without the return, the copy would
        // replace Instance and load the volumes again.
        return;
    }
    engine::DontDestroyOnLoad(GetGameObject());
    // Set before loading, because loading raises the volume events and a listener may look up
    // Instance.
    Instance = this;
    LoadVolumes();
}

// The field and the stores are updated before the event, so a listener that reads them back finds
// the new value. The value is not clamped, and an unchanged one is saved and announced as well.
void AudioManager::SetMusicVolume(float value) {
    _musicVolume = value;
    SaveMusicVolume(value);
    if (!OnMusicVolumeChangedDelegate.Empty()) OnMusicVolumeChangedDelegate.Raise(_musicVolume);
}

void AudioManager::SetSoundVolume(float value) {
    _soundVolume = value;
    SaveSoundVolume(value);
    if (!OnSoundVolumeChangedDelegate.Empty()) OnSoundVolumeChangedDelegate.Raise(_soundVolume);
}

void AudioManager::SaveMusicVolume(float volume) {
    SaveVolume(MusicVolumeKey, volume, true);
}

void AudioManager::SaveSoundVolume(float volume) {
    SaveVolume(SoundVolumeKey, volume, false);
}

// The flag picks the record's field and must match the key. Without a manager the preference alone
// is written, silently; a manager without a record is logged.
void AudioManager::SaveVolume(const char* key, float volume, bool music) {
    engine::Prefs::SetFloat(key, volume);
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        if (manager->OurInfo) {
            (music ? manager->OurInfo->MusicValue : manager->OurInfo->SoundValue) = volume;
            manager->SaveLevelsInfo();
        } else {
            engine::Log::Error(std::string("The game manager has no progress record; ") + key +
                               " is stored in the preferences only");
        }
    }
    // Reached on each path, so the preference is saved even when there is no record to update.
    engine::Prefs::Save();
}

// HasKey tells a missing value from a stored 0: a muted player stays muted, while a first start
// gets 0.5 for music and 1 for sound. The preferences win over the progress record, whose copies
// are overwritten here when it exists.
void AudioManager::LoadVolumes() {
    SetMusicVolume(engine::Prefs::HasKey(MusicVolumeKey) ? engine::Prefs::GetFloat(MusicVolumeKey)
                                                         : DefaultMusicVolume);
    SetSoundVolume(engine::Prefs::HasKey(SoundVolumeKey) ? engine::Prefs::GetFloat(SoundVolumeKey)
                                                         : DefaultSoundVolume);
}

void AudioManager::PlayJingle(JingleType jingle) {
    if (!OnSetJingleDelegate.Empty()) OnSetJingleDelegate.Raise(jingle);
}

}  // namespace game
