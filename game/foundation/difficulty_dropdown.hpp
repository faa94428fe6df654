#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// The settings screen's difficulty selector: a list of entries, one per difficulty (index =
// difficulty value). Closed, it shows the chosen entry at ChosenPos with the ActiveClosed
// objects; the first press on any entry opens it (ActiveOpened on, every entry at its place in
// _optionsPoses), the next press chooses the entry pressed, stores the progress and closes it.
//
// A difficulty outside the entries (an edited store) shows the nearest entry and is logged; the
// stored value stays as it is until the player chooses.
class DifficultyDropdown : public engine::ScriptComponent {
    ENGINE_CLASS(DifficultyDropdown)
  public:
    engine::Array<engine::Handle<engine::GameObject>> ActiveClosed;
    engine::Array<engine::Handle<engine::GameObject>> ActiveOpened;
    bool IsOpened = false;
    engine::Array<engine::Handle<engine::GameObject>> Options;
    // Anchored positions of the entries while the list is open, entry by entry.
    engine::Array<engine::Vector2> _optionsPoses;
    // Anchored position of the chosen entry while the list is closed.
    engine::Vector2 ChosenPos;
    int CurrentOption = 1;

    void OnEnable() override;
    void OnWasClicked(int i);

  private:
    // Shows the entry of CurrentOption at ChosenPos.
    void ShowChosen(const char* step);
    void SetEntriesActive(const engine::Array<engine::Handle<engine::GameObject>>& objects,
                          bool active, const char* field, const char* step);
};

}  // namespace game
