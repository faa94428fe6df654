/*
 * Times skeletal animation for a crowd of 60, first by driving the animation classes directly,
 * then through components inside an engine frame. Both benchmarks build their crowd from the same
 * generated JSON, with a looping base animation on track 0 and a second one at half strength on
 * track 1. The direct version advances each state, applies it to its own skeleton and then
 * computes the world transforms, in that order, because each stage works on the result of the one
 * before. The component version leaves this to the engine step and adds reading the draw geometry.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_json.hpp"
#include "engine/testing/harness.hpp"

namespace {

// 30 bones in a tree of short chains, a region per bone, a base animation keying every bone
// and an overlay keying a third of them, with one event.
std::string MakeSkeleton() {
    // The root is written here without a comma; the other bones each bring a leading one, which is
    // why the next loop starts at 1.
    std::string bones = R"({"name": "b0"})", slots, skin, walk, wave;
    for (int i = 1; i < 30; ++i) {
        // Bones 1 to 3 hang from the root and each later bone from the one three before it (4 from
        // 1, 29 from 26), making three chains of 9 or 10 bones. A parent is always listed before
        // its children.
        int parent = i < 4 ? 0 : i - 3;
        bones += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" +
                 std::to_string(parent) +
                 "\", \"x\": 1, \"length\": 1, \"rotation\": " + std::to_string(i * 7) + "}";
    }
    for (int i = 0; i < 30; ++i) {
        std::string n = "b" + std::to_string(i);
        if (i > 0) {
            slots += ",";
            skin += ",";
            walk += ",";
        }
        // The attachment name must match the key "r" that the skin gives this slot.
        slots += "{\"name\": \"" + n + "\", \"bone\": \"" + n + "\", \"attachment\": \"r\"}";
        skin += "\"" + n + "\": {\"r\": {\"width\": 1, \"height\": 0.3}}";
        walk += "\"" + n +
                "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 0.25, \"angle\": 20, "
                "\"curve\": [0.25, 0, 0.75, 1]}, "
                "{\"time\": 0.5, \"angle\": -10}, {\"time\": 0.75, \"angle\": 15}, {\"time\": 1, "
                "\"angle\": 0}], "
                "\"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 0.5, \"x\": 0.1, "
                "\"y\": 0.2}, {\"time\": 1, \"x\": 0, \"y\": 0}]}";
        // Picks bones 0, 3, ... 27, ten in all. This animation lasts 0.8 s against 1 s for the
        // base one, so the two loops drift apart.
        if (i % 3 == 0) {
            if (!wave.empty()) wave += ",";
            wave += "\"" + n +
                    "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 0.4, \"angle\": "
                    "30}, {\"time\": 0.8, \"angle\": 0}]}";
        }
    }
    return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" +
           skin + "}}, \"events\": {\"Step\": {}}, \"animations\": {\"walk\": {\"bones\": {" +
           walk + "}, \"events\": [{\"time\": 0.5, \"name\": \"Step\"}]}, \"wave\": {\"bones\": {" +
           wave + "}}}}";
}

// Advancing, applying and posing 60 skeletons with two tracks each: one frame of the crowd.
void BM_UpdateAndPose60Skeletons(benchmark::State& st) {
    // Parsed once, outside the timing, and handed to all 60 skeletons and states.
    auto data = engine::SkeletonJson::Read(MakeSkeleton(), "bench");
    std::vector<std::unique_ptr<engine::Skeleton>> skeletons;
    std::vector<std::unique_ptr<engine::AnimationState>> states;
    int events = 0;
    for (int i = 0; i < 60; ++i) {
        skeletons.push_back(std::make_unique<engine::Skeleton>(data));
        states.push_back(std::make_unique<engine::AnimationState>(data));
        states.back()->Event.Add(
            [&events](engine::TrackEntry*, const engine::SkeletonEvent&) { ++events; });
        // Start times spread from 0 to 0.59 s, so the crowd is not in one pose and the event at
        // 0.5 s falls in different frames.
        states.back()->SetAnimation(0, "walk", true)->SetTrackTime(0.01f * static_cast<float>(i));
        states.back()->SetAnimation(1, "wave", true)->SetAlpha(0.5f);
    }
    for (auto _ : st) {
        for (int i = 0; i < 60; ++i) {
            states[static_cast<std::size_t>(i)]->Update(1.0f / 60.0f);
            states[static_cast<std::size_t>(i)]->Apply(*skeletons[static_cast<std::size_t>(i)]);
            skeletons[static_cast<std::size_t>(i)]->UpdateWorldTransform();
        }
        // Makes the compiler treat the computed poses as read, so the work cannot be dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_UpdateAndPose60Skeletons)->Unit(benchmark::kMicrosecond);

// The same crowd as components in an engine frame, with their draw geometry.
void BM_Frame60SkeletonComponentsWithGeometry(benchmark::State& st) {
    engine::testing::Harness h;
    h.AddResource("skeletons/crowd", MakeSkeleton());
    std::vector<engine::SkeletonAnimation*> all;
    for (int i = 0; i < 60; ++i) {
        auto* s = h.Create("npc")->AddComponent<engine::SkeletonAnimation>();
        s->SetSkeletonDataAsset("crowd");
        s->State()->SetAnimation(0, "walk", true);
        s->State()->SetAnimation(1, "wave", true)->SetAlpha(0.5f);
        all.push_back(s);
    }
    // The same time step as in the benchmark above, so that the two are comparable.
    h.SetFrameDelta(1.0f / 60.0f);
    std::size_t vertices = 0;
    for (auto _ : st) {
        h.Step(1);
        // Asks for the geometry of each skeleton in every frame; the sum gives the result a use.
        for (auto* s : all) vertices += s->Geometry().vertices.size();
    }
    benchmark::DoNotOptimize(vertices);
}
BENCHMARK(BM_Frame60SkeletonComponentsWithGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
