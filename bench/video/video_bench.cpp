// Decoding a 1920 x 1080 clip on one core, with and without the conversion into the RGBA
// frame the player fills. The figure to compare with 30 frames per second is items_per_second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/video/video_decoder.hpp"
#include "engine/video/video_frame.hpp"

namespace {

// The trailer, or the clip named by VIDEO_BENCH_CLIP (to try heavier footage).
const std::string kTrailer = std::getenv("VIDEO_BENCH_CLIP") != nullptr
                                 ? std::getenv("VIDEO_BENCH_CLIP")
                                 : std::string(PLATFORMER_ASSETS_DIR) + "/videos/trailer.mp4";

// state.range(0): 1 converts every frame into the 1920 x 1080 RGBA frame.
void DecodeFullHdOneCore(benchmark::State& state) {
    engine::VideoDecoder decoder;
    engine::VideoFrame target;
    std::string error;
    // Opening and the first frame (stream probing, decoder start-up) stay out of the figure.
    auto reopen = [&] { return decoder.Open(kTrailer, error, 1) && decoder.DecodeNext(); };
    if (!reopen()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        decoder.TakePending();
        if (state.range(0) != 0) decoder.ConvertCurrent(target);
        if (!decoder.DecodeNext()) {
            state.PauseTiming();
            reopen();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// At least two seconds, so that a whole clip (its costly key frames too) is averaged.
BENCHMARK(DecodeFullHdOneCore)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("convert")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
