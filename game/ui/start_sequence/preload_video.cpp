/*
 * Plays the studio clip and then the game-logo clip on one raw image, fading through a black tint
 * between them, and at the end opens the main menu. A clip's end or a tap starts Dissappear, which
 * runs once per clip: the first run swaps the clips and starts Appear, the second leaves for the
 * menu. _appeared and _dissappering keep ends and taps from acting during a fade, and
 * _quillonShowed tells the two runs apart.
 */
#include "game/ui/start_sequence/preload_video.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_player.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(PreloadVideo, "Assets.Scripts.UI.PreloadVideo", engine::kScriptComponentClassName);

void PreloadVideo::Reflect(engine::ClassBuilder<PreloadVideo>& c) {
    c.Field("VideoPlayerQuillon", &PreloadVideo::VideoPlayerQuillon);
    c.Field("VideoPlayerGameLogo", &PreloadVideo::VideoPlayerGameLogo);
    c.Field("Image", &PreloadVideo::Image);
    c.Field("BlackTintImage", &PreloadVideo::BlackTintImage);
    c.Field("_black", &PreloadVideo::_black, engine::Private);
    c.Field("_appeared", &PreloadVideo::_appeared, engine::Private);
    c.Field("_dissappering", &PreloadVideo::_dissappering, engine::Private);
    c.Field("_quillonShowed", &PreloadVideo::_quillonShowed, engine::Private);
    c.Field("IS_PLAYING", &PreloadVideo::IS_PLAYING);
    c.SequenceMethod("Init", &PreloadVideo::Init);
    c.SequenceMethod("Appear", &PreloadVideo::Appear);
    c.SequenceMethod("Dissappear", &PreloadVideo::Dissappear);
}

void PreloadVideo::Start() {
    StartSequence("Init", Init());
}

// Binds the event to this object before handing it out, so use this accessor rather than the
// field.
SoundAdditionalEvent& PreloadVideo::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundStopAdditionalEvent& PreloadVideo::SoundStopEvent() {
    _soundStopEvent.Initialize(GetGameObject());
    return _soundStopEvent;
}

engine::Sequence PreloadVideo::Init() {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (!Image) engine::Log::Error("PreloadVideo: there is no image to show the videos in");
    if (!BlackTintImage) engine::Log::Error("PreloadVideo: there is no black tint to fade with");
    engine::VideoPlayer* studio = VideoPlayerQuillon.Get();
    ShowVideo(studio);
    SetTintAlpha(0);
    // The studio clip has no fade-in, so taps and its end count from here on.
    _appeared = true;
    if (studio != nullptr) {
        studio->EndReached().Add(this, &PreloadVideo::OnQuillonEnded);
        studio->Play();
    }
    SoundEvent().Invoke(StudioSound, false, 0, 0);
    // Subscribed now although the logo clip starts only after the first fade-out.
    if (engine::VideoPlayer* logo = VideoPlayerGameLogo.Get()) {
        logo->EndReached().Add(this, &PreloadVideo::OnGameLogoEnded);
    }
    if (studio == nullptr) {
        // Nothing will end: go on as after a clip that could not be played.
        engine::Log::Error("PreloadVideo: there is no studio-logo video player");
        StartSequence("Dissappear", Dissappear(FadeTime));
    }
}

// Makes a new texture for each clip and joins both sides to it: the player draws into it and the
// image shows it. With a null player the image still gets the texture.
void PreloadVideo::ShowVideo(engine::VideoPlayer* player) {
    _renderTexture = engine::RenderTexture::Create(RenderTextureWidth, RenderTextureHeight);
    if (engine::RawImage* image = Image.Get()) image->SetTexture(_renderTexture);
    if (player != nullptr) player->SetTargetRenderTexture(_renderTexture);
}

