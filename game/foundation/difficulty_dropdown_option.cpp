/*
 * Forwards a pointer press on one list entry to its selector, which decides whether the press
 * opens the list or makes a choice.
 */
#include "game/foundation/difficulty_dropdown_option.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(DifficultyDropdownOption, "Assets.Scripts.UI.DifficultyDropdownOption",
                engine::kScriptComponentClassName);

void DifficultyDropdownOption::Reflect(engine::ClassBuilder<DifficultyDropdownOption>& c) {
    c.Field("DifficultyDropdown", &DifficultyDropdownOption::DifficultyDropdown)
        .Field("Index", &DifficultyDropdownOption::Index);
}

// Inside this class the member DifficultyDropdown hides the class of that name, so the type is
// written with its full namespace.
void DifficultyDropdownOption::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    ::game::DifficultyDropdown* dropdown = DifficultyDropdown.Get();
    if (dropdown == nullptr) {
        engine::Log::Error("DifficultyDropdownOption.OnPointerDown: " + GetGameObject()->Name() +
                           " belongs to no difficulty selector; the press is ignored");
        return;
    }
    // Index goes on unchecked; OnWasClicked tests its range when the list is open.
    dropdown->OnWasClicked(Index);
}

}  // namespace game
