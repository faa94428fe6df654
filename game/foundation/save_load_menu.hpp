#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/foundation/object_component.hpp"
#include "game/foundation/save_game.hpp"
#include "game/foundation/scene_object.hpp"

namespace game {

// The level's checkpoint snapshots: packs every identified, active scene object (its place,
// active flag and the saved fields of its script components) into memory and puts the level
// back to that moment after a death, without reloading the scene.
//
// A component is packed when its class derives directly from the script-component base, the
// level-object base or the enemy base. Of its fields (own, and its bases' non-private ones)
// those of serializable types not marked DontSaveField are copied: numbers, booleans,
// enumerations and strings by value; lists, arrays, dictionaries, records, events and delegates
// as shared references, so a restore writes back the same container or callback list (its
// contents as they are now, subscriptions made since included).
class SaveLoadMenu : public engine::ScriptComponent {
    ENGINE_CLASS(SaveLoadMenu)
  public:
    // The level's snapshot manager (a handle: it reads none once the manager is gone).
    static engine::Handle<SaveLoadMenu> Instance;

    int Lives = 0;
    int HitPoints = 0;
    // The additional snapshot: taken by bosses, never restored by the game.
    engine::Shared<game::SaveGame> AdditionalSaveGame;

    void Start() override;

    // Takes a snapshot into the main (false) or the additional (true) slot.
    void SaveGame(bool additional);
    // Restores the main (false) or the additional (true) snapshot; nothing without one.
    void LoadGame(bool additional);

    SceneObject PackObject(engine::GameObject* object);
    ObjectComponent PackComponent(engine::Component* component);
    // The restored object, or null when it was destroyed and cannot be re-created.
    engine::GameObject* UnpackObject(SceneObject& so);
    void UnpackComponents(engine::GameObject* object, SceneObject& so);
    // Puts the hero back at its start and refreshes the HUD after a restore.
    void ClearScene();
    // Packs one more object into the main snapshot.
    void AddObjectForSave(engine::GameObject* object);
    // The first snapshot, one physics step after the start.
    engine::Sequence StartSave();

    // The main snapshot; none before the first.
    const engine::Shared<game::SaveGame>& MainSaveGame() const { return _saveGame; }

  private:
    engine::Shared<game::SaveGame> _saveGame;
};

}  // namespace game
