/*
 * Checks how the music object turns level, volume and jingle events into tracks, fades and mutes
 * on its two audio sources. Most tests load a small scene from text, run a frame so that the
 * starts are done, raise the events by hand and read the sources after counted frames. The
 * expected numbers rest on the harness's 30 frames a second and on fades that take their first
 * step at once. The last test leaves the generated tones aside and decodes the real asset files.
 */
#include "game/foundation/music_object.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"

namespace game {
namespace {

using audio_test::AudioTest;
using audio_test::Tone;

// The audio manager's object as a scene holds it: music and jingle sources, the manager, the
// music with its tracks.
std::string AudioScene(bool playOnFirstScene, const std::string& before = "") {
    // The text in before goes straight into the object array, so a non-empty one must end with its
    // own comma. The two refs depend on the component order: 1 is the looping source and 2 the
    // plain one, and a component put ahead of them would shift both.
    return R"({"objects": [)" + before + R"(
        {"id": "audio", "name": "Audio", "components": [
            {"class": "Engine.AudioSource", "fields": {"playOnAwake": false, "loop": true}},
            {"class": "Engine.AudioSource", "fields": {"playOnAwake": false}},
            {"class": "Assets.Scripts.Audio.AudioManager"},
            {"class": "Assets.Scripts.Audio.MusicObject", "fields": {
                "MusicSource": {"ref": "audio", "component": 1},
                "JingleSource": {"ref": "audio", "component": 2},
                "MainMenuClip": "music/menu",
                "ChapterClips": ["music/chapter_1", "music/chapter_2"],
                "BossFightClip": "music/boss",
                "VictoryJingle": "music/victory",
                "DeathJingle": "music/death",
                "NeedPlayOnFirstScene": )" +
           std::string(playOnFirstScene ? "true" : "false") + R"(}}]}]})";
}

class MusicObjectTest : public AudioTest {
  protected:
    void SetUp() override {
        // The clips must be registered before a scene names them. At 60 s a track outlasts what a
        // test plays, so a drop in Time() means a restart and not the loop.
        for (const char* track :
             {"music/menu", "music/chapter_1", "music/chapter_2", "music/boss"}) {
            Tone(track, 60.0);
        }
        Tone("music/victory", 2.0);
        Tone("music/death", 2.0);
    }

    // Loads the scene but runs no frame, so a test can still change the sources before the music's
    // start. The first h.Step() after it runs that start.
    void Load(bool playOnFirstScene = false, const std::string& before = "") {
        h.LoadSceneFromString("First", AudioScene(playOnFirstScene, before));
        auto* go = engine::GameObject::Find("Audio");
        ASSERT_NE(go, nullptr);
        musicObject = go->GetComponent<MusicObject>();
        ASSERT_NE(musicObject, nullptr);
        music = musicObject->MusicSource.Get();
        jingle = musicObject->JingleSource.Get();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(jingle, nullptr);
        // With both refs on one source, the jingle checks would be reading the music.
        ASSERT_NE(music, jingle);
    }

    std::string MusicClip() const { return music->Clip() ? music->Clip()->Name() : "none"; }

    // The music's volume at the end of each of the next `frames` frames.
    std::vector<float> FrameEndVolumes(int frames, engine::AudioSource* source) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            h.Step();
            seen.push_back(source->Volume());
        }
        return seen;
    }

    // Raises the event that ends a level switch: the track is chosen and faded in. Switch below
    // raises the one that begins it, which fades the music out. Raising them by hand lets a test
    // use chapters and levels without a game manager.
    static void Switched(int chapter, int level) {
        InfoLoadManager::OnLevelSwitchedDelegate.Raise(chapter, level);
    }
    static void Switch() { InfoLoadManager::OnLevelSwitchDelegate.Raise(); }

    MusicObject* musicObject = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* jingle = nullptr;
};

TEST_F(MusicObjectTest, LevelFadesStepOnceAtEachFrameEndAtTheGamesFrameRate) {
    Load();
    h.Step();
    EXPECT_TRUE(music->Mute());  // silent until the first level event
    const float v = AudioManager::Instance->MusicVolume();
    ASSERT_FLOAT_EQ(v, 0.5f);

    // Fade-in over 0.5 s at 30 frames a second: the first step runs at once, one more at each
    // frame end, each by 1/30 s, so 15 steps reach the full volume.
    Switched(-1, -1);
    EXPECT_EQ(MusicClip(), "music/menu");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->Mute());
    EXPECT_NEAR(music->Volume(), v * 1 / 15, 1e-5);
    std::vector<float> in = FrameEndVolumes(16, music);
    for (int j = 0; j < 16; ++j) {
        // Step 1 ran inside Switched, so frame end j shows step j + 2: in[0] is 0.5 * 2/15, about
        // 0.067. At j = 13 step 15 gives the full 0.5, and from then on the cap holds it there.
        EXPECT_NEAR(in[j], v * std::min(1.0f, (j + 2) / 15.0f), 1e-5) << "frame end " << j + 1;
    }

    // Fade-out: the same steps down to 0, then the music is muted.
    Switch();
    EXPECT_NEAR(music->Volume(), v * 14 / 15, 1e-5);
    std::vector<float> out;
    int mutedAt = -1;
    for (int j = 0; j < 17; ++j) {
        h.Step();
        out.push_back(music->Volume());
        // Keeps the first frame end at which the mute shows, as the source stays muted afterwards.
        if (music->Mute() && mutedAt < 0) mutedAt = j;
    }
    for (int j = 0; j < 17; ++j) {
        EXPECT_NEAR(out[j], v * std::max(0.0f, 1 - (j + 2) / 15.0f), 1e-5) << "frame end " << j + 1;
    }
    // Muted at the frame end after the one that reached 0 (t first stands at 0.5 there).
    EXPECT_GE(mutedAt, 13);
    EXPECT_LE(mutedAt, 15);
    // The volume first reaches 0 at j = 13, where 1 - 15/15 is 0. Asking for a 0 one frame before
    // the mute therefore leaves 14 or 15 for mutedAt.
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(mutedAt) - 1], 0.0f);
}

