/*
 * Checks playing state, position and gain of audio sources against simulated time. Each test
 * creates sources with generated tones of known length, steps the harness clock and compares the
 * result with a time worked out by hand. The expectations are the same with and without a device,
 * because a silent source has to keep the same timing as an audible one. The tests at the end
 * cover streamed music among many short sounds and a device that fails to open.
 */
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/al_backend.hpp"
#include "engine/audio/attenuation.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/audio/audio_test_support.hpp"

namespace engine {
namespace {

using audio_test::Tone;

// Every timing and state test runs twice: silent (no device) and on OpenAL's null device.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        AudioModule& m = AudioModule::Install({.openDevice = GetParam()});
        // Skipping in SetUp also skips the test body, so a machine without the null driver reports
        // a skip and not a failure.
        if (GetParam() && !m.HasDevice()) GTEST_SKIP() << "OpenAL's null driver is not available";
        h.SetFrameDelta(0.01f);
    }

    // Returns a source that stays silent until Play. Play-on-awake is switched off before the clip
    // is set, so there is no moment at which the sound could start by itself.
    AudioSource* NewSource(AudioClipPtr clip, const char* name = "Source") {
        auto* s = h.Create(name)->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        return s;
    }

    testing::Harness h;
};

INSTANTIATE_TEST_SUITE_P(Output, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NullDevice" : "NoDevice"; });

TEST_P(AudioSourceTest, PlayingEndsAfterLengthOverPitchAndLoopsKeepPlaying) {
    struct Case {
        float pitch;
        bool loop;
        float endsAfter;  // seconds; 0: never
    };
    // A sound ends after length divided by pitch: the 1 s tone takes 0.5 s at pitch 2 and 2 s at
    // pitch 0.5.
    const Case cases[] = {
        {1.0f, false, 1.0f}, {2.0f, false, 0.5f}, {0.5f, false, 2.0f}, {1.0f, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " looping" : ""));
        AudioSource* s = NewSource(Tone("tone", 1.0));
        s->SetPitch(c.pitch);
        s->SetLoop(c.loop);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        const float until = c.loop ? 3.5f : c.endsAfter;
        // The state is read 0.05 s before and 0.05 s after the expected end, five frames on each
        // side, so rounding in the summed frame times does not matter.
        h.StepSeconds(until - 0.05f);
        EXPECT_TRUE(s->IsPlaying());
        h.StepSeconds(0.1f);
        EXPECT_EQ(s->IsPlaying(), c.loop);
        if (c.loop) {
            EXPECT_NEAR(s->Time(), 0.55, 0.02);  // wrapped, 3.55 s into a 1 s clip
        }
        // The object is destroyed and one more frame is run, so the next case starts with its
        // source alone.
        Destroy(s->GetGameObject());
        h.Step();
    }
}

