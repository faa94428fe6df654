#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "game/ui/start_sequence/subtitles.hpp"

namespace engine {
class RawImage;
class RenderTexture;
class VideoPlayer;
}  // namespace engine

namespace game {

// The trailer a new player sees before the first level: marks the trailer as seen, plays it
// with its subtitles, and goes on to chapter 1, level 1 when it ends or when the player skips
// it. A tap shows the skip button, whose click the scene binds to Skip. It sits on a
// full-screen UI element so that taps reach it.
class TrailerVideo : public engine::ScriptComponent, public engine::IPointerDownHandler {
    ENGINE_CLASS(TrailerVideo)
  public:
    static constexpr const char* TrailerKey = "Trailer";
    static constexpr int RenderTextureWidth = 1920;
    static constexpr int RenderTextureHeight = 1080;
    static constexpr int FirstChapter = 1;
    static constexpr int FirstLevel = 1;

    engine::Handle<engine::GameObject> BlackTint;  // covers the screen until the trailer plays
    engine::Handle<engine::VideoPlayer> VideoPlayer;
    engine::Handle<engine::RawImage> Image;
    engine::Handle<::game::Subtitles> Subtitles;
    engine::Handle<engine::GameObject> SkipButton;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    engine::Sequence Init();
    // Stops the trailer and loads the first level.
    void Skip();

    const std::shared_ptr<engine::RenderTexture>& CurrentRenderTexture() const {
        return _renderTexture;
    }

  private:
    void OnTrailerEnded(engine::VideoPlayer* player);
    void LoadFirstLevel();

    std::shared_ptr<engine::RenderTexture> _renderTexture;
    // The first level has been asked for: a later end or skip asks for nothing more.
    bool _leaving = false;
};

}  // namespace game
