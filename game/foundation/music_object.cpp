/*
 * Plays the background track and the jingles by fading two audio sources. A level switch request
 * fades the music out, the finished switch picks the track and fades it in, and a jingle takes the
 * music's place on its own source. Fades run as sequences over shared sources, so the handlers for
 * switches and jingles stop the running ones before they start their own. The loudness is read
 * from the audio manager at each fade step, which lets a fade follow a volume change.
 */
#include "game/foundation/music_object.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(MusicObject, "Assets.Scripts.Audio.MusicObject", engine::kScriptComponentClassName);

void MusicObject::Reflect(engine::ClassBuilder<MusicObject>& c) {
    c.Field("MusicSource", &MusicObject::MusicSource)
        .Field("JingleSource", &MusicObject::JingleSource)
        .Field("MainMenuClip", &MusicObject::MainMenuClip)
        .Field("ChapterClips", &MusicObject::ChapterClips)
        .Field("BossFightClip", &MusicObject::BossFightClip)
        .Field("VictoryJingle", &MusicObject::VictoryJingle)
        .Field("DeathJingle", &MusicObject::DeathJingle)
        .Field("NeedPlayOnFirstScene", &MusicObject::NeedPlayOnFirstScene)
        .Method("SetBossFightMusic", &MusicObject::SetBossFightMusic)
        .Method("MuteMusicInTime", &MusicObject::MuteMusicInTime)
        .SequenceMethod("MuteMusic", &MusicObject::MuteMusic)
        .SequenceMethod("UnmuteMusic", &MusicObject::UnmuteMusic)
        .SequenceMethod("UnmuteJingle", &MusicObject::UnmuteJingle)
        .SequenceMethod("BossFightMusic", &MusicObject::BossFightMusic);
}

// Subscribing here rather than in Start lets the object hear an event that arrives between the
// two; _trackChosenBeforeStart records that case.
void MusicObject::Awake() {
    InfoLoadManager::OnLevelSwitchDelegate.Add(this, &MusicObject::HandleLevelSwitch);
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &MusicObject::HandleLevelSwitched);
    AudioManager::OnMusicVolumeChangedDelegate.Add(this, &MusicObject::OnMusicVolumeChanged);
    AudioManager::OnSetJingleDelegate.Add(this, &MusicObject::HandleJingle);
}

void MusicObject::Start() {
    _started = true;
    // An event has already chosen what plays, so starting or muting the music here would undo that
    // choice.
    if (_trackChosenBeforeStart) return;
    if (NeedPlayOnFirstScene) {
        if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) music->Play();
    } else {
        StartSequence(MuteMusic(0));
    }
}

// The events are static and outlive this object, so each subscription made in Awake is taken back
// here.
void MusicObject::OnDestroy() {
    InfoLoadManager::OnLevelSwitchDelegate.Remove(this, &MusicObject::HandleLevelSwitch);
    InfoLoadManager::OnLevelSwitchedDelegate.Remove(this, &MusicObject::HandleLevelSwitched);
    AudioManager::OnMusicVolumeChangedDelegate.Remove(this, &MusicObject::OnMusicVolumeChanged);
    AudioManager::OnSetJingleDelegate.Remove(this, &MusicObject::HandleJingle);
}

void MusicObject::SetBossFightMusic() {
    // Names the sequence as Reflect registers it with SequenceMethod, so a rename has to change
    // both places.
    StartSequence("BossFightMusic", engine::Value(BossFadeSeconds));
}

void MusicObject::MuteMusicInTime(float time) {
    StartSequence(MuteMusic(time));
}

void MusicObject::HandleLevelSwitch() {
    StopAllSequences();
    StartSequence(MuteMusic(LevelFadeSeconds));
}

void MusicObject::HandleLevelSwitched(int chapter, int lvl) {
    engine::Log::Info(std::to_string(chapter) + " " + std::to_string(lvl));
    if (lvl < -1) return;
    if (!_started) _trackChosenBeforeStart = true;
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) {
        // Level -1 picks the menu track whatever the chapter, since the manager still reports the
        // last chapter with it.
        if (lvl == -1) {
            music->SetClip(MainMenuClip);
        } else if (chapter >= 1 && chapter <= ChapterClips.Length()) {
            music->SetClip(ChapterClips[chapter - 1]);
        } else {
            engine::Log::Error("MusicObject has no track for chapter " + std::to_string(chapter) +
                               "; the current track plays on");
        }
        music->Play();
    }
    // Stops the fade-out begun by HandleLevelSwitch; left running, it would mute the music again
    // at its end.
    StopAllSequences();
    StartSequence(UnmuteMusic(LevelFadeSeconds));
}