void PreloadVideo::ReleaseVideo(engine::VideoPlayer* player) {
    // Freed before the next video's texture is made, so the two never take memory together.
    if (engine::RawImage* image = Image.Get()) image->SetTexture(nullptr);
    _renderTexture.reset();
    if (player == nullptr) return;
    player->SetTargetRenderTexture(nullptr);
    player->Stop();
}

// Changes only the alpha, so the tint keeps the colour held in _black.
void PreloadVideo::SetTintAlpha(float alpha) {
    _black.a = alpha;
    if (engine::Image* tint = BlackTintImage.Get()) tint->SetColor(_black);
}

void PreloadVideo::OnQuillonEnded(engine::VideoPlayer*) {
    // The _quillonShowed check keeps a late end of the studio clip from cutting the logo clip
    // short.
    if (!_dissappering && _appeared && !_quillonShowed) {
        StartSequence("Dissappear", Dissappear(FadeTime));
    }
}

void PreloadVideo::OnGameLogoEnded(engine::VideoPlayer*) {
    // An end during the fade-in is dropped: the intro then waits for a tap.
    if (!_dissappering && _appeared) StartSequence("Dissappear", Dissappear(FadeTime));
}

// A tap skips the clip being shown, not the whole intro; during a fade it does nothing.
void PreloadVideo::OnPointerDown(engine::PointerEventData&) {
    if (!_dissappering && _appeared) StartSequence("Dissappear", Dissappear(FadeTime));
}

engine::Sequence PreloadVideo::Dissappear(float time) {
    // Set before the first wait, so that a tap or a clip's end during the fade cannot start a
    // second one.
    _dissappering = true;
    float t = 0;
    while (t < time) {
        t += engine::Time::DeltaTime();
        // The clamp catches the last step: with time 0.5 and frames of 0.2 the alpha goes 0.4,
        // 0.8, then 1 rather than 1.2. A time of 0 skips the loop, so there is no division by
        // zero, but the tint keeps its alpha.
        SetTintAlpha(std::clamp(t / time, 0.0f, 1.0f));
        co_await engine::EndOfFrame();
    }
    if (!_quillonShowed) {
        SoundStopEvent().Invoke(StudioSound);
        _quillonShowed = true;
        // With _appeared cleared, input stays blocked until Appear has finished, even though
        // _dissappering is free again for the second run.
        _appeared = false;
        _dissappering = false;
        ReleaseVideo(VideoPlayerQuillon.Get());
        engine::VideoPlayer* logo = VideoPlayerGameLogo.Get();
        ShowVideo(logo);
        if (logo != nullptr) {
            logo->Play();
        } else {
            engine::Log::Error("PreloadVideo: there is no game-logo video player");
            // No player means no end event, so Appear starts the second fade-out itself once it is
            // done.
            _gameLogoEndPending = true;
        }
        SoundEvent().Invoke(GameSound, false, 0, 0);
        StartSequence("Appear", Appear(FadeTime));
        co_return;
    }
    SoundStopEvent().Invoke(GameSound);
    IS_PLAYING = false;
    // Under the full black tint nothing of the video shows any more.
    ReleaseVideo(VideoPlayerGameLogo.Get());
    if (engine::RawImage* image = Image.Get()) image->SetEnabled(false);
    // _dissappering stays set: nothing starts again while the menu loads.
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadLevel(-1, -1);
    } else {
        engine::Log::Error("PreloadVideo: there is no InfoLoadManager to open the main menu");
    }
}

engine::Sequence PreloadVideo::Appear(float time) {
    float t = 0;
    while (t < time) {
        t += engine::Time::DeltaTime();
        SetTintAlpha(1 - std::clamp(t / time, 0.0f, 1.0f));
        co_await engine::EndOfFrame();
    }
    // Set only after the full fade-in, and before the pending end below is handled, since from
    // here the logo clip can be skipped.
    _appeared = true;
    if (_gameLogoEndPending && !_dissappering) {
        _gameLogoEndPending = false;
        StartSequence("Dissappear", Dissappear(FadeTime));
    }
}

}  // namespace game
