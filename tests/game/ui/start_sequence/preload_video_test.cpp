#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_decoder.hpp"
#include "engine/video/video_player.hpp"
#include "game/foundation/sound_helper_object.hpp"
#include "game/ui/start_sequence/preload_video.hpp"
#include "tests/game/ui/start_sequence/start_sequence_fixture.hpp"

namespace game {
namespace {

using start_test::Bytes;
using start_test::Garbage;
using start_test::ShippedScene;
using start_test::TenFrames;

// What the player sees and hears in one frame of the intro.
struct Frame {
    float tint = -1;  // alpha of the black tint
    bool studioPlays = false, gamePlays = false;
    bool studioSound = false, gameSound = false;
    bool appeared = false, disappearing = false;
    bool isPlaying = true;  // the intro's IS_PLAYING
    std::string scene;
    int decoders = 0;       // video decoders open
    int videoTextures = 0;  // render textures the intro made that still exist
};

// The shipped intro scene, with 1 s clips of the test's own (or broken ones) and 5 s sounds.
class IntroTest : public start_test::StartSequenceTest {
  protected:
    void Load(const Bytes& studio, const Bytes& game) {
        if (!studio.empty()) PutVideo("studio.mp4", studio);
        if (!game.empty()) PutVideo("game.mp4", game);
        Tone("studio", 5);
        Tone("game", 5);
        StartManager();
        h.LoadSceneFromString("Intro", ShippedScene("Intro"));
        intro = engine::GameObject::Find("Video")->GetComponent<PreloadVideo>();
        ASSERT_NE(intro, nullptr);
    }

    bool SoundPlays(const char* clip) const {
        for (const auto& source : intro->GetComponent<SoundHelperObject>()->Sources()) {
            if (source && source->Clip() && source->Clip()->Name() == clip && source->IsPlaying())
                return true;
        }
        return false;
    }

    // Runs one frame and notes it (frames are numbered from 1).
    const Frame& Next() {
        h.Step();
        Frame f;
        f.scene = Scene();
        if (intro.Get() != nullptr) {
            f.tint = intro->BlackTintImage->GetColor().a;
            f.studioPlays = intro->VideoPlayerQuillon->IsPlaying();
            f.gamePlays = intro->VideoPlayerGameLogo->IsPlaying();
            f.studioSound = SoundPlays("studio");
            f.gameSound = SoundPlays("game");
            f.appeared = intro->Appeared();
            f.disappearing = intro->Disappearing();
            f.isPlaying = intro->IS_PLAYING;
            const auto& texture = intro->CurrentRenderTexture();
            if (texture && (textures.empty() || textures.back().lock() != texture))
                textures.push_back(texture);
        }
        f.decoders = engine::VideoDecoder::OpenCount();
        for (const auto& t : textures) f.videoTextures += t.expired() ? 0 : 1;
        frames.push_back(f);
        return frames.back();
    }
    // The same with a tap: the pointer goes down in this frame (and up in the next).
    const Frame& TapNext() {
        input->SetMousePosition({960, 540});
        input->HoldMouseButton(0);
        Next();
        input->ReleaseMouseButton(0);
        return frames.back();
    }
    void RunUntilMenu(int limit = 400) {
        while (static_cast<int>(frames.size()) < limit && Scene() != "MainMenu") Next();
    }
    // The first frame from `from` on in which `holds` is true, or 0.
    template <class P>
    int First(P holds, int from = 1) const {
        for (int i = from; i <= static_cast<int>(frames.size()); ++i)
            if (holds(frames[i - 1])) return i;
        return 0;
    }
    const Frame& At(int frame) const { return frames.at(static_cast<std::size_t>(frame - 1)); }

