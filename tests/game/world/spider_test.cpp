/*
 * Checks the cycle of a hanging spider: wait, drop and climb, rest, drop again. SpiderWorld builds
 * the spider with its skeleton, thread ends and a separate collider, and records the sounds it
 * requests. The tests then step simulated time and read the animation on track 0, the collider's
 * height, the sounds and the log. Make has to run before Track or the collider is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/world/dark_wood_little_spider.hpp"

namespace {

using engine::GameObject;

// The shipped little spider's skeleton: its thread runs 4.8 down from the spider's object, and
// one drop and climb lasts 2 s.
struct SpiderWorld {
    // Frames of 0.02 s are finer than the 0.05 s margins that the timing checks keep around an
    // expected moment.
    SpiderWorld() : h({.frameDelta = 0.02f, .assetsDirectory = PLATFORMER_ASSETS_DIR}) {}

    // The spider is switched off while it is put together and switched on as the last step, so it
    // becomes active with its timing, references and sound listener in place.
    game::DarkWoodLittleSpider* Make(bool delayNeeded, float startOffset, float delay = 1) {
        GameObject* go = h.Create("Spider");
        go->SetActive(false);
        go->GetTransform()->SetPosition({0, 10, 0});
        GameObject* skeletonObject = h.Create("Skeleton");
        skeletonObject->GetTransform()->SetParent(go->GetTransform(), false);
        auto* skeleton = skeletonObject->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset("little_spider");
        skeletonObject->AddComponent<engine::SkeletonRenderer>();
        GameObject* top = h.Create("Top");
        top->GetTransform()->SetParent(go->GetTransform(), false);
        GameObject* bottom = h.Create("Bottom");
        bottom->GetTransform()->SetParent(go->GetTransform(), false);
        bottom->GetTransform()->SetLocalPosition({0, -4.8f, 0});
        collider = h.Create("Collider");
        // The collider is no child of the spider and stands 0.5 to the side, which lets a test see
        // that the spider moves its height and leaves its x alone.
        collider->GetTransform()->SetPosition({0.5f, 10, 0});
        auto* spider = go->AddComponent<game::DarkWoodLittleSpider>();
        spider->DelayNeeded = delayNeeded;
        spider->OnStartTimeOffset = startOffset;
        spider->DelayBetweenCycle = delay;
        spider->AnimationSystem = skeleton;
        spider->ColliderTransform = collider->GetTransform();
        spider->TentHolderTransform = top->GetTransform();
        spider->TargetTransform = bottom->GetTransform();
        spider->SoundEvent.AddListener(
            [this](const std::string& name, bool range, int min, int max) {
                // A request is stored as one string, such as "Spider_|range|1|2", so a test can
                // compare name, kind and both numbers at once.
                sounds.push_back(name + (range ? "|range|" : "|plain|") + std::to_string(min) +
                                 "|" + std::to_string(max));
            },
            go);
        go->SetActive(true);
        return spider;
    }
    // Gives an empty string while nothing plays on track 0, which is how the tests recognise a
    // spider that has not started.
    std::string Track(game::DarkWoodLittleSpider* s) const {
        engine::TrackEntry* e = s->AnimationSystem->State()->GetCurrent(0);
        return e != nullptr ? e->AnimationName() : std::string();
    }

    engine::testing::Harness h;
    GameObject* collider = nullptr;
    std::vector<std::string> sounds;
};

TEST(Spider, TheSpiderDropsAlongItsThreadRestsAndDropsAgain) {
    SpiderWorld w;
    game::DarkWoodLittleSpider* spider = w.Make(true, 0.5f);
    w.h.StepSeconds(0.45f);
    EXPECT_FALSE(spider->Activated());
    EXPECT_EQ(w.Track(spider), "");
    w.h.StepSeconds(0.1f);
    ASSERT_TRUE(spider->Activated());
    EXPECT_EQ(w.Track(spider), "spider_down-up");
    w.h.StepSeconds(1);  // the bottom of the drop
    // The sample comes about 0.05 s after the lowest point, hence the wide tolerance around 5.2.
    EXPECT_NEAR(w.collider->GetTransform()->Position().y, 10 - 4.8f, 0.3f);
    EXPECT_FLOAT_EQ(w.collider->GetTransform()->Position().x, 0.5f);
    w.h.StepSeconds(1.05f);  // climbed back: resting
    EXPECT_EQ(w.Track(spider), "spider_light");
    EXPECT_NEAR(w.collider->GetTransform()->Position().y, 10, 0.3f);
    // The first drop is silent; the sound is expected with the second one.
    EXPECT_TRUE(w.sounds.empty());
    w.h.StepSeconds(1);
    EXPECT_EQ(w.Track(spider), "spider_down-up") << "after its delay of 1 s";
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"Spider_|range|1|2"}));
    EXPECT_TRUE(w.h.Log().Lines().empty()) << ::testing::PrintToString(w.h.Log().Lines());
}

TEST(Spider, WithoutADelayTheNextDropStartsTheFrameAfterTheRest) {
    SpiderWorld w;
    // The delay of 5 s is set but switched off, so it must have no effect.
    game::DarkWoodLittleSpider* spider = w.Make(false, 0, 5);
    w.h.StepSeconds(0.1f);
    std::string before;
    int restFrames = 0;
    // 200 frames are 4 s: enough for the 2 s cycle to end, yet too short to sit out a 5 s delay.
    // Had the delay counted, the loop would run out with many rest frames.
    for (int i = 0; i < 200; ++i) {
        w.h.Step();
        const std::string now = w.Track(spider);
        if (now == "spider_light") ++restFrames;
        // Stops at the change from rest to drop, so that the rest of a later cycle is not counted.
        if (before == "spider_light" && now == "spider_down-up") break;
        before = now;
    }
    EXPECT_EQ(restFrames, 1);
    EXPECT_EQ(w.sounds.size(), 1u);
}

TEST(Spider, ASpiderWithANegativeTimingIsLoggedOnceAndStaysWhereItIs) {
    SpiderWorld w;
    game::DarkWoodLittleSpider* spider = w.Make(true, -1);
    // Switching the spider off and on gives it a second chance to complain; the log must still
    // hold one line.
    spider->GetGameObject()->SetActive(false);
    spider->GetGameObject()->SetActive(true);
    w.h.StepSeconds(1);
    EXPECT_FALSE(spider->Activated());
    EXPECT_FLOAT_EQ(w.collider->GetTransform()->Position().y, 10);
    EXPECT_EQ(w.h.Log().Count("DarkWoodLittleSpider: Spider has a negative or invalid timing; it "
                              "stays where it is"),
              1);
}

}  // namespace
