/*
 * Shows a video through a render texture, with subtitles beside it, and then moves on to the first
 * level. Init sets up the texture, records the trailer as seen, hooks the end event and starts the
 * video and the subtitles. The end event, Skip and a missing player all lead to LoadFirstLevel,
 * where _leaving lets only the first of them through.
 */
#include "game/ui/start_sequence/trailer_video.hpp"

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_player.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(TrailerVideo, "Assets.Scripts.UI.TrailerVideo", engine::kScriptComponentClassName);

void TrailerVideo::Reflect(engine::ClassBuilder<TrailerVideo>& c) {
    c.Field("BlackTint", &TrailerVideo::BlackTint);
    c.Field("VideoPlayer", &TrailerVideo::VideoPlayer);
    c.Field("Image", &TrailerVideo::Image);
    c.Field("Subtitles", &TrailerVideo::Subtitles);
    c.Field("SkipButton", &TrailerVideo::SkipButton);
    c.Method("Skip", &TrailerVideo::Skip);
    c.SequenceMethod("Init", &TrailerVideo::Init);
}

void TrailerVideo::Start() {
    StartSequence("Init", Init());
}

engine::Sequence TrailerVideo::Init() {
    co_await engine::EndOfFrame();
    _renderTexture = engine::RenderTexture::Create(RenderTextureWidth, RenderTextureHeight);
    if (engine::RawImage* image = Image.Get()) {
        image->SetTexture(_renderTexture);
    } else {
        engine::Log::Error("TrailerVideo: there is no image to show the trailer in");
    }

    // Marked before it plays: a trailer that was started counts as seen.
    engine::Prefs::SetInt(TrailerKey, 1);
    // Saved at once, so that leaving the game in the middle of the trailer does not lose the mark.
    engine::Prefs::Save();
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // The progress record carries a second mark beside the stored key; when the record is missing,
    // the key alone is set and the trailer still plays.
    if (manager != nullptr && manager->OurInfo) {
        manager->OurInfo->WasTrailer = true;
    } else {
        engine::Log::Error("TrailerVideo: there is no progress record to mark the trailer in");
    }

    engine::VideoPlayer* player = VideoPlayer.Get();
    if (player != nullptr) {
        // Hooked up before Play, so that the end of even a very short clip is heard.
        player->EndReached().Add(this, &TrailerVideo::OnTrailerEnded);
        player->SetTargetRenderTexture(_renderTexture);
        player->Play();
    } else {
        engine::Log::Error("TrailerVideo: there is no video player for the trailer");
    }
    if (engine::GameObject* tint = BlackTint.Get()) tint->SetActive(false);
    // Started in the same step as Play, so that the subtitle times count from the start of the
    // video.
    if (::game::Subtitles* subtitles = Subtitles.Get()) {
        subtitles->StartSubtitles();
    } else {
        engine::Log::Error("TrailerVideo: there are no subtitles to start");
    }
    // Nothing would ever end the trailer.
    if (player == nullptr) LoadFirstLevel();
}

void TrailerVideo::OnPointerDown(engine::PointerEventData&) {
    if (engine::GameObject* button = SkipButton.Get()) {
        button->SetActive(true);
    } else {
        engine::Log::Error("TrailerVideo: there is no skip button to show");
    }
}

void TrailerVideo::Skip() {
    if (engine::VideoPlayer* player = VideoPlayer.Get()) player->Stop();
    LoadFirstLevel();
}

void TrailerVideo::OnTrailerEnded(engine::VideoPlayer*) {
    LoadFirstLevel();
}

void TrailerVideo::LoadFirstLevel() {
    // An end and a skip can both arrive, for example a click just as the clip finishes. The first
    // sets the flag and the second returns here, so the level is requested once.
    if (_leaving) return;
    _leaving = true;
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadLevel(FirstChapter, FirstLevel);
    } else {
        engine::Log::Error("TrailerVideo: there is no InfoLoadManager to load the first level");
    }
}

}  // namespace game
