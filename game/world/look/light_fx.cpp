/*
 * Cross-fades a set of sprites by changing their alpha. Start sets the depth and the render queue,
 * lights the first ray, hides the rest and starts the Fade sequence. Fade lowers the ray at
 * _currentFading while raising the one at _nextFading, then makes the raised ray current and draws
 * a new partner. The two indices must differ, which is why Start does not begin the sequence with
 * fewer than two rays.
 */
#include "game/world/look/light_fx.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"

namespace game {

ENGINE_REGISTER(LightFx, "Assets.Scripts.LightFx", engine::kScriptComponentClassName);

void LightFx::Reflect(engine::ClassBuilder<LightFx>& c) {
    c.Field("ChangeSpeed", &LightFx::ChangeSpeed)
        .Field("Parts", &LightFx::Parts)
        .Field("_currentFading", &LightFx::_currentFading, engine::Private)
        .Field("_nextFading", &LightFx::_nextFading, engine::Private)
        .Field("_alphaZero", &LightFx::_alphaZero, engine::Private)
        .Field("_fadingOut", &LightFx::_fadingOut, engine::Private)
        .Field("_fadingIn", &LightFx::_fadingIn, engine::Private);
    c.SequenceMethod("Fade", &LightFx::Fade);
}

namespace {

// How many rays the cross-fade takes in front of the map.
constexpr int kQueuedChildren = 3;

}  // namespace

void LightFx::Start() {
    engine::Transform* t = GetTransform();
    if (engine::GameObject* map = engine::GameObject::Find("Map")) {
        const engine::Vector3 p = t->Position();
        // Only the depth changes: with the map at z = 0 the rays go to z = -1.
        t->SetPosition({p.x, p.y, map->GetTransform()->Position().z - 1});
    } else {
        engine::Log::Error("LightFx: there is no object named \"Map\"; the rays keep their depth");
    }
    // These are the first children in the hierarchy, whatever the order in Parts; the second test
    // covers objects with fewer than three.
    for (int i = 0; i < kQueuedChildren && i < t->ChildCount(); ++i) {
        for (auto* r : t->GetChild(i)->GetGameObject()->GetComponents<engine::SpriteRenderer>())
            r->GetMaterial()->SetRenderQueue(kRayRenderQueue);
    }
    for (int i = 0; i < Parts.Length(); ++i) {
        engine::SpriteRenderer* ray = Parts[i].Get();
        if (ray == nullptr) {
            engine::Log::Error("LightFx: " + GetGameObject()->Name() +
                               " lists a missing ray; the rays do not fade");
            // Leaving here means that Fade never starts. Rays before the gap already have their
            // start colour, those after it keep the colour they had.
            return;
        }
        ray->SetColor(i == 0 ? engine::Color::White() : _alphaZero);
    }
    // A cross-fade needs another ray to draw.
    if (Parts.Length() < 2) {
        engine::Log::Error("LightFx: " + GetGameObject()->Name() +
                           " needs at least two rays to fade; the first one stays lit");
        return;
    }
    _currentFading = 0;
    // The upper bound is exclusive, so this is any ray but the first, which is the one lit now.
    _nextFading = engine::Random::Range(1, Parts.Length());
    StartSequence("Fade", Fade());
}

engine::Sequence LightFx::Fade() {
    while (GetGameObject()->ActiveInHierarchy()) {
        // Both colours restart from exact values, because the last step of a round usually
        // overshoots 0 and 1 a little.
        _fadingOut.a = 1;
        _fadingIn.a = 0;
        while (true) {
            engine::SpriteRenderer* out = Parts[_currentFading].Get();
            engine::SpriteRenderer* in = Parts[_nextFading].Get();
            if (out == nullptr || in == nullptr) co_return;
            // The round ends on the alpha read back from the sprite. At a ChangeSpeed of 0.5 it
            // takes about 2 seconds; at 0 the alpha stays at 1 and the pair never changes.
            if (out->GetColor().a <= 0) break;
            const float dt = engine::Time::DeltaTime();
            _fadingOut.a -= dt * ChangeSpeed;
            _fadingIn.a += dt * ChangeSpeed;
            out->SetColor(_fadingOut);
            in->SetColor(_fadingIn);
            co_await engine::WaitSeconds(dt);
        }
        _currentFading = _nextFading;
        // Draws again until the partner differs from the current ray. With a single ray this would
        // never end.
        do {
            _nextFading = engine::Random::Range(0, Parts.Length());
        } while (_nextFading == _currentFading);
    }
}

}  // namespace game