TEST_P(AudioSourceTest, PitchChangedMidwayMovesTheEnd) {
    AudioSource* s = NewSource(Tone("tone", 1.0));
    s->Play();
    h.StepSeconds(0.5f);
    s->SetPitch(0.5f);  // the remaining 0.5 s of clip now take 1 s
    // The end has moved from 1.0 s to 1.5 s; the two checks fall at 1.4 s and 1.6 s.
    h.StepSeconds(0.9f);
    EXPECT_TRUE(s->IsPlaying());
    h.StepSeconds(0.2f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(AudioSourceTest, TimeScaleDoesNotHoldSoundsButPausesDo) {
    AudioSource* a = NewSource(Tone("tone", 1.0));
    AudioSource* b = NewSource(Tone("tone", 1.0));
    a->Play();
    b->Play();
    Time::SetTimeScale(0);
    h.StepSeconds(0.5f);
    // Both sources stand at 0.5 s here. During the next 0.6 s a passes its end at 1.0 s while b
    // keeps its position.
    b->Pause();
    EXPECT_FALSE(b->IsPlaying());
    h.StepSeconds(0.6f);
    EXPECT_FALSE(a->IsPlaying());  // ended on the unscaled clock
    // b goes on from 0.5 s, so 0.4 s later it stands at 0.9 s.
    b->UnPause();
    EXPECT_TRUE(b->IsPlaying());
    h.StepSeconds(0.4f);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_NEAR(b->Time(), 0.9, 0.02);

    // The application-wide pause holds every source, playing flag included.
    AudioListener::SetPause(true);
    h.StepSeconds(1.0f);
    EXPECT_TRUE(b->IsPlaying());
    AudioListener::SetPause(false);
    // b needs 0.1 s more from its 0.9 s. It ends within this step only if the second spent in the
    // application-wide pause was not counted and the position was kept.
    h.StepSeconds(0.15f);
    EXPECT_FALSE(b->IsPlaying());
}

TEST_P(AudioSourceTest, PlayRestartsFromTheStart) {
    AudioSource* s = NewSource(Tone("tone", 1.0));
    s->Play();
    h.StepSeconds(0.7f);
    EXPECT_NEAR(s->Time(), 0.7, 0.02);
    // Play on a source that is already playing rewinds it and is not ignored.
    s->Play();
    EXPECT_EQ(s->Time(), 0.0f);
    h.StepSeconds(0.7f);
    EXPECT_TRUE(s->IsPlaying());  // 0.7 s into the restarted clip, not 1.4 s
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(AudioSourceTest, SwitchingTheObjectOffStopsForGood) {
    AudioSource* s = NewSource(Tone("tone", 2.0));
    // Looping rules out that the sound simply came to its end when IsPlaying turns false.
    s->SetLoop(true);
    s->Play();
    h.Step(10);
    s->GetGameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    // NewSource switched play-on-awake off, so enabling the object must not bring the sound back.
    s->GetGameObject()->SetActive(true);
    h.Step(10);
    EXPECT_FALSE(s->IsPlaying());
    // Play on a switched-off source does nothing.
    s->GetGameObject()->SetActive(false);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(h.Log().Contains("Can not play a disabled audio source"));

    // With play-on-awake a source starts over each time it is switched on.
    AudioSource* ambient = NewSource(Tone("tone", 2.0), "Ambient");
    // Setting the flag does not start anything here; switching the object off and on again does.
    ambient->SetPlayOnAwake(true);
    ambient->GetGameObject()->SetActive(false);
    ambient->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(ambient->Time(), 0.0f);
}

TEST_P(AudioSourceTest, SourcesAddedAtRunTimeAndFromSceneFiles) {
    // The scene names its clip as text, so the clip has to be in the library before the scene is
    // loaded. No sound file is involved.
    AudioModule::Get().Clips().Add(Tone("hum", 0.5));
    h.LoadSceneFromString("S", R"({"objects": [
        {"id": 1, "name": "Speaker", "components": [{"class": "Engine.AudioSource", "fields": {
            "clip": "hum", "volume": 0.25, "pitch": 2, "loop": false, "mute": false, "spatialBlend": 1,
            "minDistance": 11.5, "maxDistance": 14, "playOnAwake": true}}]}]})");
    auto* s = GameObject::Find("Speaker")->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Clip(), nullptr);
    EXPECT_EQ(s->Clip()->Name(), "hum");
    EXPECT_EQ(s->Clip(), AudioClip::Load("hum"));  // loaded once, shared
    EXPECT_FLOAT_EQ(s->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(s->MinDistance(), 11.5f);
    EXPECT_FLOAT_EQ(s->MaxDistance(), 14.0f);
    EXPECT_TRUE(s->IsPlaying());  // played on creation
    // At pitch 2 the sound is over after 0.25 s, so 0.3 s is past its end.
    h.StepSeconds(0.3f);          // 0.5 s at pitch 2
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Class()->fullName, "Engine.AudioSource");
}

