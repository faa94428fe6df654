/*
 * Checks which skeleton animations a checkpoint marker plays in each chapter when it is activated.
 * StartLevel loads a one-marker level from JSON, sets the chapter through a disabled manager and
 * fetches the holder and its animation state; both are null until then, so each test calls it
 * first. The tests then trigger the activation, let time pass through the harness and read the
 * animation names by track.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/checkpoint_holder.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace {

using engine::GameObject;
using json = nlohmann::json;

// A marker skeleton with every animation the chapters use, each half a second long.
std::string MarkerSkeleton() {
    // The last key's time gives each animation its length, which is why waiting 0.7 s is enough
    // for an activation to end while a single step is not.
    json keys = json::array({{{"time", 0}, {"angle", 0}}, {{"time", 0.5}, {"angle", 10}}});
    json animations = json::object();
    // These names are matched letter for letter, and the spacing around the hyphen differs between
    // them, as in "01-active" and "01 - activation".
    for (const char* name :
         {"00 - idle", "Smoke", "Smoke_activation", "01-active", "02 - activation",
          "03 - active_idle", "01 - activation", "02 - activated_loop"}) {
        animations[name]["bones"]["root"]["rotate"] = keys;
    }
    json skeleton;
    skeleton["skeleton"]["name"] = "checkpoint";
    skeleton["bones"] = json::array({{{"name", "root"}}});
    skeleton["animations"] = animations;
    return skeleton.dump();
}

class CheckpointHolderTest : public ::testing::Test {
  protected:
    // A level in `chapter` (none: no game manager) with one marker idling on track 0.
    void StartLevel(int chapter) {
        // The scene's skeleton component refers to this asset by name, so the resource is added
        // before the scene is loaded.
        h.AddResource("skeletons/checkpoint", MarkerSkeleton());
        // AnimationSystem refers to the id "marker", so the holder drives the skeleton component
        // on its own object.
        json marker = {
            {"id", "marker"},
            {"name", "Checkpoint"},
            {"components",
             json::array({{{"class", "Engine.SkeletonAnimation"},
                           {"fields",
                            {{"skeletonDataAsset", "checkpoint"}, {"AnimationName", "00 - idle"}}}},
                          {{"class", "Assets.Scripts.CheckpointHolder"},
                           {"fields", {{"AnimationSystem", {{"ref", "marker"}}}}}}})}};
        h.LoadSceneFromString("Level", json{{"objects", json::array({marker})}}.dump());
        if (chapter != 0) {
            // The chapter has to be in place before the first step, because it already affects
            // what plays at the start: chapter 4 shows "Smoke" on track 1 when StartLevel returns.
            auto* manager = h.Create("Manager")->AddComponent<game::InfoLoadManager>();
            manager->SetEnabled(false);  // only its chapter is read here
            manager->CurrentChapter = chapter;
            game::InfoLoadManager::Instance = manager;
        }
        h.Step(2);
        holder = GameObject::Find("Checkpoint")->GetComponent<game::CheckpointHolder>();
        state = GameObject::Find("Checkpoint")->GetComponent<engine::SkeletonAnimation>()->State();
        ASSERT_NE(state, nullptr);
    }
    // An empty string stands for a track with nothing on it, so comparing with "" checks that no
    // animation was started there.
    std::string Track(int track) {
        engine::TrackEntry* e = state->GetCurrent(track);
        return e != nullptr ? e->AnimationName() : std::string();
    }

    engine::testing::Harness h;
    game::CheckpointHolder* holder = nullptr;
    engine::AnimationState* state = nullptr;
};

class CheckpointWithoutAnimation : public CheckpointHolderTest,
                                   public ::testing::WithParamInterface<int> {};

// One second is twice the length of an animation, so a delayed change would show up as well.
TEST_P(CheckpointWithoutAnimation, LeavesTheMarkerAsItIs) {
    StartLevel(GetParam());
    holder->AnimateInitiation();
    h.StepSeconds(1);
    EXPECT_EQ(Track(0), "00 - idle");
    EXPECT_EQ(Track(1), "");
    EXPECT_EQ(Track(2), "");
}
INSTANTIATE_TEST_SUITE_P(ChaptersOneAndThree, CheckpointWithoutAnimation, ::testing::Values(1, 3));

// Chapter 0 makes StartLevel skip the manager; the activation must then log a message and leave
// the idle animation running.
TEST_F(CheckpointHolderTest, WithoutAGameManagerNothingIsPlayed) {
    StartLevel(0);
    holder->AnimateInitiation();
    EXPECT_TRUE(
        h.Log().Contains("CheckpointHolder.AnimateInitiation: there is no game manager; "
                         "no chapter animation is played"));
    EXPECT_EQ(Track(0), "00 - idle");
}

// This chapter has no activation phase: the looping animation replaces the idle one within the
// call, before any step.
TEST_F(CheckpointHolderTest, ChapterTwoLoopsItsActiveAnimation) {
    StartLevel(2);
    EXPECT_EQ(Track(1), "");
    holder->AnimateInitiation();
    EXPECT_EQ(Track(0), "01-active");
    EXPECT_TRUE(state->GetCurrent(0)->Loop());
}

// Smoke runs at four times normal speed from the start, before the marker is activated. The
// activation lasts 0.5 s, so it is still playing after one step and has given way to the looping
// idle after 0.7 s more.
TEST_F(CheckpointHolderTest, ChapterFourSmokesAndGoesIdleOnceTheActivationHasPlayed) {
    StartLevel(4);
    ASSERT_EQ(Track(1), "Smoke");
    EXPECT_FLOAT_EQ(state->GetCurrent(1)->TimeScale(), 4);

    // Replacing the idle entry must not count as the end of the activation.
    holder->AnimateInitiation();
    EXPECT_EQ(Track(0), "02 - activation");
    h.Step();
    EXPECT_EQ(Track(0), "02 - activation");
    h.StepSeconds(0.7f);
    EXPECT_EQ(Track(0), "03 - active_idle");
    EXPECT_TRUE(state->GetCurrent(0)->Loop());
}

// Unlike chapter 4, there is no smoke at first; the activation starts it on track 1 together with
// "Smoke_activation" on track 2.
TEST_F(CheckpointHolderTest, ChapterFiveLoopsOnceTheActivationCompletes) {
    StartLevel(5);
    EXPECT_EQ(Track(1), "");
    holder->AnimateInitiation();
    EXPECT_EQ(Track(0), "01 - activation");
    EXPECT_EQ(Track(2), "Smoke_activation");
    ASSERT_EQ(Track(1), "Smoke");
    EXPECT_FLOAT_EQ(state->GetCurrent(1)->TimeScale(), 4);
    h.StepSeconds(0.7f);
    EXPECT_EQ(Track(0), "02 - activated_loop");
    EXPECT_TRUE(state->GetCurrent(0)->Loop());
}

}  // namespace
