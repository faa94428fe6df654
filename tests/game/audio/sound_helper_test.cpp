/*
 * Tests the component that plays clips by key on a pool of audio sources. A play request takes an
 * idle source or adds one when all are busy, while stop and pitch requests search the pool in
 * order for the first source holding the key's clip. The tests call the handlers directly, let
 * time pass through the harness and read the pool back in order. Results depend on shared state:
 * the audio manager supplies the volume, the random seed fixes the draws, and the log collects the
 * refusals.
 */
#include "game/foundation/sound_helper_object.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "game/foundation/audio_manager.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"

namespace game {
namespace {

using audio_test::AudioTest;
using audio_test::Tone;

class SoundHelperTest : public AudioTest {
  protected:
    // The seed fixes the pitch and suffix draws, so a run can be repeated. The manager comes first
    // because helpers read the volume from it when they make a source.
    void SetUp() override {
        engine::Random::Seed(1234);
        CreateManager();
        // Half a second outlasts a single step, so these clips keep their source busy until a test
        // waits longer than that.
        for (const char* name : {"Hit", "Bump", "Ride", "Wind"}) clips[name] = Tone(name, 0.5);
        for (const char* name : {"Jump_", "Jump_0", "Jump_1", "Jump_2", "Jump_3", "Damage_0",
                                 "Damage_1", "Damage_2", "Damage_3", "Damage_4", "Damage_5"}) {
            clips[name] = Tone(name, 0.01);  // over within a frame
        }
    }

    // The entries and start loops have to be in place before the step, because starting the helper
    // plays those loops. With start set to false it is left unstarted and has no sources yet.
    SoundHelperObject* NewHelper(const char* name = "Hero", bool start = true,
                                 std::vector<std::string> startLoops = {}) {
        auto* helper = h.Create(name)->AddComponent<SoundHelperObject>();
        for (auto& [key, clip] : clips)
            helper->StringToAudioClipDictionary->dictionary->Set(key, clip);
        for (auto& key : startLoops) helper->ToPlayOnStartWithLoop.Items().push_back(key);
        if (start) h.Step();
        return helper;
    }

    // The pool in order: each source's clip ("-" for none), then P while playing, L when looping.
    static std::string Describe(const SoundHelperObject* helper) {
        std::string out;
        for (const auto& handle : helper->Sources()) {
            const engine::AudioSource* s = handle.Get();
            if (!out.empty()) out += " | ";
            // A stopped source keeps its clip, so a clip name without flags means idle, not empty.
            out += s->Clip() ? s->Clip()->Name() : "-";
            std::string flags = std::string(s->IsPlaying() ? "P" : "") + (s->Loop() ? "L" : "");
            if (!flags.empty()) out += " " + flags;
        }
        return out;
    }

    engine::AudioSource* Source(const SoundHelperObject* helper, int i) {
        return helper->Sources()[i].Get();
    }