TEST_F(MusicObjectTest, AFadeStandsStillWhileTheTimeScaleIsZero) {
    Load();
    h.Step();
    Switched(-1, -1);
    // One second outlasts the 0.5 s fade-in, so the fade-out below starts from full volume.
    h.StepSeconds(1);
    Switch();  // back to the menu from a paused level
    h.Step(5);
    // Six of the 15 steps are done here, one in Switch and five in the frames, so the held volume
    // is about 0.5 * 9/15 = 0.3.
    const float held = music->Volume();
    EXPECT_GT(held, 0);

    engine::Time::SetTimeScale(0);
    std::vector<float> paused = FrameEndVolumes(30, music);
    // Compared exactly, since even one small step during the pause would be wrong.
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [&](float x) { return x == held; }));
    EXPECT_FALSE(music->Mute());

    // The menu sets the time scale back to 1 and its level-switched fade-in takes over.
    engine::Time::SetTimeScale(1);
    Switched(3, -1);
    // One sequence, not two: the fade-in replaces the halted fade-out. Left running, that one
    // would go on pulling the volume down and mute the music.
    EXPECT_EQ(musicObject->RunningSequenceCount(), 1);
    h.StepSeconds(0.6f);
    EXPECT_FALSE(music->Mute());
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
}

TEST_F(MusicObjectTest, LevelSwitchedPicksTheTrackAndRestartsItFromTheStart) {
    Load();
    h.Step();
    Switched(1, 1);
    struct Case {
        int chapter, level;
        std::string clip;
        std::vector<std::string> log;
        bool fades;
    };
    // The rows build on each other: {3, -1} leaves the menu track on, and the three rows after it
    // still expect it. Chapters count from 1, so chapter 2 takes the second entry of ChapterClips,
    // and with two entries both 0 and 7 fall outside. A chapter without a track still restarts the
    // current one and fades it in, unlike a level below -1.
    const std::vector<Case> cases = {
        {-1, -1, "music/menu", {"-1 -1"}, true},
        {2, 5, "music/chapter_2", {"2 5"}, true},
        {2, 6, "music/chapter_2", {"2 6"}, true},  // the same track again, from its start
        {1, 1, "music/chapter_1", {"1 1"}, true},
        {3, -1, "music/menu", {"3 -1"}, true},
        {1, -2, "music/menu", {"1 -2"}, false},  // below -1: ignored
        {7,
         1,
         "music/menu",
         {"7 1", "MusicObject has no track for chapter 7; the current track plays on"},
         true},
        {0,
         3,
         "music/menu",
         {"0 3", "MusicObject has no track for chapter 0; the current track plays on"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + " " + std::to_string(c.level));
        h.StepSeconds(0.7f);  // the track has run on and any fade has ended
        const double before = music->Time();
        // The track must be well past its start, or the check for a time below 0.01 would pass
        // without a restart.
        ASSERT_GT(before, 0.5);
        h.Log().Clear();
        Switched(c.chapter, c.level);
        EXPECT_EQ(h.Log().Lines(), c.log);
        EXPECT_EQ(MusicClip(), c.clip);
        EXPECT_TRUE(music->IsPlaying());
        if (c.fades) {
            EXPECT_LT(music->Time(), 0.01);
            EXPECT_EQ(musicObject->RunningSequenceCount(), 1);
            // The first fade step has run, so the volume is about 0.5 * 1/15 = 0.033.
            EXPECT_LT(music->Volume(), 0.1f);
        } else {
            EXPECT_GE(music->Time(), before);
            EXPECT_EQ(musicObject->RunningSequenceCount(), 0);
            EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
        }
    }
}

TEST_F(MusicObjectTest, AJingleMutesTheMusicUntilTheNextLevelSwitchEvenInABossFight) {
    Load();
    h.Step();
    Switched(1, 1);
    h.StepSeconds(1);
    musicObject->SetBossFightMusic();
    // Long enough for the 0.5 s fade-out to end and the boss track to be set, but not for its
    // fade-in to finish. The jingle thus arrives in the middle of a running fade.
    h.StepSeconds(0.6f);
    EXPECT_EQ(MusicClip(), "music/boss");

    AudioManager::Instance->PlayJingle(AudioManager::JingleType::Death);
    EXPECT_TRUE(music->Mute());  // at once, by the jingle's fade-in
    EXPECT_EQ(jingle->Clip()->Name(), "music/death");
    EXPECT_TRUE(jingle->IsPlaying());
    EXPECT_FALSE(jingle->Mute());
    std::vector<float> in = FrameEndVolumes(6, jingle);
    EXPECT_LT(in[0], in[4]);
    // 0.2 s is 6 frames at 30 a second, so the sixth frame end must show the full music volume.
    EXPECT_FLOAT_EQ(in[5], 0.5f);  // 0.2 s

    h.StepSeconds(3);
    EXPECT_TRUE(music->Mute());
    EXPECT_FLOAT_EQ(music->Volume(), 0);  // the boss fade that ran was stopped
    musicObject->SetBossFightMusic();     // another arena trigger changes nothing audible
    // Covers a whole boss change, 0.5 s out and 0.5 s in, so a mute that was merely lifted late
    // would show.
    h.StepSeconds(1.2f);
    EXPECT_TRUE(music->Mute());

    Switch();
    Switched(1, 2);
    // The level switch swaps the two sources back: music audible, jingle muted.
    EXPECT_FALSE(music->Mute());
    EXPECT_TRUE(jingle->Mute());
    EXPECT_EQ(MusicClip(), "music/chapter_1");

    AudioManager::Instance->PlayJingle(AudioManager::JingleType::Victory);
    EXPECT_EQ(jingle->Clip()->Name(), "music/victory");
}

TEST_F(MusicObjectTest, TheBossTrackFadesInAfterTheFadeOutNextToALevelFade) {
    Load();
    h.Step();
    Switched(2, 1);
    // Three frames leave the level's fade-in unfinished, so the boss change starts beside it and
    // two sequences run.
    h.Step(3);
    musicObject->SetBossFightMusic();  // started by name, the level's fade-in keeps running
    EXPECT_EQ(musicObject->RunningSequenceCount(), 2);
    h.StepSeconds(0.8f);
    EXPECT_EQ(MusicClip(), "music/boss");
    // The boss track starts after a fade-out of about 0.5 s, so at 0.8 s it has played for some
    // 0.3 s and its own fade-in is still under way.
    EXPECT_LT(music->Time(), 0.4);
    EXPECT_LT(music->Volume(), 0.5f);
    // Now 1.3 s have passed since the trigger, more than the 1 s that both fades take together.
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    EXPECT_FALSE(music->Mute());
    EXPECT_EQ(musicObject->RunningSequenceCount(), 0);

    musicObject->MuteMusicInTime(0.1f);
    // Twice the requested 0.1 s, which leaves room for the mute that follows the last fade step.
    h.StepSeconds(0.2f);
    EXPECT_TRUE(music->Mute());
}

TEST_F(MusicObjectTest, AVolumeChangeSetsBothSourcesAndARunningFadeFollowsTheNewVolume) {
    Load();
    h.Step();
    Switched(-1, -1);
    h.StepSeconds(1);
    AudioManager::Instance->SetMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(jingle->Volume(), 0.8f);

    Switch();
    h.Step(2);
    AudioManager::Instance->SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);
    h.Step();  // frame end 3 of the fade-out: 4 of 15 steps done, from the new volume
    // The fade takes its share of the current music volume, not of the one it began with: 0.3 *
    // 11/15 is 0.22, while the 0.5 stored at the start would give about 0.37.
    EXPECT_NEAR(music->Volume(), 0.3f * 11 / 15, 1e-5);
}