void MusicObject::OnMusicVolumeChanged(float val) {
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) music->SetVolume(val);
    if (engine::AudioSource* jingle = Source(JingleSource, "JingleSource")) jingle->SetVolume(val);
}

void MusicObject::HandleJingle(AudioManager::JingleType jingle) {
    if (!_started) _trackChosenBeforeStart = true;
    if (engine::AudioSource* source = Source(JingleSource, "JingleSource")) {
        source->SetClip(jingle == AudioManager::JingleType::Death ? DeathJingle : VictoryJingle);
    }
    StopAllSequences();
    StartSequence(MuteMusic(JingleFadeSeconds));
    StartSequence(UnmuteJingle(JingleFadeSeconds));
}

engine::Sequence MusicObject::MuteMusic(float time) {
    co_await Fade(MusicSource, time, FadeDirection::Out);
    // The mute waits for the fade to end; with a time of 0 the fade takes no step and the mute
    // follows at once.
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) music->SetMute(true);
}

engine::Sequence MusicObject::UnmuteMusic(float time) {
    if (engine::AudioSource* jingle = Source(JingleSource, "JingleSource")) jingle->SetMute(true);
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) music->SetMute(false);
    co_await Fade(MusicSource, time, FadeDirection::In);
}

engine::Sequence MusicObject::UnmuteJingle(float time) {
    if (engine::AudioSource* jingle = Source(JingleSource, "JingleSource")) {
        jingle->Play();
        jingle->SetMute(false);
    }
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) music->SetMute(true);
    co_await Fade(JingleSource, time, FadeDirection::In);
}

engine::Sequence MusicObject::BossFightMusic(float time) {
    co_await Fade(MusicSource, time, FadeDirection::Out);
    // The clip is swapped between the fade-out and the fade-in, when the source is at its
    // quietest, so the change of track is less abrupt.
    if (engine::AudioSource* music = Source(MusicSource, "MusicSource")) {
        music->SetClip(BossFightClip);
        music->Play();
    }
    co_await Fade(MusicSource, time, FadeDirection::In);
}

// Sets the volume from the elapsed share of the time. Fading out over 2 seconds at loudness 0.8,
// after 0.5 seconds the fraction is 0.25 and the volume 0.6; fading in, it is 0.2. A frame that
// overshoots is clamped to 1, so the last step lands on the end value. A time of 0 skips the loop
// and with it the division.
engine::Sequence MusicObject::Fade(engine::Handle<engine::AudioSource> source, float time,
                                   FadeDirection direction) {
    float t = 0;
    while (t < time) {
        t += engine::Time::DeltaTime();
        float loud = 0;
        engine::AudioSource* s = source.Get();
        // A missing source or manager skips the volume but not the clock, so the fade still ends
        // on time.
        if (s != nullptr && CurrentMusicVolume(loud)) {
            const float fraction = engine::Mathf::Clamp01(t / time);
            s->SetVolume(direction == FadeDirection::Out ? engine::Mathf::Lerp(loud, 0, fraction)
                                                         : engine::Mathf::Lerp(0, loud, fraction));
        }
        co_await engine::EndOfFrame();
    }
}

bool MusicObject::CurrentMusicVolume(float& volume) const {
    AudioManager* manager = AudioManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("MusicObject: there is no AudioManager; the fade step is skipped");
        return false;
    }
    volume = manager->MusicVolume();
    return true;
}

// Logs a missing source by its field name and returns null, so callers test the result before use.
engine::AudioSource* MusicObject::Source(const engine::Handle<engine::AudioSource>& source,
                                         const char* name) const {
    engine::AudioSource* s = source.Get();
    if (s == nullptr) engine::Log::Error(std::string("MusicObject has no ") + name);
    return s;
}

}  // namespace game
