/*
 * Turns each frame's input, gyroscope rate on a phone and mouse motion elsewhere, into a target
 * for each layer and eases the layer towards it. Targets start from the layer's present position,
 * so motion adds up over frames until the clamp stops it. The smoothing velocities are fields
 * because they must carry over from one frame to the next.
 */
#include "game/ui/main_menu/ui_parallax.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/input.hpp"

namespace game {

ENGINE_REGISTER(UIParallax, "Assets.Scripts.UI.UIParallax", engine::kScriptComponentClassName);

void UIParallax::Reflect(engine::ClassBuilder<UIParallax>& c) {
    c.Field("Front", &UIParallax::Front)
        .Field("HalfedFront", &UIParallax::HalfedFront)
        .Field("Back", &UIParallax::Back)
        .Field("_frontUpdate", &UIParallax::_frontUpdate, engine::Private)
        .Field("_frontUpdateDamp", &UIParallax::_frontUpdateDamp, engine::Private)
        .Field("_halfedFrontUpdate", &UIParallax::_halfedFrontUpdate, engine::Private)
        .Field("_halfedFrontDamp", &UIParallax::_halfedFrontDamp, engine::Private)
        .Field("_backUpdate", &UIParallax::_backUpdate, engine::Private)
        .Field("_backDamp", &UIParallax::_backDamp, engine::Private);
}

namespace {

// Limits x and y separately, so the bounds form a square: (120, -30) with limit 100 becomes (100,
// -30).
engine::Vector2 ClampEach(engine::Vector2 v, float limit) {
    return {engine::Mathf::Clamp(v.x, -limit, limit), engine::Mathf::Clamp(v.y, -limit, limit)};
}

// Moves one layer towards its target; a layer the scene does not give stays out of it.
void Follow(const engine::Handle<engine::RectTransform>& layer, engine::Vector2& target,
            engine::Vector2& velocity, float limit) {
    engine::RectTransform* rect = layer.Get();
    if (rect == nullptr) return;
    // Written back through the reference, so the target field holds the clamped value the layer
    // heads for.
    target = ClampEach(target, limit);
    rect->SetAnchoredPosition(engine::Mathf::SmoothDamp(
        rect->AnchoredPosition(), target, velocity, UIParallax::SmoothTime,
        engine::Time::DeltaTime(), UIParallax::MaxSpeed));
}

// Zero for a missing layer lets Update work out a target without a check; Follow then skips that
// layer.
engine::Vector2 Position(const engine::Handle<engine::RectTransform>& layer) {
    engine::RectTransform* rect = layer.Get();
    return rect != nullptr ? rect->AnchoredPosition() : engine::Vector2::Zero();
}

}  // namespace

bool UIParallax::OnPhone() {
    const std::string_view platform = engine::Application::Platform();
    return platform == "Android" || platform == "IPhonePlayer";
}

void UIParallax::Start() {
    const std::pair<const engine::Handle<engine::RectTransform>*, const char*> layers[] = {
        {&Front, "Front"}, {&HalfedFront, "HalfedFront"}, {&Back, "Back"}};
    for (const auto& [layer, name] : layers) {
        if (!*layer)
            engine::Log::Error(std::string("UIParallax: the scene gives no ") + name +
                               "; that layer stays where it is");
    }
    if (OnPhone()) engine::Input::SetGyroEnabled(true);
}

void UIParallax::OnDestroy() {
    if (OnPhone()) engine::Input::SetGyroEnabled(false);
}

void UIParallax::Update() {
    if (OnPhone()) {
        const engine::Vector3 r = engine::Input::GyroRotationRate();
        // The axes cross: turning about y shifts a layer sideways, turning about x shifts it up or
        // down.
        _frontUpdate = Position(Front) + engine::Vector2(r.y * 40, r.x * 40);
        // The factor pulls this layer back to its origin, so a steady turn settles instead of
        // running to the limit: at x = 60 with r.y = 1 the target is (60 + 20) * 0.75 = 60.
        _halfedFrontUpdate = (Position(HalfedFront) + engine::Vector2(r.y * 20, r.x * 20)) * 0.75f;
        _backUpdate = (Position(Back) + engine::Vector2(r.y * 10, r.x * 10)) * 0.5f;
    } else {
        const float x = engine::Input::GetAxis("Mouse X");
        const float y = engine::Input::GetAxis("Mouse Y");
        // With no mouse motion the target equals the position, and nothing draws the layer back to
        // its origin.
        _frontUpdate = Position(Front) - engine::Vector2(x * 8, y * 8);
        _halfedFrontUpdate = Position(HalfedFront) - engine::Vector2(x * 4, y * 4);
        _backUpdate = Position(Back) - engine::Vector2(x, y);
    }
    Follow(Front, _frontUpdate, _frontUpdateDamp, FrontLimit);
    Follow(HalfedFront, _halfedFrontUpdate, _halfedFrontDamp, OtherLimit);
    Follow(Back, _backUpdate, _backDamp, OtherLimit);
}

}  // namespace game
