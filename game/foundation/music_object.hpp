#pragma once

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game {

// The background music, on the audio manager's object: the main-menu track, one track per
// chapter, the boss-fight track and the victory and death jingles. It fades between them on the
// game manager's level events.
//
// Every fade steps once per frame at the end of the frame by the frame's game-time duration, so
// it stands still while the time scale is 0; its loud end is the manager's music volume, read at
// every step. A level or jingle event first stops every running fade.
class MusicObject : public engine::ScriptComponent {
    ENGINE_CLASS(MusicObject)
  public:
    static constexpr float LevelFadeSeconds = 0.5f;
    static constexpr float BossFadeSeconds = 0.5f;
    static constexpr float JingleFadeSeconds = 0.2f;

    engine::Handle<engine::AudioSource> MusicSource;
    engine::Handle<engine::AudioSource> JingleSource;
    engine::AudioClipPtr MainMenuClip;
    engine::Array<engine::AudioClipPtr> ChapterClips;  // element c - 1 for chapter c
    engine::AudioClipPtr BossFightClip;
    engine::AudioClipPtr VictoryJingle;
    engine::AudioClipPtr DeathJingle;
    bool NeedPlayOnFirstScene = false;

    // The handlers are subscribed when the object wakes, so that they are in place before any
    // manager's start raises the first level event, whatever the order of the scene's objects.
    void Awake() override;
    // Starts the music (NeedPlayOnFirstScene) or mutes it until the first level event, unless a
    // level-switched or jingle event came before and already chose what plays.
    void Start() override;
    void OnDestroy() override;

    // Fades to the boss track, next to any fade that runs (a boss arena's trigger).
    void SetBossFightMusic();
    void MuteMusicInTime(float time);

    void HandleLevelSwitch();
    void HandleLevelSwitched(int chapter, int lvl);
    void OnMusicVolumeChanged(float val);
    void HandleJingle(AudioManager::JingleType jingle);

    engine::Sequence MuteMusic(float time);
    engine::Sequence UnmuteMusic(float time);
    engine::Sequence UnmuteJingle(float time);
    engine::Sequence BossFightMusic(float time);

  private:
    enum class FadeDirection { Out, In };
    // One fade of `source` between silence and the music volume over `time` seconds.
    engine::Sequence Fade(engine::Handle<engine::AudioSource> source, float time,
                          FadeDirection direction);
    // The manager's music volume; false (logged) without a manager.
    bool CurrentMusicVolume(float& volume) const;
    engine::AudioSource* Source(const engine::Handle<engine::AudioSource>& source,
                                const char* name) const;

    bool _trackChosenBeforeStart = false;
    bool _started = false;
};

}  // namespace game
