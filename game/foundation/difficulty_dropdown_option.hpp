#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "game/foundation/difficulty_dropdown.hpp"

namespace game {

// One entry of the difficulty selector: a press on it goes to its selector with the entry's
// difficulty value.
class DifficultyDropdownOption : public engine::ScriptComponent,
                                 public engine::IPointerDownHandler {
    ENGINE_CLASS(DifficultyDropdownOption)
  public:
    engine::Handle<::game::DifficultyDropdown> DifficultyDropdown;
    int Index = 0;

    void OnPointerDown(engine::PointerEventData& eventData) override;
};

}  // namespace game