    std::map<std::string, engine::AudioClipPtr> clips;
};

TEST_F(SoundHelperTest, PoolScenarios) {
    using Act = std::function<void(SoundHelperObject&, engine::testing::Harness&)>;
    // The key is captured by value because the action runs long after this factory call has
    // returned.
    auto shot = [](std::string key) {
        return Act([key](SoundHelperObject& s, auto&) { s.OnSoundEvent(key, false, 0, 0); });
    };
    auto loop = [](std::string key, bool on) {
        return Act([key, on](SoundHelperObject& s, auto&) { s.OnSoundLoopEvent(key, on); });
    };
    auto stop = [](std::string key) {
        return Act([key](SoundHelperObject& s, auto&) { s.OnSoundStopEvent(key); });
    };
    // The rows wait 0.6 seconds, just past the half-second clips, so one-shots have ended while
    // loops go on.
    auto wait = [](float seconds) {
        return Act(
            [seconds](SoundHelperObject&, engine::testing::Harness& h) { h.StepSeconds(seconds); });
    };
    struct Row {
        const char* scenario;
        std::vector<Act> acts;
        std::string pool;
        // The two kinds of stop differ here: a loop stop that finds no source is silent, while a
        // stop request logs it. Both log a key that has no entry.
        std::vector<std::string> log;
    };
    // Searches take the first match, even an idle one. In the row with an earlier idle source, the
    // shot takes source 0 and the loop adds source 1; after 0.6 seconds source 0 is idle but still
    // holds Ride, so the loop stop picks it and source 1 keeps looping. The source is also taken
    // before the key is looked up: after a busy Hit, the first Nope adds source 1 and the second
    // reuses it, so the pool stays at two with two log lines.
    const std::vector<Row> rows = {
        {"a fresh helper has one source without a clip", {}, "-", {}},
        {"the first one-shot takes it", {shot("Hit")}, "Hit P", {}},
        {"a busy pool grows by one", {shot("Hit"), shot("Hit")}, "Hit P | Hit P", {}},
        {"an idle source is reused", {shot("Hit"), wait(0.6f), shot("Bump")}, "Bump P", {}},
        {"a loop starts on a free source", {loop("Ride", true)}, "Ride PL", {}},
        {"a stopped loop frees its source",
         {loop("Ride", true), loop("Ride", false), shot("Hit")},
         "Hit P",
         {}},
        {"the same loop twice loops twice; one stop stops the first",
         {loop("Ride", true), loop("Ride", true), loop("Ride", false)},
         "Ride | Ride PL",
         {}},
        {"a loop stop takes an earlier idle source holding that clip",
         {shot("Ride"), loop("Ride", true), wait(0.6f), loop("Ride", false)},
         "Ride | Ride PL",
         {}},
        {"a stop request leaves the loop flag", {loop("Ride", true), stop("Ride")}, "Ride L", {}},
        {"a one-shot clears a loop flag left on its source",
         {loop("Ride", true), stop("Ride"), shot("Hit"), wait(0.6f)},
         "Hit",
         {}},
        {"a key without an entry plays nothing",
         {shot("Nope")},
         "-",
         {"No sound clip for the key Nope"}},
        {"it keeps the source it took, new or not",
         {shot("Hit"), shot("Nope"), loop("Nope", true)},
         "Hit P | -",
         {"No sound clip for the key Nope", "No sound clip for the key Nope"}},
        {"a stop finding no source is logged",
         {shot("Hit"), stop("Bump")},
         "Hit P",
         {"No sound source holds the clip of the key Bump"}},
        {"a search failing on a missing key is logged",
         {shot("Hit"), loop("Nope", false), stop("Nope")},
         "Hit P",
         {"No sound clip for the key Nope", "No sound clip for the key Nope"}},
        {"searches pass over sources without a clip",
         {loop("Ride", false), stop("Ride")},
         "-",
         {"No sound source holds the clip of the key Ride"}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scenario);
        // Each row gets its own helper, since a pool keeps its size and clips from earlier
        // requests.
        SoundHelperObject* helper = NewHelper(("Helper " + std::to_string(n++)).c_str());
        // Cleared after the helper has started, so only the row's own actions are compared.
        h.Log().Clear();
        for (const Act& act : row.acts) act(*helper, h);
        EXPECT_EQ(Describe(helper), row.pool);
        EXPECT_EQ(h.Log().Lines(), row.log);
        engine::Destroy(helper->GetGameObject());
    }
}

TEST_F(SoundHelperTest, ARangedRequestAppendsASuffixFromMinToMaxInclusive) {
    SoundHelperObject* helper = NewHelper();
    struct Case {
        const char* key;
        bool range;
        int min, max;
        std::set<std::string> expected;
    };
    // The drawn number is appended to the key, so Jump_ with 1 to 2 asks for Jump_1 or Jump_2.
    // Jump_0 and Jump_3 also have clips, which means a draw outside the range would appear in the
    // set. Without the range flag the limits are ignored and the bare key is used. Equal limits
    // are allowed and give that one number.
    const Case cases[] = {
        {"Jump_", true, 1, 2, {"Jump_1", "Jump_2"}},
        {"Damage_", true, 1, 4, {"Damage_1", "Damage_2", "Damage_3", "Damage_4"}},
        {"Jump_", false, 1, 2, {"Jump_"}},
        {"Jump_", true, 3, 3, {"Jump_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.range ? " ranged" : ""));
        std::set<std::string> seen;
        // With at most four suffixes to hit, 200 requests make it practically impossible to miss
        // one by chance.
        for (int i = 0; i < 200; ++i) {
            helper->OnSoundEvent(c.key, c.range, c.min, c.max);
            seen.insert(Source(helper, 0)->Clip()->Name());
            h.Step();  // the short clip ends, the source is free again
        }
        EXPECT_EQ(seen, c.expected);
        // The step after each request frees the source in time, so 200 requests never need a
        // second one.
        EXPECT_EQ(helper->Sources().Count(), 1);
    }
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST_F(SoundHelperTest, OneShotsDrawTheirPitchAndLoopsKeepTheSourcesPitch) {
    SoundHelperObject* helper = NewHelper();
    std::vector<float> pitches;
    // Two requests in a row need two sources, giving 100 pitches over 50 rounds. The wait leaves
    // room for a slowed clip: at a pitch of 0.95, half a second becomes about 0.53.
    for (int i = 0; i < 50; ++i) {
        helper->OnSoundEvent("Hit", false, 0, 0);
        helper->OnSoundEvent("Hit", false, 0, 0);
        for (int s = 0; s < 2; ++s) pitches.push_back(Source(helper, s)->Pitch());
        h.StepSeconds(0.6f);
    }
    for (float p : pitches) {
        EXPECT_GE(p, 0.95f);
        EXPECT_LE(p, 1.05f);
    }
    EXPECT_NE(pitches[0], pitches[1]);  // each one-shot draws its own
    // Allows a few equal values among the 100 draws while still ruling out a pitch picked from a
    // short list.
    EXPECT_GT(std::set<float>(pitches.begin(), pitches.end()).size(), 90u);

    // A loop on the source of the last one-shot runs at that one-shot's pitch; a new source at 1.
    const float last = Source(helper, 0)->Pitch();
    // Both sources are idle, so Ride takes source 0 and Wind source 1. The second Ride finds none
    // free and adds source 2, which has never had a pitch drawn for it.
    helper->OnSoundLoopEvent("Ride", true);
    helper->OnSoundLoopEvent("Wind", true);
    helper->OnSoundLoopEvent("Ride", true);
    EXPECT_EQ(Describe(helper), "Ride PL | Wind PL | Ride PL");
    EXPECT_EQ(Source(helper, 0)->Pitch(), last);
    EXPECT_EQ(Source(helper, 2)->Pitch(), 1.0f);

    // A pitch request sets the first source holding the clip.
    helper->OnSoundSpeedChanged("Ride", 1.5f);
    EXPECT_EQ(Source(helper, 0)->Pitch(), 1.5f);
    EXPECT_EQ(Source(helper, 2)->Pitch(), 1.0f);
    helper->OnSoundSpeedChanged("Bump", 2.0f);  // no source holds it: nothing
    // Unlike a stop request, a pitch request that finds no source leaves no log line.
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST_F(SoundHelperTest, NewSourcesTakeTheSettingsAndAVolumeChangeReachesEverySource) {
    AudioManager::Instance->SetSoundVolume(0.8f);
    SoundHelperObject* hero = NewHelper("Hero");
    auto* wolf = h.Create("Wolf")->AddComponent<SoundHelperObject>();
    // Set before the step, because the first source is made at the start and copies these settings
    // then.
    wolf->SpatialBlend = 0.5f;
    wolf->MinDistance = 2;
    wolf->MaxDistance = 30;
    wolf->StringToAudioClipDictionary->dictionary->Set("Hit", clips["Hit"]);
    h.Step();
    const engine::AudioSource* first = Source(wolf, 0);
    EXPECT_FLOAT_EQ(first->Volume(), 0.8f);
    EXPECT_FALSE(first->PlayOnAwake());
    EXPECT_FLOAT_EQ(first->SpatialBlend(), 0.5f);
    EXPECT_FLOAT_EQ(first->MinDistance(), 2);
    EXPECT_FLOAT_EQ(first->MaxDistance(), 30);
    EXPECT_EQ(first->GetGameObject(), wolf->GetGameObject());
    // The hero's settings were left alone, so these are the component's defaults.
    EXPECT_FLOAT_EQ(Source(hero, 0)->SpatialBlend(), 1);
    EXPECT_FLOAT_EQ(Source(hero, 0)->MinDistance(), 11.5f);
    EXPECT_FLOAT_EQ(Source(hero, 0)->MaxDistance(), 14);

    hero->OnSoundLoopEvent("Ride", true);
    hero->OnSoundEvent("Hit", false, 0, 0);
    wolf->OnSoundEvent("Hit", false, 0, 0);
    // By now the hero has a looping and a one-shot source and the wolf has one playing, so the
    // change must reach several sources on two objects.
    AudioManager::Instance->SetSoundVolume(0.4f);
    for (const SoundHelperObject* helper : {hero, wolf}) {
        for (const auto& s : helper->Sources()) EXPECT_FLOAT_EQ(s->Volume(), 0.4f);
    }
    // The new volume is applied to the running source without stopping it.
    EXPECT_TRUE(Source(hero, 0)->IsPlaying());
    wolf->OnSoundEvent("Hit", false, 0, 0);  // a new source reads the current volume
    EXPECT_EQ(wolf->Sources().Count(), 2);
    EXPECT_FLOAT_EQ(Source(wolf, 1)->Volume(), 0.4f);
}

TEST_F(SoundHelperTest, StartLoopsAndRequestsBeforeTheStart) {
    // No step runs before the requests, so the helper has no pool to serve them from.
    SoundHelperObject* early = NewHelper("Early", false);
    early->OnSoundEvent("Hit", false, 0, 0);
    early->OnSoundLoopEvent("Ride", true);
    early->OnSoundLoopEvent("Ride", false);
    early->OnSoundSpeedChanged("Ride", 2);
    early->OnSoundStopEvent("Ride");
    EXPECT_EQ(early->Sources().Count(), 0);
    // Five requests leave three lines: the one-shot and the loop start are skipped silently, while
    // the loop stop, pitch and stop requests are logged.
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "The sound helper has not started; the loop stop request for Ride is skipped",
                  "The sound helper has not started; the pitch request for Ride is skipped",
                  "The sound helper has not started; the stop request for Ride is skipped"}));
    h.Step();
    EXPECT_EQ(Describe(early), "-");  // the early requests left nothing behind

    // The first start loop uses the source the helper begins with, and the second adds another.
    SoundHelperObject* looping = NewHelper("Looping", true, {"Ride", "Wind"});
    EXPECT_EQ(Describe(looping), "Ride PL | Wind PL");
}

TEST_F(SoundHelperTest, ALoopStoppedBySwitchingTheObjectOffDoesNotTurnTheNextOneShotIntoALoop) {
    SoundHelperObject* helper = NewHelper();
    helper->OnSoundLoopEvent("Ride", true);
    helper->GetGameObject()->SetActive(false);
    helper->GetGameObject()->SetActive(true);
    EXPECT_EQ(Describe(helper), "Ride L");  // stopped with the object, flag left set

    // The one-shot has to reset the flag on the source it takes. Otherwise Hit would repeat and
    // still be playing after the wait of 0.7 seconds below.
    helper->OnSoundEvent("Hit", false, 0, 0);
    EXPECT_EQ(Describe(helper), "Hit P");
    h.StepSeconds(0.7f);
    EXPECT_EQ(Describe(helper), "Hit");
}

TEST_F(SoundHelperTest, WithoutAnAudioManagerSourcesKeepTheirVolumeAndSayWhy) {
    engine::Destroy(AudioManager::Instance->GetGameObject());
    // The step completes the destruction before the new helper starts. Clearing the log then
    // leaves only what that helper says.
    h.Step();
    h.Log().Clear();
    SoundHelperObject* helper = NewHelper();
    EXPECT_EQ(helper->Sources().Count(), 1);
    // A volume of 1 is what a source has when nothing sets it.
    EXPECT_FLOAT_EQ(Source(helper, 0)->Volume(), 1);
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{
                  "There is no AudioManager; the new sound source keeps its volume"});
}

TEST_F(SoundHelperTest, ADestroyedHelperIsNoLongerReachedByTheVolumeEvent) {
    SoundHelperObject* helper = NewHelper();
    helper->OnSoundEvent("Hit", false, 0, 0);
    engine::Destroy(helper->GetGameObject());
    // The helper must have left the volume event by the end of this step, before the change below
    // calls the remaining listeners.
    h.Step();
    AudioManager::Instance->SetSoundVolume(0.2f);  // must not touch the gone sources
    // The delegate belongs to the class, not to one manager, so a listener left behind would not
    // go away with its helper. Empty is the right result because this helper was the only one
    // made.
    EXPECT_TRUE(AudioManager::OnSoundVolumeChangedDelegate.Empty());
}

}  // namespace
}  // namespace game
