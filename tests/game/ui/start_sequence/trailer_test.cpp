#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/prefs/file_preference_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/video/video_player.hpp"
#include "game/ui/start_sequence/trailer_video.hpp"
#include "tests/game/ui/start_sequence/start_sequence_fixture.hpp"

namespace game {
namespace {

using start_test::ShippedScene;
using start_test::TenFrames;

// The shipped trailer scene with a 1 s clip of the test's own, reached the way a new player
// reaches it: through the game manager's LoadTrailer.
class TrailerTest : public start_test::StartSequenceTest {
  protected:
    void SetUp() override {
        StartSequenceTest::SetUp();
        h.AddResource("Localizations/English", R"({"Language": 10, "items": [
            {"key": "TrailerLine1", "value": "First line"},
            {"key": "TrailerLine2", "value": "Second line"},
            {"key": "TrailerLine3", "value": "Third line"},
            {"key": "SkipTrailer", "value": "Skip"}]})");
        h.AddScene("Trailer", ShippedScene("Trailer"));
        Tone("trailer", 2);
    }
    // Runs until the trailer scene is active (its first frame has run).
    void OpenTrailer() {
        StartManager();
        Manager()->LoadTrailer();
        for (int i = 0; i < 30 && Scene() != "Trailer"; ++i) h.Step();
        ASSERT_EQ(Scene(), "Trailer");
        trailer = engine::GameObject::Find("Trailer")->GetComponent<TrailerVideo>();
        ASSERT_NE(trailer, nullptr);
    }
    std::string Subtitle() const { return trailer->Subtitles->Text->GetText(); }
    void RunUntil(const std::string& scene, int limit = 120) {
        for (int i = 0; i < limit && Scene() != scene; ++i) h.Step();
    }
    // Down and up on the skip button's centre (top right of a 1920 x 1080 screen).
    void ClickSkip() {
        input->SetMousePosition({1760, 992});
        input->HoldMouseButton(0);
        h.Step();
        input->ReleaseMouseButton(0);
        h.Step();
    }

    engine::Handle<TrailerVideo> trailer;
};

TEST_F(TrailerTest, MarkedSeenBeforeItPlaysThenTheFirstLevelFollowsItsEnd) {
    // A store on disk, to see what a quit during the trailer leaves behind.
    auto file = dir.Path() / "prefs.json";
    engine::Prefs::SetStore(std::make_shared<engine::FilePreferenceStore>(file));
    PutVideo("trailer.mp4", TenFrames());
    StartManager();
    h.LoadSceneFromString("Trailer", ShippedScene("Trailer"));
    trailer = engine::GameObject::Find("Trailer")->GetComponent<TrailerVideo>();
    ASSERT_NE(trailer, nullptr);

    // The black cover until the first frame has ended; then the mark, the video and the first
    // line.
    engine::GameObject* cover = trailer->BlackTint.Get();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->ActiveSelf());
    EXPECT_FALSE(trailer->VideoPlayer->IsPlaying());
    EXPECT_FALSE(engine::FilePreferenceStore(file).HasKey("Trailer"));
    h.Step();
    EXPECT_EQ(engine::FilePreferenceStore(file).GetInt("Trailer", 0), 1);
    EXPECT_TRUE(Manager()->OurInfo->WasTrailer);
    EXPECT_TRUE(trailer->VideoPlayer->IsPlaying());
    EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_FALSE(trailer->SkipButton->ActiveSelf());
    EXPECT_EQ(Subtitle(), "First line");
    auto texture = trailer->CurrentRenderTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 1920);
    EXPECT_EQ(texture->Height(), 1080);
    EXPECT_EQ(trailer->Image->GetTexture(), texture);
    EXPECT_EQ(trailer->VideoPlayer->TargetRenderTexture(), texture);

    // Its end loads chapter 1, level 1 through the loading scene.
    h.StepSeconds(0.9f);
    EXPECT_TRUE(events.empty());
    RunUntil("Level_1_1");
    ASSERT_EQ(Scene(), "Level_1_1");
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Trailer", "switched 1 1 @Level_1_1"}));
    EXPECT_EQ(Manager()->CurrentChapter, 1);
    EXPECT_EQ(Manager()->CurrentLevel, 1);
}

TEST_F(TrailerTest, ATapShowsTheSkipButtonWhoseClickLoadsTheFirstLevelOnce) {
    PutVideo("trailer.mp4", TenFrames());
    OpenTrailer();
    h.Step();
    events.clear();
    ASSERT_TRUE(trailer->VideoPlayer->IsPlaying());

    Tap();
    h.Step();
    EXPECT_TRUE(trailer->SkipButton->ActiveSelf());
    EXPECT_TRUE(events.empty());

    ClickSkip();
    EXPECT_FALSE(trailer->VideoPlayer->IsPlaying());
    EXPECT_EQ(events, std::vector<std::string>{"switch @Trailer"});
    // A second click while the level loads asks for nothing more.
    ClickSkip();
    RunUntil("Level_1_1");
    ASSERT_EQ(Scene(), "Level_1_1");
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Trailer", "switched 1 1 @Level_1_1"}));
}

TEST_F(TrailerTest, AMissingClipStillLeadsToTheFirstLevel) {
    OpenTrailer();
    RunUntil("Level_1_1");
    ASSERT_EQ(Scene(), "Level_1_1");
    EXPECT_TRUE(h.Log().Contains("Video clip \"trailer\" could not be played: not found"));
    EXPECT_EQ(engine::Prefs::GetInt("Trailer"), 1);
}

// Links the scene data left out are logged; the trailer still counts as seen and, with
// nothing to end it, goes on to the first level.
TEST_F(TrailerTest, MissingLinksAreLoggedAndTheFirstLevelStillFollows) {
    StartManager();
    h.LoadSceneFromString("Bare trailer", R"({"objects": [
        {"name": "Trailer", "components": [{"class": "Assets.Scripts.UI.TrailerVideo"}]}]})");
    auto* bare = engine::GameObject::Find("Trailer")->GetComponent<TrailerVideo>();
    h.Step();
    EXPECT_EQ(engine::Prefs::GetInt("Trailer"), 1);
    EXPECT_TRUE(Manager()->OurInfo->WasTrailer);
    bare->OnPointerDown(*std::make_unique<engine::PointerEventData>());
    RunUntil("Level_1_1");
    EXPECT_EQ(Scene(), "Level_1_1");
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{"TrailerVideo: there is no image to show the trailer in",
                                        "TrailerVideo: there is no video player for the trailer",
                                        "TrailerVideo: there are no subtitles to start",
                                        "TrailerVideo: there is no skip button to show"}));
}

}  // namespace
}  // namespace game
