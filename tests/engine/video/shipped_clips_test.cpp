// The shipped clips as the game shows them (decoder, render texture, raw image, drawn frame),
// compared with the same frames decoded here directly, frame by frame at the same time stamps.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_player.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kMinPsnr = 35.0;

// A frame of the reference decode: its time and its RGB pixels (8 bits each, packed).
struct RefFrame {
    double time = 0;
    std::vector<std::uint8_t> rgb;
};

// 4:2:0 limited-range BT.601 to RGB, straight from the decoder's planes (16.16 fixed point).
std::vector<std::uint8_t> ToRgb(const AVFrame& f) {
    auto clamp8 = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(f.width) * f.height * 3);
    std::uint8_t* o = out.data();
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* py = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
        const std::uint8_t* pu = f.data[1] + static_cast<std::ptrdiff_t>(y / 2) * f.linesize[1];
        const std::uint8_t* pv = f.data[2] + static_cast<std::ptrdiff_t>(y / 2) * f.linesize[2];
        for (int x = 0; x < f.width; ++x, o += 3) {
            const int c = 76284 * (py[x] - 16), d = pu[x / 2] - 128, e = pv[x / 2] - 128;
            o[0] = clamp8((c + 104595 * e + 32768) >> 16);
            o[1] = clamp8((c - 25690 * d - 53281 * e + 32768) >> 16);
            o[2] = clamp8((c + 132186 * d + 32768) >> 16);
        }
    }
    return out;
}

// Every frame of the clip's video stream in presentation order, on one thread; the pixels of
// every `every`-th one (from `from`) and of the last.
std::vector<RefFrame> DecodeDirectly(const std::string& path, std::size_t every, std::size_t from) {
    std::vector<RefFrame> frames;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return frames;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    const AVStream* st = format->streams[stream];
    const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* last = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            RefFrame r;
            r.time =
                static_cast<double>(frame->best_effort_timestamp - start) * av_q2d(st->time_base);
            if (frames.size() % every == from) r.rgb = ToRgb(*frame);
            frames.push_back(std::move(r));
            av_frame_unref(last);
            av_frame_move_ref(last, frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    if (!frames.empty() && frames.back().rgb.empty()) frames.back().rgb = ToRgb(*last);
    av_frame_free(&last);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return frames;
}

// Over the RGB channels of an RGBA image of the clip's size.
double Psnr(const std::vector<std::uint8_t>& rgb, const std::uint8_t* rgba, std::size_t pixels) {
    std::uint64_t sum = 0;
    const std::uint8_t* a = rgb.data();
    for (std::size_t i = 0; i < pixels; ++i, a += 3, rgba += 4) {
        for (int c = 0; c < 3; ++c) {
            const int d = a[c] - rgba[c];
            sum += static_cast<std::uint64_t>(d * d);
        }
    }
    const double mse = static_cast<double>(sum) / (3.0 * static_cast<double>(pixels));
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A full-screen raw image on a canvas laid out for 1920 x 1080, and a video player.
const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographic": true,
      "orthographicSize": 5, "backgroundColor": [1, 0, 1, 1]}}]},
  {"id": "player", "name": "Player", "components": [{"class": "Engine.VideoPlayer"}]},
  {"id": "canvas", "name": "Canvas", "components": [
     {"class": "Engine.Canvas"},
     {"class": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}}]},
  {"id": "video", "name": "Video", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform",
      "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     {"class": "Engine.RawImage"}]}
]})";

// Where the drawn frame comes from.
enum class Target { Offscreen, SoftwareWindow };

