/*
 * Plays clips through the video player component on a harness with fixed time steps, and checks
 * frames shown, end events, decoder lifetime and log lines. Most tests write their clip files into
 * a temporary assets directory, create a player through the fixture, call Play and then step the
 * engine, which is what moves the clip on. The fixture's players all report their ends to one
 * counter. The last test reads the shipped clips instead, with a harness of its own.
 */
#include "engine/video/video_player.hpp"
#include "engine/render/render_texture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/testing/harness.hpp"
#include "engine/video/video_decoder.hpp"
#include "engine/video/video_module.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

using Bytes = std::vector<char>;

// The fixture clip: 10 frames at 10 frames per second, frame k a grey of luma 25 k.
const std::string kTenFrames = std::string(VIDEO_TEST_DATA) + "/ten_frames.mp4";

// A file that can't be opened gives an empty vector, so tests that slice the bytes assert the size
// first.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class VideoPlayerTest : public ::testing::Test {
  protected:
    // Clips go into the videos folder under the assets directory, where the player looks them up
    // by name. Creating the folder again on later calls does no harm.
    void Put(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(dir.Path() / "videos");
        std::ofstream out(dir.Path() / "videos" / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    VideoPlayer* NewPlayer(const std::string& clip, std::shared_ptr<VideoFrame> target = nullptr) {
        auto* p = h.Create("Video")->AddComponent<VideoPlayer>();
        p->SetClip(clip);
        p->SetTargetTexture(std::move(target));
        p->EndReached().Add([this](VideoPlayer*) { ++ends; }, p);
        return p;
    }

    // Must stay above the harness, whose initializer reads this path. Members are destroyed in
    // reverse order, so the directory also outlasts the harness.
    test_env::TempDirectory dir;
    testing::Harness h{{.frameDelta = 1.0f / 30.0f, .assetsDirectory = dir.Path().string()}};
    // Shared by all players from NewPlayer, so tests that loop over clips reset it for each one.
    int ends = 0;
};

TEST_F(VideoPlayerTest, PlaysEveryFrameAtTheClipsRateAndEndsOnce) {
    Put("ten.mp4", ReadFile(kTenFrames));
    auto target = std::make_shared<VideoFrame>(160, 90);
    VideoPlayer* p = NewPlayer("ten.mp4", target);
    p->Play();
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->Frame(), 0);  // the first frame shows at once
    EXPECT_EQ(target->FrameCount(), 1u);
    EXPECT_DOUBLE_EQ(p->FrameRate(), 10.0);
    EXPECT_NEAR(p->Length(), 1.0, 1e-6);

    // Frame 0 is already showing, so its grey is taken before the first step. The loop adds one
    // for each later change, nine more, which makes the ten checked below.
    std::vector<int> greys = {target->Pixel(80, 45)[0]};
    int framesBeforeEnd = 0;
    // The cap of 100 steps keeps a player that never ends from hanging the test.
    while (p->IsPlaying() && framesBeforeEnd < 100) {
        const auto before = target->FrameCount();
        h.Step();
        ++framesBeforeEnd;
        if (target->FrameCount() != before) greys.push_back(target->Pixel(80, 45)[0]);
    }
    EXPECT_EQ(framesBeforeEnd, 30);  // 1 s at 30 engine frames per second
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(p->Frame(), 9);
    EXPECT_EQ(target->FrameCount(), 10u);
    ASSERT_EQ(greys.size(), 10u);
    for (std::size_t k = 1; k < greys.size(); ++k)
        EXPECT_GT(greys[k], greys[k - 1]) << "frame " << k;
    h.StepSeconds(2.0f);
    EXPECT_EQ(ends, 1);

    // Played again, it runs again and ends once more.
    p->Play();
    h.StepSeconds(1.1f);
    EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, EveryFrameReachesARenderTexture) {
    Put("ten.mp4", ReadFile(kTenFrames));
    VideoPlayer* p = NewPlayer("ten.mp4");
    auto texture = RenderTexture::Create(1920, 1080);
    p->SetTargetRenderTexture(texture);
    p->Play();
    EXPECT_EQ(p->TargetTexture(), nullptr);  // straight into the texture, no buffer between
    std::vector<int> greys;
    while (p->IsPlaying() && greys.size() < 100) {
        h.Step();
        // First byte of the centre pixel, at row 540 and column 960 with four bytes per pixel. The
        // picture is grey, so one channel is enough.
        greys.push_back(texture->Pixels()[(540 * 1920 + 960) * 4]);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(texture->FramesWritten(), 10u);
    EXPECT_GT(greys.back(), greys.front() + 150);  // frame 9 is far brighter than frame 0
}

// A clip's decoder (and with it its frames) lives only while the clip plays.
TEST_F(VideoPlayerTest, TheDecoderIsFreedWhenTheClipEndsStopsOrItsObjectGoes) {
    Put("ten.mp4", ReadFile(kTenFrames));
    auto texture = RenderTexture::Create(64, 36);
    // The texture is moved into the player below, so the test keeps no strong reference and can
    // see when the player lets go.
    std::weak_ptr<RenderTexture> watched = texture;
    VideoPlayer* p = NewPlayer("ten.mp4");
    p->SetTargetRenderTexture(std::move(texture));
    EXPECT_EQ(VideoDecoder::OpenCount(), 0);
    p->Play();
    EXPECT_EQ(VideoDecoder::OpenCount(), 1);
    // Stepping stops on the very frame that raises the end, because the countdown to the memory
    // return is checked from there to the exact frame.
    for (int i = 0; i < 100 && ends == 0; ++i) h.Step();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(VideoDecoder::OpenCount(), 0);  // played to its end
    // The allocator's free memory goes back to the system a few frames after each end.
    const int returns = VideoModule::Get().MemoryReturns();
    h.Step(VideoModule::kReturnMemoryAfterFrames - 1);
    EXPECT_EQ(VideoModule::Get().MemoryReturns(), returns);
    h.Step();
    EXPECT_EQ(VideoModule::Get().MemoryReturns(), returns + 1);

    p->Play();
    h.StepSeconds(0.3f);
    p->Stop();
    EXPECT_EQ(VideoDecoder::OpenCount(), 0);

    p->Play();
    h.Step();
    p->GetGameObject()->SetActive(false);
    EXPECT_EQ(VideoDecoder::OpenCount(), 0);
    p->GetGameObject()->SetActive(true);

    p->Play();
    h.Step();
    EXPECT_FALSE(watched.expired());
    Destroy(p->GetGameObject());
    h.Step();
    EXPECT_EQ(VideoDecoder::OpenCount(), 0);
    EXPECT_TRUE(watched.expired());  // the player held the last reference
    // Still the one end from the full run: stopping, switching off and destroying raised none.
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, StopRaisesNoEndAndGameTimeDrivesTheClip) {
    Put("ten.mp4", ReadFile(kTenFrames));
    // The name has no extension here, and the player still finds ten.mp4.
    VideoPlayer* p = NewPlayer("ten");
    p->Play();
    h.StepSeconds(0.5f);
    EXPECT_EQ(p->Frame(), 5);
    p->Stop();  // a tap skips it
    EXPECT_FALSE(p->IsPlaying());
    h.StepSeconds(2.0f);
    EXPECT_EQ(ends, 0);

    // Held by a time scale of 0, at half speed it takes twice as long.
    p->Play();
    Time::SetTimeScale(0);
    h.StepSeconds(2.0f);
    EXPECT_EQ(p->Frame(), 0);
    Time::SetTimeScale(0.5f);
    // At half speed the 1 s clip needs 2 s. After 1.9 s it stands at 0.95 and still plays; another
    // 0.2 s takes it past the end.
    h.StepSeconds(1.9f);
    EXPECT_TRUE(p->IsPlaying());
    h.StepSeconds(0.2f);
    EXPECT_EQ(ends, 1);

    // Switching the object off stops it too.
    p->Play();
    p->GetGameObject()->SetActive(false);
    EXPECT_FALSE(p->IsPlaying());
    h.StepSeconds(3.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, MissingOrUnreadableClipsEndAtOnceWithALogLine) {
    const Bytes good = ReadFile(kTenFrames);
    ASSERT_GT(good.size(), 1000u);
    // A fixed seed gives the same garbage on every run.
    std::mt19937 rng(11);
    Bytes garbage(4000);
    for (char& c : garbage) c = static_cast<char>(rng());
    Put("empty.mp4", {});
    Put("garbage.mp4", garbage);
    Put("header.mp4", Bytes(good.begin(), good.begin() + 64));
    // Cut at two thirds, this clip is expected to fail outright, unlike the cut game clip in the
    // next test, which plays up to the break.
    Put("no-frames.mp4",
        Bytes(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3)));
    // A playlist that points to another file; it has to be refused like the broken clips, not
    // followed.
    Put("playlist.m3u8",
        Bytes{'#', 'E', 'X', 'T', 'M', '3', 'U', '\n', 'f', 'i', 'l', 'e', ':', '/', 'x', '\n'});
    const char* clips[] = {"missing",       "../outside",   "",
                           "empty.mp4",     "garbage.mp4",  "header.mp4",
                           "no-frames.mp4", "playlist.m3u8"};
    for (const char* clip : clips) {
        SCOPED_TRACE(clip);
        ends = 0;
        h.Log().Clear();
        VideoPlayer* p = NewPlayer(clip, std::make_shared<VideoFrame>(32, 18));
        p->Play();
        EXPECT_EQ(ends, 0);  // never from inside Play
        h.Step();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(p->IsPlaying());
        ASSERT_EQ(h.Log().Entries().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the reason after the colon open.
        EXPECT_EQ(h.Log().Entries()[0].text.rfind(
                      "Video clip \"" + std::string(clip) + "\" could not be played: ", 0),
                  0u)
            << h.Log().Entries()[0].text;
        h.StepSeconds(1.5f);
        EXPECT_EQ(ends, 1);
        Destroy(p->GetGameObject());
    }
}

TEST_F(VideoPlayerTest, AClipThatBreaksOffEndsAfterItsLastGoodFrame) {
    // The 4 s game logo (120 frames), cut short and with a damaged stretch.
    const Bytes good = ReadFile(std::string(PLATFORMER_ASSETS_DIR) + "/videos/game.mp4");
    ASSERT_GT(good.size(), 20000u);
    std::mt19937 rng(3);
    // The size check above keeps the 2000 overwritten bytes inside the file: from 20001 bytes they
    // would run from 10000 to 11999.
    Bytes stomped = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 2000; ++i)
        stomped[i] = static_cast<char>(rng());
    Put("cut.mp4", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10)));
    Put("stomped.mp4", stomped);
    for (const char* clip : {"cut", "stomped"}) {
        SCOPED_TRACE(clip);
        ends = 0;
        VideoPlayer* p = NewPlayer(clip, std::make_shared<VideoFrame>(64, 36));
        p->Play();
        double endedAt = 0;
        while (ends == 0 && endedAt < 10) {
            h.Step();
            endedAt += h.FrameDelta();
        }
        EXPECT_EQ(ends, 1);
        // Past frame 30 means that over a second of the clip was shown. The limit of 4.1 s allows
        // its full 4 s and a few steps more.
        EXPECT_GT(p->Frame(), 30);
        EXPECT_LT(endedAt, 4.1);
        h.StepSeconds(1.0f);
        EXPECT_EQ(ends, 1);
        Destroy(p->GetGameObject());
    }
    // The log covers both clips, so the damaged stretch in the stomped one must leave no line;
    // only the cut one does.
    ASSERT_EQ(h.Log().Entries().size(), 1u);
    EXPECT_EQ(h.Log().Entries()[0].text.rfind("Video clip \"cut\" is damaged (", 0), 0u)
        << h.Log().Entries()[0].text;
}