    engine::Handle<PreloadVideo> intro;
    std::vector<std::weak_ptr<engine::RenderTexture>> textures;
    std::vector<Frame> frames;
};

TEST_F(IntroTest, VideosPlayInOrderEachFadingToBlackThenTheMainMenuOpens) {
    Load(TenFrames(), TenFrames());
    Next();
    Next();
    // Two frame ends pass before the studio logo starts, shown at once (no fade-in).
    EXPECT_FALSE(At(1).studioPlays);
    EXPECT_EQ(At(1).tint, 1);
    const Frame& shown = At(2);
    EXPECT_TRUE(shown.studioPlays);
    EXPECT_TRUE(shown.studioSound);
    EXPECT_FALSE(shown.gameSound);
    EXPECT_EQ(shown.tint, 0);
    EXPECT_TRUE(shown.appeared);
    const auto firstTexture = intro->CurrentRenderTexture().get();
    ASSERT_NE(firstTexture, nullptr);
    EXPECT_EQ(firstTexture->Width(), 1920);
    EXPECT_EQ(firstTexture->Height(), 1080);
    EXPECT_EQ(intro->Image->GetTexture().get(), firstTexture);
    EXPECT_EQ(intro->VideoPlayerQuillon->TargetRenderTexture().get(), firstTexture);

    RunUntilMenu();
    ASSERT_EQ(Scene(), "MainMenu");

    // The studio clip ends after its second; its sound plays on through the fade-out and stops
    // when the fade ends, in the frame the game logo starts under a full black tint.
    const int studioEnd = First([](const Frame& f) { return !f.studioPlays; }, 3);
    EXPECT_EQ(studioEnd, 32);
    const int gameStart = First([](const Frame& f) { return f.gamePlays; });
    EXPECT_EQ(gameStart - studioEnd, 14);  // 15 frames of 1/30 s: 0.5 s
    for (int i = studioEnd; i < gameStart; ++i) {
        EXPECT_TRUE(At(i).studioSound) << i;
        EXPECT_TRUE(At(i).disappearing) << i;
        EXPECT_GT(At(i).tint, At(i - 1).tint) << i;
    }
    EXPECT_EQ(At(gameStart - 1).tint, 1);
    EXPECT_FALSE(At(gameStart).studioSound);
    EXPECT_TRUE(At(gameStart).gameSound);
    EXPECT_FALSE(At(gameStart).appeared);

    // A second render texture for the game logo; then its 0.5 s fade-in.
    const int shownAgain = First([](const Frame& f) { return f.appeared; }, gameStart);
    EXPECT_EQ(shownAgain - gameStart, 15);
    EXPECT_EQ(At(shownAgain - 1).tint, 0);
    for (int i = gameStart; i < shownAgain; ++i) EXPECT_LT(At(i).tint, At(i - 1).tint) << i;

    // The game logo ends after its second and fades out; the menu is asked for at the end of
    // the fade, with the game sound stopped then, and comes in the next frame.
    const int gameEnd = First([](const Frame& f) { return !f.gamePlays; }, gameStart);
    EXPECT_EQ(gameEnd - gameStart, 30);
    const int leaving = First([](const Frame& f) { return !f.gameSound; }, gameStart);
    EXPECT_EQ(leaving - gameEnd, 14);
    EXPECT_EQ(At(leaving).tint, 1);
    EXPECT_EQ(At(leaving).scene, "Intro");
    EXPECT_TRUE(At(leaving - 1).isPlaying);
    EXPECT_FALSE(At(leaving).isPlaying);
    EXPECT_EQ(static_cast<int>(frames.size()), leaving + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Intro", "switched -1 -1 @MainMenu"}));

    // What is no longer shown is let go: a clip's decoder when it ends, the studio logo's
    // texture when the game logo takes its place, the game logo's when the last fade is over.
    for (int i = 2; i < studioEnd; ++i) EXPECT_EQ(At(i).decoders, 1) << i;
    EXPECT_EQ(At(studioEnd).decoders, 0);
    EXPECT_EQ(At(gameStart - 1).videoTextures, 1);
    EXPECT_EQ(At(gameStart).decoders, 1);
    EXPECT_EQ(At(gameStart).videoTextures, 1);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(At(gameEnd).decoders, 0);
    EXPECT_EQ(At(leaving - 1).videoTextures, 1);
    EXPECT_EQ(At(leaving).videoTextures, 0);
    for (const auto& entry : h.Log().Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

TEST_F(IntroTest, TapsCountOnlyWhileAVideoIsFullyShown) {
    Load(TenFrames(), TenFrames());
    Next();
    Next();

    // A tap in the studio logo's first shown frame starts the fade-out in that frame; a second
    // tap during the fade changes nothing.
    const Frame& tapped = TapNext();
    EXPECT_TRUE(tapped.studioPlays);
    EXPECT_TRUE(tapped.disappearing);
    EXPECT_GT(tapped.tint, 0);
    Next();
    TapNext();
    while (!frames.back().gamePlays && frames.size() < 100) Next();
    const int gameStart = static_cast<int>(frames.size());
    EXPECT_EQ(gameStart, 3 + 14);
    EXPECT_FALSE(At(gameStart).studioPlays);
    EXPECT_FALSE(At(gameStart).studioSound);
    EXPECT_TRUE(events.empty());

    // During the game logo's fade-in taps are ignored.
    Next();
    const Frame& ignored = TapNext();
    EXPECT_FALSE(ignored.disappearing);
    EXPECT_FALSE(ignored.appeared);
    EXPECT_LT(ignored.tint, At(gameStart + 1).tint);
    while (!frames.back().appeared && frames.size() < 100) Next();
    EXPECT_EQ(static_cast<int>(frames.size()), gameStart + 15);
    EXPECT_EQ(frames.back().tint, 0);
    EXPECT_TRUE(frames.back().gamePlays);

    // Once it is shown a tap fades it out and the menu follows, once, although the clip's own
    // end comes during that fade.
    Next();
    const int tap = static_cast<int>(frames.size()) + 1;
    EXPECT_TRUE(TapNext().disappearing);
    RunUntilMenu();
    ASSERT_EQ(Scene(), "MainMenu");
    EXPECT_FALSE(At(tap + 13).gamePlays);  // ended during the fade
    EXPECT_FALSE(At(tap + 14).gameSound);
    EXPECT_TRUE(At(tap + 13).gameSound);
    EXPECT_EQ(static_cast<int>(frames.size()), tap + 15);
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Intro", "switched -1 -1 @MainMenu"}));
}

// Clips that are missing or damaged: the player logs the clip and raises its end at the next
// update (a clip cut short ends after its last good frame), so a broken studio clip does not
// hold the intro up. A game logo that ends during its own fade-in is not acted on: the intro
// then waits for a tap.
enum class Clip { Good, Missing, Garbage, CutShort };
struct BrokenClipCase {
    const char* name;
    Clip studio, game;
    const char* logged;  // the start of the player's line
};

class BrokenClipTest : public IntroTest, public ::testing::WithParamInterface<BrokenClipCase> {
  protected:
    static Bytes Make(Clip clip) {
        switch (clip) {
            case Clip::Good:
                return TenFrames();
            case Clip::Missing:
                return {};
            case Clip::Garbage:
                return Garbage();
            case Clip::CutShort: {
                Bytes bytes = TenFrames();
                bytes.resize(bytes.size() / 2);
                return bytes;
            }
        }
        return {};
    }
};

TEST_P(BrokenClipTest, TheIntroStillEndsInTheMainMenu) {
    const BrokenClipCase& c = GetParam();
    Load(Make(c.studio), Make(c.game));
    RunUntilMenu(200);
    const bool waitsForTap = c.game != Clip::Good;
    if (waitsForTap) {
        // Its end came during the fade-in: the game logo stays up until a tap.
        ASSERT_EQ(Scene(), "Intro");
        EXPECT_TRUE(frames.back().appeared);
        EXPECT_FALSE(frames.back().disappearing);
        EXPECT_TRUE(frames.back().isPlaying);
        TapNext();
        RunUntilMenu(300);
    }
    ASSERT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Intro", "switched -1 -1 @MainMenu"}));
    bool logged = false;
    for (const std::string& line : h.Log().Lines()) logged |= line.rfind(c.logged, 0) == 0;
    EXPECT_TRUE(logged) << c.logged;
    // Without taps each video shows until its end, and every fade runs its full 0.5 s.
    const int gameStart = First([](const Frame& f) { return f.gamePlays || !f.studioSound; }, 3);
    EXPECT_EQ(At(gameStart - 1).tint, 1);
    const int shown = First([](const Frame& f) { return f.appeared; }, gameStart);
    EXPECT_EQ(shown - gameStart, 15);
    const int leaving = First([](const Frame& f) { return !f.isPlaying; }, shown);
    EXPECT_GE(leaving - shown, 14);
    if (waitsForTap) {
        // Nothing started at the end of the fade-in; the fade-out began with the tap.
        EXPECT_FALSE(At(shown).disappearing);
        EXPECT_GE(leaving - shown, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, BrokenClipTest,
    ::testing::Values(BrokenClipCase{"StudioMissing", Clip::Missing, Clip::Good,
                                     "Video clip \"studio\" could not be played: not found"},
                      BrokenClipCase{"StudioDamaged", Clip::Garbage, Clip::Good,
                                     "Video clip \"studio\" could not be played"},
                      BrokenClipCase{"GameMissing", Clip::Good, Clip::Missing,
                                     "Video clip \"game\" could not be played: not found"},
                      BrokenClipCase{"GameDamaged", Clip::Good, Clip::Garbage,
                                     "Video clip \"game\" could not be played"},
                      BrokenClipCase{"GameCutShort", Clip::Good, Clip::CutShort,
                                     "Video clip \"game\""},
                      BrokenClipCase{"BothMissing", Clip::Missing, Clip::Missing,
                                     "Video clip \"game\" could not be played: not found"}),
    [](const ::testing::TestParamInfo<BrokenClipCase>& info) { return info.param.name; });

// Links the scene data left out: each is logged once, the fades still run and the intro still
// asks for the main menu, which without a game manager is logged too.
TEST_F(IntroTest, MissingLinksAreLoggedAndTheIntroStillEnds) {
    h.LoadSceneFromString("Intro", R"({"objects": [
        {"id": 1, "name": "Video", "components": [
            {"class": "Engine.RectTransform"},
            {"class": "Assets.Scripts.UI.PreloadVideo"}]}]})");
    auto* bare = engine::GameObject::Find("Video")->GetComponent<PreloadVideo>();
    h.Step(2);
    EXPECT_TRUE(bare->Disappearing());
    h.Step(60);
    EXPECT_FALSE(bare->IS_PLAYING);
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "PreloadVideo: there is no image to show the videos in",
                  "PreloadVideo: there is no black tint to fade with",
                  "PreloadVideo: there is no studio-logo video player",
                  "PreloadVideo: there is no game-logo video player",
                  "PreloadVideo: there is no InfoLoadManager to open the main menu"}));
}

}  // namespace
}  // namespace game