TEST_P(AudioSourceTest, LinearRolloffOverTheThreeDimensionalDistance) {
    // The listener sits on the camera, 10 units in front of the play plane.
    h.Create("Main Camera")
        ->AddComponent<AudioListener>()
        ->GetTransform()
        ->SetPosition({0, 0, -10});
    // Between the distances 11.5 and 14 the gain falls in a straight line over 2.5 units.
    AudioSource* s = NewSource(Tone("tone", 1.0));
    s->SetMinDistance(11.5f);
    s->SetMaxDistance(14.0f);
    s->SetVolume(0.8f);
    struct Case {
        float x;
        float blend;
        float gain;
    };
    // Distance sqrt(100 + x²): x 0 -> 10, x 6 -> 11.66, x 8 -> 12.81, x 9.8 -> 14.0, x 20 -> 22.4.
    const float d8 = std::sqrt(164.0f);
    // The gain is volume × (1 - blend + blend × rolloff). At x = 8 the rolloff is (14 - 12.81) /
    // 2.5 = 0.48, so full blend gives about 0.38 and half blend about 0.59. At x = 20 the rolloff
    // is 0, and a blend of 0.25 leaves 0.8 × 0.75 = 0.6.
    const Case cases[] = {
        {0, 1, 0.8f},
        {6, 1, 0.8f * (14 - std::sqrt(136.0f)) / 2.5f},
        {8, 1, 0.8f * (14 - d8) / 2.5f},
        {20, 1, 0.0f},
        {20, 0, 0.8f},
        {20, 0.25f, 0.6f},
        {8, 0.5f, 0.8f * (0.5f + 0.5f * (14 - d8) / 2.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " blend " + std::to_string(c.blend));
        s->GetTransform()->SetPosition({c.x, 0, 0});
        s->SetSpatialBlend(c.blend);
        // The gain is read after a frame has run with the new position and blend.
        h.Step();
        EXPECT_NEAR(s->Gain(), c.gain, 1e-4);
    }
    // The pure curve: full inside the minimum, zero beyond the maximum, a straight line between.
    EXPECT_EQ(LinearRolloff(0, 2, 10), 1.0f);
    EXPECT_EQ(LinearRolloff(2, 2, 10), 1.0f);
    // (10 - 4) / (10 - 2) = 0.75.
    EXPECT_FLOAT_EQ(LinearRolloff(4, 2, 10), 0.75f);
    EXPECT_FLOAT_EQ(LinearRolloff(6, 2, 10), 0.5f);
    EXPECT_EQ(LinearRolloff(10, 2, 10), 0.0f);
    EXPECT_EQ(LinearRolloff(50, 2, 10), 0.0f);

    // Without a listener the 3D share is silent and the 2D share plays.
    s->GetTransform()->SetPosition({0, 0, 0});
    s->SetSpatialBlend(0.5f);
    GameObject::Find("Main Camera")->SetActive(false);
    h.Step();
    // Only the 2D half of the volume is left: 0.8 × 0.5 = 0.4.
    EXPECT_NEAR(s->Gain(), 0.4f, 1e-5);
}

TEST_P(AudioSourceTest, VolumeAndMuteAreIndependentAndTakeEffectAtOnce) {
    AudioSource* s = NewSource(Tone("tone", 1.0));
    s->Play();
    s->SetVolume(0.5f);
    // No step lies between the setters and these reads, so a change that waited for the next frame
    // would fail here.
    EXPECT_FLOAT_EQ(s->Gain(), 0.5f);
    s->SetMute(true);
    EXPECT_EQ(s->Gain(), 0.0f);
    // Muting leaves the stored volume alone, so unmuting can bring back whatever was set last,
    // even a value set while muted.
    EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
    s->SetVolume(0.3f);  // while muted
    EXPECT_EQ(s->Gain(), 0.0f);
    s->SetMute(false);
    EXPECT_FLOAT_EQ(s->Gain(), 0.3f);
    EXPECT_TRUE(s->IsPlaying());  // muting does not stop
    // Values above 1 are clamped to 1.
    s->SetVolume(4.0f);
    EXPECT_EQ(s->Volume(), 1.0f);
    // NaN compares false with everything, so a plain range check can let it through; the volume
    // must still read 1.
    s->SetVolume(std::nanf(""));
    EXPECT_EQ(s->Volume(), 1.0f);
}

TEST_P(AudioSourceTest, StreamedMusicLoopsAndManySourcesPlayAtOnce) {
    // The 12 s trailer sound is above the streaming limit.
    testing::Harness assets({.frameDelta = 0.05f, .assetsDirectory = PLATFORMER_ASSETS_DIR});
    // Installed again for the second harness, which has the real assets directory and a longer
    // frame of 0.05 s.
    AudioModule& m = AudioModule::Install({.openDevice = GetParam()});
    auto music = AudioClip::Load("trailer");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_NEAR(music->Length(), 12.0, 0.05);
    auto* s = assets.Create("Music")->AddComponent<AudioSource>();
    s->SetClip(music);
    s->SetLoop(true);
    s->Play();
    std::vector<AudioSource*> effects;
    // Forty sounds of 3 s start together with the music and are all over long before the 13 s are
    // up.
    for (int i = 0; i < 40; ++i) {
        auto* e = assets.Create("Effect")->AddComponent<AudioSource>();
        e->SetClip(AudioClip::Load("studio"));
        e->Play();
        effects.push_back(e);
    }
    assets.StepSeconds(13.0f);
    EXPECT_TRUE(s->IsPlaying());
    // 13 s into a 12 s loop is 1 s into the second round; the tolerance is just over one frame.
    EXPECT_NEAR(s->Time(), 1.0, 0.06);
    for (auto* e : effects) EXPECT_FALSE(e->IsPlaying());
    if (m.HasDevice()) {
        // The looping music is the one voice left, so the forty finished effects must have given
        // theirs back.
        EXPECT_EQ(m.Backend()->ActiveVoices(), 1);
    }
}

TEST(AudioModuleTest, ADeviceThatFailsToOpenLeavesSoundSilentButTimed) {
    testing::Harness h;
    // Asking for a device by a name that does not exist forces the failure. The module must still
    // be installed and usable afterwards.
    AudioModule& m = AudioModule::Install({.openDevice = true, .deviceName = "No Such Device"});
    EXPECT_FALSE(m.HasDevice());
    EXPECT_TRUE(
        h.Log().Contains("Sound is off: sound device \"No Such Device\" could not be opened"));
    auto* s = h.Create()->AddComponent<AudioSource>();
    s->SetClip(Tone("tone", 0.5));
    s->Play();
    // The 0.5 s tone is still playing at 0.4 s and over at 0.6 s, as it would be with a device.
    h.StepSeconds(0.4f);
    EXPECT_TRUE(s->IsPlaying());
    h.StepSeconds(0.2f);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
}  // namespace engine
