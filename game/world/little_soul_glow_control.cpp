#include "game/world/little_soul_glow_control.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace game {

ENGINE_REGISTER(LittleSoulGlowControl, "Assets.Scripts.AdditionalObjects.LittleSoulGlowControl",
                engine::kScriptComponentClassName);

void LittleSoulGlowControl::Reflect(engine::ClassBuilder<LittleSoulGlowControl>& c) {
    using G = LittleSoulGlowControl;
    c.Field("_randomPart", &G::_randomPart, engine::Private);
    c.Field("_spriteRenderer", &G::_spriteRenderer, engine::Private);
    c.Field("_color", &G::_color, engine::Private);
}

namespace {

constexpr float kMaxPhase = 10;
constexpr float kAlphaLift = 0.3f;

}  // namespace

void LittleSoulGlowControl::Start() {
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    _randomPart = engine::Random::Range(0.0f, kMaxPhase);
    _color = engine::Color::White();
}

void LittleSoulGlowControl::Update() {
    engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    if (renderer == nullptr) {
        if (!_reportedNoRenderer) {
            _reportedNoRenderer = true;
            engine::Log::Error("LittleSoulGlowControl: " + GetGameObject()->Name() +
                               " has no sprite renderer; it does not glow");
        }
        return;
    }
    _color.a = std::fabs(std::sin(engine::Time::GameTime() + 2 * _randomPart) + kAlphaLift);
    renderer->SetColor(_color);
}

}  // namespace game