class ShippedClipsTest : public ::testing::TestWithParam<Target> {
  protected:
    void SetUp() override {
        if (GetParam() == Target::SoftwareWindow) {
            // A window of the display-less driver, drawn by SDL's software renderer.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
            window_ = SDL_CreateWindow("clips", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
            ASSERT_NE(window_, nullptr) << SDL_GetError();
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            ASSERT_NE(renderer_, nullptr) << SDL_GetError();
            RenderModule::Get().SetBackend(RenderBackend::ForWindow(window_, renderer_));
            h.GetEngine().SetScreenSize(kWidth, kHeight);
        }
        h.LoadSceneFromString("Clips", kScene);
    }
    void TearDown() override {
        if (RenderModule* r = RenderModule::Find()) r->SetBackend(nullptr);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (GetParam() == Target::SoftwareWindow) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The frame as drawn.
    std::shared_ptr<Texture> Drawn() {
        if (GetParam() == Target::Offscreen)
            return RenderModule::Get().RenderToTexture(kWidth, kHeight);
        return RenderModule::Get().Backend()->ReadPixels();
    }

    // The display-less driver, unless one is asked for (SDL_VIDEODRIVER=x11 on a display).
    test_env::ScopedEnv driver_{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") != nullptr
                                                       ? std::getenv("SDL_VIDEODRIVER")
                                                       : "dummy"};
    // One engine frame per clip frame: every frame is shown.
    testing::Harness h{{.frameDelta = 1.0f / 30.0f, .assetsDirectory = PLATFORMER_ASSETS_DIR}};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_P(ShippedClipsTest, EveryComparedFrameMatchesADirectDecode) {
    // Every 17th frame (key frames and predicted ones alike), and the last.
    constexpr std::size_t kEvery = 17;
    for (const char* clip : {"studio", "game", "trailer"}) {
        SCOPED_TRACE(clip);
        const std::string path = std::string(PLATFORMER_ASSETS_DIR) + "/videos/" + clip + ".mp4";
        std::vector<RefFrame> ref = DecodeDirectly(path, kEvery, 5);
        ASSERT_GT(ref.size(), 60u);

        auto* player = GameObject::Find("Player")->GetComponent<VideoPlayer>();
        auto* image = GameObject::Find("Video")->GetComponent<RawImage>();
        auto texture = RenderTexture::Create(kWidth, kHeight);
        image->SetTexture(texture);
        player->SetClip(clip);
        player->SetTargetRenderTexture(texture);
        player->Play();
        int compared = 0;
        for (int step = 0; step < 1000 && player->IsPlaying(); ++step) {
            h.Step();
            const std::int64_t k = player->Frame();
            if (!player->IsPlaying() || k < 0 || ref[k].rgb.empty()) continue;
            SCOPED_TRACE("frame " + std::to_string(k));
            ASSERT_LT(static_cast<std::size_t>(k), ref.size());
            // The frame on show is the one whose time has come and whose successor's has not.
            EXPECT_LE(ref[k].time, player->Time() + 1e-6);
            if (static_cast<std::size_t>(k) + 1 < ref.size()) {
                EXPECT_GT(ref[k + 1].time, player->Time() + 1e-6);
            }
            const std::size_t pixels = std::size_t{kWidth} * kHeight;
            EXPECT_GE(Psnr(ref[k].rgb, texture->Pixels().data(), pixels), kMinPsnr)
                << "in the render texture";
            auto drawn = Drawn();
            ASSERT_NE(drawn, nullptr);
            ASSERT_EQ(drawn->Width(), kWidth);
            ASSERT_EQ(drawn->Height(), kHeight);
            EXPECT_GE(Psnr(ref[k].rgb, drawn->Pixels().data(), pixels), kMinPsnr)
                << "in the drawn frame";
            ++compared;
        }
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_GE(compared, static_cast<int>(ref.size() / kEvery));
        // Each clip in a texture of its own, as the intro does.
        player->SetTargetRenderTexture(nullptr);
    }
    EXPECT_TRUE(h.Log().Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, ShippedClipsTest,
                         ::testing::Values(Target::Offscreen, Target::SoftwareWindow),
                         [](const auto& info) {
                             return info.param == Target::Offscreen ? "Offscreen"
                                                                    : "SoftwareWindow";
                         });

}  // namespace
}  // namespace engine
