/*
 * Tests the events that carry one-shot, loop, pitch and stop requests to a sound helper. An event
 * can get its listener from Initialize, which looks for a helper on the given object, from
 * AddListener at run time, or from scene data. The tests invoke the event and then look at the
 * helper's sources, its listener count and the log. A helper needs one step to start before it has
 * a source to play on, so each test steps before it expects sound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_helper_object.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"
#include "game/foundation/sound_speed_event.hpp"
#include "game/foundation/sound_stop_additional_event.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"

namespace game {
namespace {

using audio_test::AudioTest;
using audio_test::Tone;

// A component that makes sounds: one event behind an accessor that binds it to its own object,
// and four that the scene binds.
class SoundRequester : public engine::ScriptComponent {
    ENGINE_CLASS(SoundRequester)
  public:
    // These stay without listeners until a test initializes them, adds a listener or loads a scene
    // that names one.
    SoundAdditionalEvent ClickEvent;
    SoundLoopAdditionalEvent LoopEvent;
    SoundSpeedEvent PitchEvent;
    SoundStopAdditionalEvent StopEvent;

    // Calls Initialize on each access, which relies on repeated calls being harmless: a bound
    // event stays as it is, while an unbound one gets another chance to find a helper.
    SoundAdditionalEvent& SoundEvent() {
        _soundEvent.Initialize(GetGameObject());
        return _soundEvent;
    }
    SoundAdditionalEvent _soundEvent;
};
ENGINE_REGISTER(SoundRequester, "Tests.SoundRequester", engine::kScriptComponentClassName);
void SoundRequester::Reflect(engine::ClassBuilder<SoundRequester>& c) {
    // These names are the keys under which a scene's fields supply the listeners.
    c.Field("ClickEvent", &SoundRequester::ClickEvent)
        .Field("LoopEvent", &SoundRequester::LoopEvent)
        .Field("PitchEvent", &SoundRequester::PitchEvent)
        .Field("StopEvent", &SoundRequester::StopEvent)
        .Field("_soundEvent", &SoundRequester::_soundEvent, engine::Private);
}

class SoundEventTest : public AudioTest {
  protected:
    // The seed makes the random pitches repeatable. The manager has to exist before a helper
    // starts, because new sources take their volume from it and log a line when it is absent. The
    // clips last half a second, so they are still playing when a test counts them.
    void SetUp() override {
        engine::Random::Seed(99);
        CreateManager();
        Tone("Hit", 0.5);
        Tone("Ride", 0.5);
    }

    // An object with a started sound helper that knows "Hit" and "Ride".
    engine::GameObject* WithHelper(const char* name) {
        auto* go = h.Create(name);
        auto* helper = go->AddComponent<SoundHelperObject>();
        // The entries are set before the step that starts the helper, so it never runs without its
        // clips.
        for (const char* key : {"Hit", "Ride"})
            helper->StringToAudioClipDictionary->dictionary->Set(key, engine::AudioClip::Load(key));
        h.Step();
        return go;
    }

    // Adds each playing source as 1. The object must have a sound helper.
    static int Playing(engine::GameObject* go) {
        int n = 0;
        for (const auto& s : go->GetComponent<SoundHelperObject>()->Sources()) n += s->IsPlaying();
        return n;
    }
};

TEST_F(SoundEventTest, TheAccessorBindsTheEventToItsOwnHelperOnce) {
    engine::GameObject* hero = WithHelper("Hero");
    auto* requester = hero->AddComponent<SoundRequester>();
    requester->SoundEvent().Invoke("Hit", false, 0, 0);
    // Two requests give two playing sources. Had the second access added another listener, the
    // second request would have played twice and the count would be 3.
    requester->SoundEvent().Invoke("Hit", false, 0, 0);
    EXPECT_EQ(Playing(hero), 2);
    EXPECT_EQ(requester->_soundEvent.ListenersCount, 1);
    EXPECT_EQ(requester->_soundEvent._lastInited.Get(), hero);

    // Bound to a live object: another object changes nothing.
    engine::GameObject* other = WithHelper("Other");
    requester->_soundEvent.Initialize(other);
    // The sound goes to the hero's helper once more, so the other object's pool stays silent.
    requester->_soundEvent.Invoke("Hit", false, 0, 0);
    EXPECT_EQ(Playing(other), 0);
    EXPECT_EQ(requester->_soundEvent._lastInited.Get(), hero);
}

TEST_F(SoundEventTest, AnObjectWithoutHelperStaysUnboundUntilItHasOne) {
    auto* go = h.Create("Trap");
    auto* requester = go->AddComponent<SoundRequester>();
    // The event remembers the object even though it found no helper there. With no listener added,
    // the request goes nowhere.
    requester->SoundEvent().Invoke("Hit", false, 0, 0);
    EXPECT_EQ(requester->_soundEvent.ListenersCount, 0);
    EXPECT_EQ(requester->_soundEvent._lastInited.Get(), go);

    auto* helper = go->AddComponent<SoundHelperObject>();
    helper->StringToAudioClipDictionary->dictionary->Set("Hit", engine::AudioClip::Load("Hit"));
    h.Step();
    // The same object is passed again, yet the count goes from 0 to 1: having remembered an object
    // does not block a later binding to it.
    requester->SoundEvent().Invoke("Hit", false, 0, 0);
    EXPECT_EQ(requester->_soundEvent.ListenersCount, 1);
    EXPECT_EQ(Playing(go), 1);
}

TEST_F(SoundEventTest, AfterTheInitialisingObjectIsDestroyedTheNextInitializeBindsTheNewOne) {
    auto* holder = h.Create("ArrowTrap")->AddComponent<SoundRequester>();
    engine::GameObject* holes = WithHelper("Holes");
    holder->ClickEvent.Initialize(holes);
    // The request that follows comes before the next step, so the listener must be skipped as soon
    // as its object is destroyed, not just after the frame has ended.
    engine::Destroy(holes);
    holder->ClickEvent.Invoke("Hit", false, 0, 0);  // its listener is passed over
    h.Step();

    engine::GameObject* newHoles = WithHelper("New holes");
    holder->ClickEvent.Initialize(newHoles);
    EXPECT_EQ(holder->ClickEvent.ListenersCount, 2);  // the old listener stays, skipped
    holder->ClickEvent.Invoke("Hit", false, 0, 0);
    // Only the new helper plays. The listener count of 2 therefore says nothing about how many
    // helpers still respond.
    EXPECT_EQ(Playing(newHoles), 1);
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST_F(SoundEventTest, ANullInitializerIsLoggedExceptByTheLoopEventWhichIgnoresIt) {
    engine::GameObject* hero = WithHelper("Hero");
    auto* r = hero->AddComponent<SoundRequester>();
    // Tested first, while the log is still empty, so the silence can be credited to the loop event
    // alone.
    r->LoopEvent.Initialize(nullptr);
    EXPECT_TRUE(h.Log().Entries().empty());
    EXPECT_EQ(r->LoopEvent.ListenersCount, 0);

    r->ClickEvent.Initialize(nullptr);
    r->PitchEvent.Initialize(nullptr);
    r->StopEvent.Initialize(nullptr);
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "SoundAdditionalEvent: cannot initialize without an object; the event stays "
                  "unbound",
                  "SoundSpeedEvent: cannot initialize without an object; the event stays unbound",
                  "SoundStopAdditionalEvent: cannot initialize without an object; the event "
                  "stays unbound"}));
    EXPECT_EQ(r->ClickEvent.ListenersCount, 0);
    EXPECT_EQ(r->ClickEvent._lastInited.Get(), nullptr);
    // The requester sits on the same object as a working helper, but an unbound event does not
    // fall back to it.
    r->ClickEvent.Invoke("Hit", false, 0, 0);
    EXPECT_EQ(Playing(hero), 0);
}

TEST_F(SoundEventTest, EachKindReachesItsHelperOperation) {
    engine::GameObject* hero = WithHelper("Hero");
    auto* r = hero->AddComponent<SoundRequester>();
    r->LoopEvent.Initialize(hero);
    r->PitchEvent.Initialize(hero);
    r->StopEvent.Initialize(hero);
    auto* helper = hero->GetComponent<SoundHelperObject>();

    r->LoopEvent.Invoke("Ride", true);
    // The helper has a single idle source, so the loop takes it. The requests below all concern
    // this one source, which is why the pointer is kept.
    engine::AudioSource* ride = helper->Sources()[0].Get();
    EXPECT_TRUE(ride->Loop());
    r->PitchEvent.Invoke("Ride", 1.7f);
    EXPECT_FLOAT_EQ(ride->Pitch(), 1.7f);
    r->StopEvent.Invoke("Ride");
    EXPECT_FALSE(ride->IsPlaying());
    r->LoopEvent.Invoke("Ride", true);
    // Stopping through the loop event also clears the loop flag. A plain stop request ends the
    // playback and leaves the flag set.
    r->LoopEvent.Invoke("Ride", false);
    EXPECT_FALSE(ride->IsPlaying());
    EXPECT_FALSE(ride->Loop());
}

TEST_F(SoundEventTest, RunTimeListenersAreCounted) {
    auto* r = h.Create("Button")->AddComponent<SoundRequester>();
    std::vector<std::string> heard;
    // The listener holds a reference to the local vector, so it must not be invoked after this
    // test's scope ends. The returned id is what removes it.
    auto id = r->StopEvent.AddListener([&](const std::string& key) { heard.push_back(key); });
    EXPECT_EQ(r->StopEvent.ListenersCount, 1);
    r->StopEvent.Invoke("Click");
    EXPECT_TRUE(r->StopEvent.RemoveListener(id));
    EXPECT_FALSE(r->StopEvent.RemoveListener(id));  // not there: not counted off again
    EXPECT_EQ(r->StopEvent.ListenersCount, 0);
    r->StopEvent.Invoke("Click");
    // Two requests were sent but one was heard, because the second came after the removal.
    EXPECT_EQ(heard, std::vector<std::string>{"Click"});

    engine::GameObject* hero = WithHelper("Hero");
    auto* helper = hero->GetComponent<SoundHelperObject>();
    r->ClickEvent.AddListener(helper, &SoundHelperObject::OnSoundEvent);
    EXPECT_EQ(r->ClickEvent.ListenersCount, 1);
    // A listener added as object and method is removed by naming the same pair, with no id to
    // keep.
    EXPECT_TRUE(r->ClickEvent.RemoveListener(helper, &SoundHelperObject::OnSoundEvent));
    EXPECT_EQ(r->ClickEvent.ListenersCount, 0);
}

TEST_F(SoundEventTest, SceneBoundListenersCallTheHelperWithTheWholePayload) {
    // Listeners refer to the helper by its id, sounds, not by its object name. The key Click maps
    // to the clip Hit, so a test of the clip name shows that the key went through the dictionary.
    h.LoadSceneFromString("Menu", R"({"objects": [
        {"id": "sounds", "name": "MenuSounds", "components": [
            {"class": "Assets.Scripts.SoundHelperObject", "fields": {
                "SpatialBlend": 0,
                "StringToAudioClipDictionary": {"keys": ["Click", "Ride"], "values": ["Hit", "Ride"]}}}]},
        {"id": "button", "name": "Button", "components": [
            {"class": "Tests.SoundRequester", "fields": {
                "ClickEvent": {"listeners": [{"target": {"ref": "sounds"},
                    "class": "SoundHelperObject", "method": "OnSoundEvent", "mode": "dynamic"}]},
                "LoopEvent": {"listeners": [{"target": {"ref": "sounds"},
                    "class": "SoundHelperObject", "method": "OnSoundLoopEvent", "mode": "dynamic"}]},
                "PitchEvent": {"listeners": [{"target": {"ref": "sounds"},
                    "class": "SoundHelperObject", "method": "OnSoundSpeedChanged", "mode": "dynamic"}]},
                "StopEvent": {"listeners": [{"target": {"ref": "sounds"},
                    "class": "SoundHelperObject", "method": "OnSoundStopEvent", "mode": "dynamic"}]}
            }}]}
    ]})");
    h.Step();
    auto* r = engine::GameObject::Find("Button")->GetComponent<SoundRequester>();
    auto* helper = engine::GameObject::Find("MenuSounds")->GetComponent<SoundHelperObject>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(r->ClickEvent.PersistentListenerCount(), 1);
    // Listeners from scene data are counted separately; ListenersCount covers those added while
    // running.
    EXPECT_EQ(r->ClickEvent.ListenersCount, 0);

    r->ClickEvent.Invoke("Click", false, 0, 0);
    engine::AudioSource* first = helper->Sources()[0].Get();
    EXPECT_EQ(first->Clip()->Name(), "Hit");
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FLOAT_EQ(first->SpatialBlend(), 0);
    r->LoopEvent.Invoke("Ride", true);
    // No time has passed since the click, so the first source is still busy and the loop has to
    // take a new one at index 1.
    engine::AudioSource* second = helper->Sources()[1].Get();
    EXPECT_TRUE(second->Loop());
    r->PitchEvent.Invoke("Ride", 0.5f);
    EXPECT_FLOAT_EQ(second->Pitch(), 0.5f);
    r->StopEvent.Invoke("Ride");
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(h.Log().Entries().empty());

    // A helper destroyed while its events are still bound is passed over.
    engine::Destroy(helper->GetGameObject());
    r->ClickEvent.Invoke("Click", false, 0, 0);
    // Requests are sent both before and after the step that completes the destruction, so skipping
    // has to work in either state. The helper pointer itself must not be used from here on.
    r->StopEvent.Invoke("Ride");
    h.Step();
    r->LoopEvent.Invoke("Ride", true);
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace
}  // namespace game
