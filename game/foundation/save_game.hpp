#pragma once

#include <deque>
#include <utility>

#include "game/foundation/scene_object.hpp"

namespace game {

// A checkpoint snapshot: the packed objects in the order in which they were collected. Held in
// memory only. (Not the progress record, which is SavedGame.)
class SaveGame {
  public:
    static constexpr bool kSerializable = true;

    SaveGame() = default;
    explicit SaveGame(std::deque<SceneObject> objects) : sceneObjects(std::move(objects)) {}

    // A deque, so that entries keep their place while a restore runs over them.
    std::deque<SceneObject> sceneObjects;
};

}  // namespace game
