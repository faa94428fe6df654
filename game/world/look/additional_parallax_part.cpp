#include "game/world/look/additional_parallax_part.hpp"

#include "game/world/look/background.hpp"

namespace game {

ENGINE_REGISTER(AdditionalParallaxPart, "Assets.Scripts.AdditionalParallaxPart",
                engine::kScriptComponentClassName);

void AdditionalParallaxPart::Reflect(engine::ClassBuilder<AdditionalParallaxPart>& c) {
    c.Field("_transform", &AdditionalParallaxPart::_transform, engine::Private)
        .Field("AttachedTo", &AdditionalParallaxPart::AttachedTo)
        .Field("SpeedMod", &AdditionalParallaxPart::SpeedMod)
        .Field("Movable", &AdditionalParallaxPart::Movable);
}

void AdditionalParallaxPart::Start() {
    _transform = GetTransform();
}

void AdditionalParallaxPart::OnBecameVisible() {
    Movable = true;
}

void AdditionalParallaxPart::Move() {
    const Background* background = AttachedTo.Get();
    if (background == nullptr) return;
    engine::Transform* t = GetTransform();
    const engine::Vector3 d = background->CameraDelta;
    t->SetPosition(t->Position() + engine::Vector3(d.x * SpeedMod.x, d.y * SpeedMod.y, 0));
}

}  // namespace game
