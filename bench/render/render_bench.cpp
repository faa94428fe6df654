// The frame of the rendering goal: 2,000 sprites and 20 particle systems of 100 particles.
//   BM_SubmitFrame: culling, sorting and building the draw commands (no rasterising).
//   BM_DrawFrame:   the same plus rasterising into the offscreen software target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"

namespace {

using namespace engine;

// Shared machines are noisy: the best repetition says what the code can do.
double Fastest(const std::vector<double>& v) {
    // Dereferences the result, so the list must not be empty; the nine repetitions set on the
    // benchmarks supply its values.
    return *std::min_element(v.begin(), v.end());
}

constexpr int kSprites = 2000;
constexpr int kSystems = 20;
constexpr int kParticles = 100;

// Holds the harness and fills it once, before the timed loop. The loops only submit and never
// step, so the same scene is drawn in each iteration.
struct Scene {
    testing::Harness h;

    explicit Scene(int width, int height) {
        h.GetEngine().SetScreenSize(width, height);
        GameObject* cam = h.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->SetOrthographicSize(10);  // about 36 × 20 units at 16:9

        // The fixed seed repeats the same layout on each run with the same standard library, which
        // keeps timings comparable.
        std::mt19937 rng(7);
        // At 16:9 the view reaches about 17.8 units to each side and 10 up and down, so these
        // ranges put every centre in view and the sprites are really drawn.
        std::uniform_real_distribution<float> x(-17, 17), y(-9.5f, 9.5f), size(0.4f, 1.6f),
            z(-1, 1);
        std::uniform_int_distribution<int> order(-3, 3), pick(0, 7);
        std::vector<SpriteRef> sprites;
        // Eight separate textures, so that neighbours in the draw order often differ in texture.
        for (int i = 0; i < 8; ++i) {
            auto tex = Texture::Create(64, 64);
            for (int py = 0; py < 64; ++py) {
                for (int px = 0; px < 64; ++px) {
                    // A checkerboard of 8-pixel squares: px = 8, py = 0 gives 1 % 2, so alpha 0.6.
                    // The translucent squares give the rasteriser blending to do.
                    float a = ((px / 8 + py / 8) % 2 == 0) ? 1.0f : 0.6f;
                    tex->SetPixel(px, py, Color(0.2f + 0.1f * i, 0.5f, 0.9f - 0.1f * i, a));
                }
            }
            sprites.push_back(Sprite::Create(tex, Rect(), {0.5f, 0.5f}, 64));
        }
        for (int i = 0; i < kSprites; ++i) {
            GameObject* go = h.Create("Sprite");
            // A braced list is evaluated left to right, so x, y and z draw their random numbers in
            // a fixed order.
            go->GetTransform()->SetPosition({x(rng), y(rng), z(rng)});
            float s = size(rng);
            go->GetTransform()->SetLocalScale({s, s, 1});
            auto* r = go->AddComponent<SpriteRenderer>();
            // The range of pick, 0 to 7, must match the number of sprites made above, or this
            // reads past the end.
            r->SetSprite(sprites[static_cast<std::size_t>(pick(rng))]);
            r->SetSortingOrder(order(rng));
        }
        for (int i = 0; i < kSystems; ++i) {
            GameObject* go = h.Create("Particles");
            go->GetTransform()->SetPosition({x(rng), y(rng), 0});
            auto* ps = go->AddComponent<ParticleSystem>();
            // The huge lifetime and the zero emission rate hold each system at its one burst of
            // 100, so 20 systems keep 2,000 particles on top of the 2,000 sprites.
            ps->Main().startLifetime = 1e6f;
            ps->Main().startSpeed = 0.5f;
            ps->Main().startSize = 0.2f;
            ps->Main().maxParticles = kParticles;
            ps->Emission().rateOverTime = 0;
            ps->Emit(kParticles);
        }
        h.Step();
    }
};

void BM_SubmitFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RenderModule& m = RenderModule::Get();
    for (auto _ : state) {
        const FrameCommands& f =
            m.Submit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(f.vertices.data());
    }
    state.counters["items"] = m.LastStats().items;
    state.counters["drawCalls"] = m.LastStats().drawCommands;
}
BENCHMARK(BM_SubmitFrame)
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

void BM_DrawFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Scene scene(w, h);
    RenderModule& m = RenderModule::Get();
    // Created outside the loop, so that allocating the target is not timed.
    auto target = RenderBackend::CreateOffscreen(w, h);
    for (auto _ : state) {
        target->Execute(m.Submit(w, h));
    }
    state.counters["items"] = m.LastStats().items;
    state.counters["drawCalls"] = m.LastStats().drawCommands;
}
BENCHMARK(BM_DrawFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace
