#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_stop_additional_event.hpp"

namespace engine {
class Image;
class RawImage;
class RenderTexture;
class VideoPlayer;
}  // namespace engine

namespace game {

// The intro: the studio-logo video with the sound "studio", then the game-logo video with the
// sound "game", each ended by its end or by a tap and followed by a fade to black, then the main
// menu. It sits on a full-screen UI element so that taps reach it; its sounds go through the
// sound helper of its own object.
//
// A tap or a video end counts only while the current video is fully shown and no fade runs: a
// tap ends the studio logo from its first shown frame and the game logo once its fade-in is
// over. A game-logo end that comes during that fade-in (a clip shorter than the fade, or one
// that could not be played) is kept and acted on when the fade-in ends, so a broken clip never
// leaves the intro waiting for a tap.
class PreloadVideo : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(PreloadVideo)
  public:
    static constexpr float FadeTime = 0.5f;  // seconds of game time
    static constexpr int RenderTextureWidth = 1920;
    static constexpr int RenderTextureHeight = 1080;
    static constexpr const char* StudioSound = "studio";
    static constexpr const char* GameSound = "game";

    engine::Handle<engine::VideoPlayer> VideoPlayerQuillon;
    engine::Handle<engine::VideoPlayer> VideoPlayerGameLogo;
    engine::Handle<engine::RawImage> Image;
    engine::Handle<engine::Image> BlackTintImage;
    bool IS_PLAYING = true;  // false once the intro has handed over to the main menu

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    engine::Sequence Init();
    engine::Sequence Appear(float time);
    engine::Sequence Dissappear(float time);

    bool Appeared() const { return _appeared; }
    bool Disappearing() const { return _dissappering; }
    bool QuillonShowed() const { return _quillonShowed; }
    const std::shared_ptr<engine::RenderTexture>& CurrentRenderTexture() const {
        return _renderTexture;
    }

  private:
    void OnQuillonEnded(engine::VideoPlayer* player);
    void OnGameLogoEnded(engine::VideoPlayer* player);
    void SetTintAlpha(float alpha);
    // A new render texture shown in Image and drawn into by `player` (when there is one).
    void ShowVideo(engine::VideoPlayer* player);
    // Lets go of the current video's texture (Image shows none until the next) and stops
    // `player`.
    void ReleaseVideo(engine::VideoPlayer* player);
    SoundAdditionalEvent& SoundEvent();
    SoundStopAdditionalEvent& SoundStopEvent();

    engine::Color _black{0, 0, 0, 1};
    bool _appeared = false;
    bool _dissappering = false;
    bool _quillonShowed = false;
    bool _gameLogoEndPending = false;
    std::shared_ptr<engine::RenderTexture> _renderTexture;
    SoundAdditionalEvent _soundEvent;
    SoundStopAdditionalEvent _soundStopEvent;
};

}  // namespace game