TEST_F(VideoPlayerTest, TheStartSequenceClipsDecodeToFullHdFrames) {
    // At 60 steps per second each frame of a 30 fps clip stays for two steps, and the count of 90
    // below shows that it's written only once.
    testing::Harness assets({.frameDelta = 1.0f / 60.0f, .assetsDirectory = PLATFORMER_ASSETS_DIR});
    const std::pair<const char*, double> clips[] = {
        {"studio", 3.0}, {"game", 4.0}, {"trailer", 12.0}};
    for (auto [name, seconds] : clips) {
        VideoDecoder d;
        std::string error;
        ASSERT_TRUE(d.Open(std::string(PLATFORMER_ASSETS_DIR) + "/videos/" + name + ".mp4", error))
            << name << error;
        EXPECT_EQ(d.Width(), 1920);
        EXPECT_EQ(d.Height(), 1080);
        EXPECT_DOUBLE_EQ(d.FrameRate(), 30.0);
        EXPECT_NEAR(d.Duration(), seconds, 0.01);
    }
    // The studio logo played through the component: 90 frames into a 1920 x 1080 picture.
    auto target = std::make_shared<VideoFrame>();
    auto* p = assets.Create("Studio")->AddComponent<VideoPlayer>();
    p->SetClip("studio");
    p->SetTargetTexture(target);
    // Hides the fixture's counter, which counts only players made by NewPlayer.
    int ends = 0;
    p->EndReached().Add([&](VideoPlayer*) { ++ends; });
    p->Play();
    // Stops just short of the 3 s end, and the next 0.1 s crosses it.
    assets.StepSeconds(2.95f);
    EXPECT_TRUE(p->IsPlaying());
    assets.StepSeconds(0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(target->FrameCount(), 90u);
    // The target was created without a size, so it must have taken the clip's.
    EXPECT_EQ(target->Width(), 1920);
    EXPECT_EQ(target->Height(), 1080);
    EXPECT_TRUE(assets.Log().Entries().empty());
}

}  // namespace
}  // namespace engine
