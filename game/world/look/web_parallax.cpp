/*
 * Scrolls two pairs of tiles upwards, each pair at its own speed. Start records the four starting
 * positions, which later serve as the wrap line and the re-entry point; Update passes each pair
 * with its step to Rise. Which tile is on top is kept between frames in one flag per pair, which
 * Rise changes through a reference.
 */
#include "game/world/look/web_parallax.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

using engine::Vector3;

ENGINE_REGISTER(WebParallax, "Assets.Scripts.WebParallax", engine::kScriptComponentClassName);

void WebParallax::Reflect(engine::ClassBuilder<WebParallax>& c) {
    using W = WebParallax;
    c.Field("FrontWebMoveSpeed", &W::FrontWebMoveSpeed)
        .Field("BackWebMoveSpeed", &W::BackWebMoveSpeed)
        .Field("FrontWebPart1", &W::FrontWebPart1)
        .Field("FrontWebPart2", &W::FrontWebPart2)
        .Field("BackWebPart1", &W::BackWebPart1)
        .Field("BackWebPart2", &W::BackWebPart2)
        .Field("_initialFrontPart1Position", &W::_initialFrontPart1Position, engine::Private)
        .Field("_initialFrontPart2Position", &W::_initialFrontPart2Position, engine::Private)
        .Field("_initialBackPart1Position", &W::_initialBackPart1Position, engine::Private)
        .Field("_initialBackPart2Position", &W::_initialBackPart2Position, engine::Private)
        .Field("_frontFirstUp", &W::_frontFirstUp, engine::Private)
        .Field("_backFirstUp", &W::_backFirstUp, engine::Private);
}

void WebParallax::Start() {
    if (!FrontWebPart1 || !FrontWebPart2 || !BackWebPart1 || !BackWebPart2) {
        engine::Log::Error("WebParallax: " + GetGameObject()->Name() +
                           " misses one of its four web tiles; the webs stand still");
        return;
    }
    _initialFrontPart1Position = FrontWebPart1->LocalPosition();
    _initialFrontPart2Position = FrontWebPart2->LocalPosition();
    _initialBackPart1Position = BackWebPart1->LocalPosition();
    _initialBackPart2Position = BackWebPart2->LocalPosition();
    // Set last, so a Start that found a tile missing leaves Update idle.
    _ready = true;
}

void WebParallax::Rise(Pair p, float step) {
    const Vector3 up(0, step, 0);
    p.first->SetLocalPosition(p.first->LocalPosition() + up);
    p.second->SetLocalPosition(p.second->LocalPosition() + up);
    // The first tile goes back to one step above the second's start. With starts at 10 and 0 and a
    // step of 1, the tenth call brings the second to 10 and moves the first from 20 to 1.
    if (p.firstUp && p.second->LocalPosition().y >= p.firstStart.y) {
        p.first->SetLocalPosition(p.secondStart + up);
        p.firstUp = false;
    }
    // Tests the flag as just changed. While the step is smaller than the distance between the two
    // starts, a tile that has just gone back is still below the line, so at most one tile wraps
    // per call.
    if (!p.firstUp && p.first->LocalPosition().y >= p.firstStart.y) {
        p.second->SetLocalPosition(p.secondStart + up);
        p.firstUp = true;
    }
}

void WebParallax::Update() {
    // The handles are checked again each frame; losing one tile stops both pairs.
    if (!_ready || !FrontWebPart1 || !FrontWebPart2 || !BackWebPart1 || !BackWebPart2) return;
    const float dt = engine::Time::DeltaTime();
    Rise({FrontWebPart1.Get(), FrontWebPart2.Get(), _initialFrontPart1Position,
          _initialFrontPart2Position, _frontFirstUp},
         FrontWebMoveSpeed * dt);
    Rise({BackWebPart1.Get(), BackWebPart2.Get(), _initialBackPart1Position,
          _initialBackPart2Position, _backFirstUp},
         BackWebMoveSpeed * dt);
}

}  // namespace game
