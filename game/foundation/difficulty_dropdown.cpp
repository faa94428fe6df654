/*
 * Runs a difficulty list that opens on one press and chooses on the next. OnEnable loads the
 * stored difficulty into CurrentOption and shows that entry; OnWasClicked uses IsOpened to decide
 * whether a press opens the list or picks entry i, then flips it. A choice is written to the
 * progress record and saved before the list closes. Options and _optionsPoses are parallel arrays
 * joined by index, and that same index is the difficulty value. Missing objects are logged and
 * passed over.
 */
#include "game/foundation/difficulty_dropdown.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(DifficultyDropdown, "Assets.Scripts.UI.DifficultyDropdown",
                engine::kScriptComponentClassName);

void DifficultyDropdown::Reflect(engine::ClassBuilder<DifficultyDropdown>& c) {
    using D = DifficultyDropdown;
    c.Field("ActiveClosed", &D::ActiveClosed)
        .Field("ActiveOpened", &D::ActiveOpened)
        .Field("IsOpened", &D::IsOpened)
        .Field("Options", &D::Options)
        .Field("_optionsPoses", &D::_optionsPoses, engine::Private)
        .Field("ChosenPos", &D::ChosenPos)
        .Field("CurrentOption", &D::CurrentOption)
        .Method("OnWasClicked", &D::OnWasClicked);
}

namespace {

std::string Prefix(const char* step) {
    return std::string("DifficultyDropdown.") + step + ": ";
}

// A non-null result also guarantees that OurInfo is set, so callers may use the record without a
// second test.
InfoLoadManager* Manager(const char* step) {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr || !manager->OurInfo) {
        engine::Log::Error(Prefix(step) +
                           "there is no progress record; its difficulty is left as it is");
        return nullptr;
    }
    return manager;
}

void Place(engine::GameObject* entry, engine::Vector2 position, const char* step) {
    auto* rect = entry->GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        engine::Log::Error(Prefix(step) + "the entry " + entry->Name() +
                           " has no rect transform; it is not moved");
        return;
    }
    rect->SetAnchoredPosition(position);
}

}  // namespace

void DifficultyDropdown::OnEnable() {
    // Without a record CurrentOption keeps its last value, which is 1 until something changes it.
    if (InfoLoadManager* manager = Manager("OnEnable"))
        CurrentOption = manager->OurInfo->Difficulty;
    SetEntriesActive(ActiveOpened, false, "ActiveOpened", "OnEnable");
    // Must follow the hiding of ActiveOpened: if the chosen entry is among those objects, this
    // call turns it back on.
    ShowChosen("OnEnable");
}

void DifficultyDropdown::OnWasClicked(int i) {
    if (IsOpened) {
        // The index matters only while the list is open; a closed list opens whatever i is. A
        // refused press returns before IsOpened is flipped, so the list stays open for another
        // try.
        if (i < 0 || i >= Options.Length()) {
            engine::Log::Error(Prefix("OnWasClicked") + "there is no entry for the difficulty " +
                               std::to_string(i) + "; the press is ignored");
            return;
        }
        InfoLoadManager* manager = Manager("OnWasClicked");
        // The record must hold the new value before SaveLevelsInfo is called below, or the old
        // difficulty would be saved. With no record the choice still shows in the selector but is
        // not stored.
        if (manager != nullptr) manager->OurInfo->Difficulty = i;
        CurrentOption = i;
        if (manager != nullptr) manager->SaveLevelsInfo();
        SetEntriesActive(ActiveOpened, false, "ActiveOpened", "OnWasClicked");
        SetEntriesActive(ActiveClosed, true, "ActiveClosed", "OnWasClicked");
        // Comes last for the same reason as in OnEnable: hiding ActiveOpened may have switched the
        // chosen entry off.
        ShowChosen("OnWasClicked");
    } else {
        SetEntriesActive(ActiveOpened, true, "ActiveOpened", "OnWasClicked");
        SetEntriesActive(ActiveClosed, false, "ActiveClosed", "OnWasClicked");
        // Sends every entry back to its own place, including the chosen one, which ShowChosen had
        // moved to ChosenPos.
        for (int j = 0; j < Options.Length(); ++j) {
            engine::GameObject* entry = Options[j].Get();
            if (entry == nullptr) {
                engine::Log::Error(Prefix("OnWasClicked") + "entry " + std::to_string(j) +
                                   " of Options is missing");
                continue;
            }
            // With three entries and two positions, entries 0 and 1 are placed and entry 2 stays
            // where it was.
            if (j >= _optionsPoses.Length()) {
                engine::Log::Error(Prefix("OnWasClicked") + "entry " + std::to_string(j) +
                                   " has no place in _optionsPoses; it is not moved");
                continue;
            }
            Place(entry, _optionsPoses[j], "OnWasClicked");
        }
    }
    IsOpened = !IsOpened;
}

void DifficultyDropdown::ShowChosen(const char* step) {
    // An empty list has to leave here: the clamp below would get an upper bound of -1 under a
    // lower bound of 0, which std::clamp does not allow.
    if (Options.Length() == 0) {
        engine::Log::Error(Prefix(step) + "the selector has no entries");
        return;
    }
    // With three entries a difficulty of 5 shows entry 2, and -1 shows entry 0. Only the local
    // index is clamped; CurrentOption keeps the odd value.
    const int index = std::clamp(CurrentOption, 0, Options.Length() - 1);
    if (index != CurrentOption) {
        engine::Log::Error(Prefix(step) + "the difficulty " + std::to_string(CurrentOption) +
                           " has no entry; entry " + std::to_string(index) + " is shown");
    }
    engine::GameObject* entry = Options[index].Get();
    if (entry == nullptr) {
        engine::Log::Error(Prefix(step) + "entry " + std::to_string(index) +
                           " of Options is missing");
        return;
    }
    // Activates only this entry; hiding the others is left to the caller's SetEntriesActive calls.
    entry->SetActive(true);
    Place(entry, ChosenPos, step);
}

void DifficultyDropdown::SetEntriesActive(
    const engine::Array<engine::Handle<engine::GameObject>>& objects, bool active,
    const char* field, const char* step) {
    // A missing element does not stop the loop, so the rest of the list still changes; field and
    // step serve only the log message.
    for (int j = 0; j < objects.Length(); ++j) {
        if (engine::GameObject* object = objects[j].Get()) {
            object->SetActive(active);
        } else {
            engine::Log::Error(Prefix(step) + "element " + std::to_string(j) + " of " + field +
                               " is missing");
        }
    }
}

}  // namespace game