TEST_F(MusicObjectTest, TheFirstScenesStartPlaysOrMutesTheMusic) {
    Load(true);
    // No level event has chosen a track yet, so the source gets its clip by hand, before the frame
    // that runs the music's start.
    music->SetClip(engine::AudioClip::Load("music/menu"));
    h.Step();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->Mute());
}

TEST_F(MusicObjectTest, TheGameManagersFirstEventReachesTheMusicWhateverTheSceneOrder) {
    // The game manager comes first in the scene and raises (-1, -1) in its start, before the
    // music's start.
    Load(false, R"({"id": "gm", "name": "GameManager", "components": [
        {"class": "Assets.Scripts.InfoLoadManager"}]},)");
    h.Step();
    EXPECT_EQ(MusicClip(), "music/menu");
    // The event comes before the music's start, so the music must be listening earlier than that.
    // Its start, which mutes when NeedPlayOnFirstScene is false, must also leave the track already
    // begun alone.
    EXPECT_FALSE(music->Mute());
    h.StepSeconds(0.6f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->Mute());
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
}

TEST_F(MusicObjectTest, ADestroyedMusicObjectNoLongerListens) {
    Load();
    h.Step();
    engine::Destroy(musicObject->GetGameObject());
    h.Step();
    // The object is gone, so a handler left on one of these four events would run on a dead
    // component.
    Switch();
    Switched(1, 1);
    AudioManager::OnMusicVolumeChangedDelegate.Raise(0.1f);
    AudioManager::OnSetJingleDelegate.Raise(AudioManager::JingleType::Victory);
    h.Step();
    EXPECT_TRUE(InfoLoadManager::OnLevelSwitchedDelegate.Empty());
    EXPECT_TRUE(AudioManager::OnSetJingleDelegate.Empty());
}

