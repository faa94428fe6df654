#pragma once

#include "engine/core/containers.hpp"
#include "game/foundation/save_game.hpp"
#include "game/foundation/serialization_surrogates.hpp"

namespace game {

// A static holder of one snapshot, and the surrogates for engine values. Snapshots are kept by
// SaveLoadMenu and never leave memory; nothing in the game calls this.
class SaveLoad {
  public:
    static engine::Shared<SaveGame> savedGame;

    static void Save(engine::Shared<SaveGame> saveGame);
    // The held snapshot; none before the first Save.
    static engine::Shared<SaveGame> Load();
    // Registers the seven surrogates: two- and three-component vectors, quaternions, colours,
    // and the pass-through ones for textures, scene objects and transforms.
    static void AddSurrogates(SurrogateSelector& selector);
};

}  // namespace game
