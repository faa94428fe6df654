/*
 * Keeps one snapshot in a static member and fills a selector with the surrogates for engine value
 * types, keyed by type name.
 */
#include "game/foundation/save_load.hpp"

#include <memory>
#include <utility>

namespace game {

engine::Shared<SaveGame> SaveLoad::savedGame;

// Replaces the held snapshot; passing an empty reference leaves none held.
void SaveLoad::Save(engine::Shared<SaveGame> saveGame) {
    savedGame = std::move(saveGame);
}

// Hands out a shared reference, not a copy, so changes made through it show in the held snapshot
// too.
engine::Shared<SaveGame> SaveLoad::Load() {
    return savedGame;
}

void SaveLoad::AddSurrogates(SurrogateSelector& selector) {
    selector.AddSurrogate("Engine.Vector2", std::make_shared<Vector2SerializationSurrogate>());
    selector.AddSurrogate("Engine.Vector3", std::make_shared<Vector3SerializationSurrogate>());
    selector.AddSurrogate("Engine.Quaternion",
                          std::make_shared<QuaternionSerializationSurrogate>());
    selector.AddSurrogate("Engine.Color", std::make_shared<ColorSerializationSurrogate>());
    selector.AddSurrogate("Engine.Texture2D", std::make_shared<Texture2DSerializationSurrogate>());
    selector.AddSurrogate("Engine.GameObject",
                          std::make_shared<GameObjectSerializationSurrogate>());
    selector.AddSurrogate("Engine.Transform", std::make_shared<TransformSerializationSurrogate>());
}

}  // namespace game