TEST_F(MusicObjectTest, MissingSourcesAreLoggedAndPassedOver) {
    Tone("music/menu", 1.0);
    auto* go = h.Create("Audio");
    go->AddComponent<AudioManager>();
    auto* bare = go->AddComponent<MusicObject>();
    // With a clip set, the missing source is what the menu event runs into.
    bare->MainMenuClip = engine::AudioClip::Load("music/menu");
    h.Step();
    h.Log().Clear();
    Switched(-1, -1);
    // Twenty frames outlast the 0.5 s level fade, and the ten below outlast the 0.2 s jingle fade,
    // so both run to their end without a source.
    h.Step(20);
    AudioManager::Instance->PlayJingle(AudioManager::JingleType::Victory);
    h.Step(10);
    EXPECT_TRUE(h.Log().Contains("MusicObject has no MusicSource"));
    EXPECT_TRUE(h.Log().Contains("MusicObject has no JingleSource"));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The placeholder clips the foundation plays are in the assets, readable and small.
TEST(PlaceholderClipsTest, EveryClipTheFoundationPlaysDecodes) {
    // A harness of its own, pointed at the real assets, makes Load decode the actual files instead
    // of finding the fixture's tones.
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    engine::AudioModule::Install({.openDevice = false});
    const char* names[] = {"music/menu",      "music/chapter_1", "music/chapter_2",
                           "music/chapter_3", "music/chapter_4", "music/chapter_5",
                           "music/boss",      "music/victory",   "music/death",
                           "Jump_1",          "Jump_2",          "Damage_1",
                           "Damage_2",        "Damage_3",        "Damage_4",
                           "Click",           "Menu_down",       "Menu_up"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        engine::AudioClipPtr clip = engine::AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.04);
        EXPECT_LE(clip->Length(), 4.01);
        const auto file =
            std::filesystem::path(PLATFORMER_ASSETS_DIR) / "sounds" / (std::string(name) + ".ogg");
        EXPECT_LT(std::filesystem::file_size(file), 200u * 1024u);
    }
    // A clip that loads but leaves a message in the log fails here too.
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace
}  // namespace game
