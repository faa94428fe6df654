/*
 * Makes the hero's transform a child of the platform's on Active and leaves it without a parent on
 * Inactive; both go through Hero(), which looks the hero up anew on each call.
 */
#include "game/world/winter_platform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(WinterPlatform, "WinterPlatform",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void WinterPlatform::Reflect(engine::ClassBuilder<WinterPlatform>& c) {
    c.Field("_transform", &WinterPlatform::_transform, engine::Private);
}

void WinterPlatform::Start() {
    _transform = GetTransform();
}

engine::Transform* WinterPlatform::Hero() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
        return hero->GetTransform();
    // The flag belongs to one platform, so without a hero each platform logs a single error,
    // however often it is entered.
    if (!_noHeroLogged) {
        _noHeroLogged = true;
        engine::Log::Error("WinterPlatform: there is no hero for " + GetGameObject()->Name() +
                           " to carry");
    }
    return nullptr;
}

void WinterPlatform::Active() {
    engine::Transform* platform = _transform.Get();
    // An empty handle falls back to a direct lookup, since a null parent would release the hero.
    if (platform == nullptr) platform = GetTransform();
    if (engine::Transform* hero = Hero()) hero->SetParent(platform, true);
}

void WinterPlatform::Inactive() {
    if (engine::Transform* hero = Hero()) hero->SetParent(nullptr, true);
}

}  // namespace game
