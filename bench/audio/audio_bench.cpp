// Per-frame bookkeeping of 32 playing sound sources: clocks, ends of clips, 3D gains and
// panning, and (on a device) the OpenAL calls for what changed. Mixing is OpenAL's own thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"

namespace {

// OpenAL Soft's output-less driver, so the device path runs on any machine.
const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

engine::AudioClipPtr Tone(double seconds) {
    engine::PcmData pcm;
    pcm.channels = 1;
    pcm.frequency = 22050;
    pcm.samples.resize(static_cast<std::size_t>(seconds * pcm.frequency));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<std::int16_t>(4000 * std::sin(i * 0.1));
    return engine::AudioClip::Create("tone", std::move(pcm));
}

// state.range(0): 1 on OpenAL's null device, 0 without a device.
void Bookkeeping32Sources(benchmark::State& state) {
    engine::testing::Harness h;
    engine::AudioModule::Options options;
    options.openDevice = state.range(0) != 0;
    engine::AudioModule& m = engine::AudioModule::Install(options);
    if (options.openDevice && !m.HasDevice()) {
        state.SkipWithError("no OpenAL null device");
        return;
    }
    auto* camera = h.Create("Main Camera");
    camera->AddComponent<engine::AudioListener>();
    camera->GetTransform()->SetPosition({0, 0, -10});
    auto clip = Tone(2.0);
    std::vector<engine::Transform*> moving;
    for (int i = 0; i < 32; ++i) {
        auto* go = h.Create("Source");
        auto* s = go->AddComponent<engine::AudioSource>();
        s->SetClip(clip);
        s->SetLoop(true);
        s->SetSpatialBlend(1);
        s->SetMinDistance(11.5f);
        s->SetMaxDistance(14);
        s->Play();
        go->GetTransform()->SetPosition({static_cast<float>(i % 8) - 4, 0, 0});
        moving.push_back(go->GetTransform());
    }
    float t = 0;
    for (auto _ : state) {
        // Every source moves each frame, so every gain and position goes out again.
        t += 0.016f;
        for (std::size_t i = 0; i < moving.size(); ++i)
            moving[i]->SetPosition({std::sin(t + i) * 8, 0, 0});
        m.UpdateSources();
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(Bookkeeping32Sources)->Arg(0)->Arg(1)->ArgName("device")->Unit(benchmark::kMicrosecond);

}  // namespace
