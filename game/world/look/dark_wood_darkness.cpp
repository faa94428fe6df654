/*
 * Copies the position of the hero's body bone into a vector of the tile map's material every
 * frame. Start only looks up the tile map; Update fetches the hero and the material anew each
 * time, so either may turn up late or be replaced. While one of them is missing, the material
 * keeps the last vector written.
 */
#include "game/world/look/dark_wood_darkness.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/tilemap/tilemap_renderer.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(DarkWoodDarkness, "Assets.Scripts.AdditionalObjects.DarkWoodDarkness",
                engine::kScriptComponentClassName);

void DarkWoodDarkness::Reflect(engine::ClassBuilder<DarkWoodDarkness>& c) {
    c.Field("_map", &DarkWoodDarkness::_map, engine::Private)
        .Field("_pos", &DarkWoodDarkness::_pos, engine::Private);
}

void DarkWoodDarkness::Start() {
    _map = GetComponent<engine::Tilemap>();
}

// Returns a borrowed pointer that Update uses at once and does not store. It is null when the
// renderer has no material and the map names none.
engine::Material* DarkWoodDarkness::MapMaterial() {
    if (auto* renderer = GetComponent<engine::TilemapRenderer>()) {
        if (const auto& own = renderer->SharedMaterial()) return own.get();
    }
    const engine::Tilemap* map = _map.Get();
    if (map == nullptr || map->MaterialName().empty()) return nullptr;
    return engine::Material::Find(map->MaterialName()).get();
}

void DarkWoodDarkness::Update() {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    const engine::Transform* body = hero != nullptr ? hero->BodyBoneTransform.Get() : nullptr;
    if (body == nullptr) {
        if (!_reportedNoHero) {
            _reportedNoHero = true;
            engine::Log::Error(
                "DarkWoodDarkness: there is no hero with a body bone; the "
                "darkness stays where it was");
        }
        return;
    }
    _pos = engine::Vector2(body->Position());
    engine::Material* material = MapMaterial();
    if (material == nullptr) {
        // The flag is never reset, so the error is logged once per component and not once per
        // frame, even if the material comes back and is lost again.
        if (!_reportedNoMaterial) {
            _reportedNoMaterial = true;
            engine::Log::Error("DarkWoodDarkness: " + GetGameObject()->Name() +
                               " has no tile map material to darken");
        }
        return;
    }
    material->SetVector("_FirstPosition", {_pos.x, _pos.y, 0, 0});
}

}  // namespace game
