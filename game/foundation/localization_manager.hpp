#pragma once

#include <string>
#include <string_view>

namespace game {

// The one look-up of the texts the player reads. The dictionary is loaded on the first look-up
// from the resource "Localizations/<device language>" (else "Localizations/English") and then
// kept for the rest of the run; the run is the current engine's, so each engine (the app's, or
// a test harness's) loads its own once.
class LocalizationManager {
  public:
    LocalizationManager() = delete;

    static constexpr std::string_view _missingTextString = "Localized text not found";

    // The text of `key`, or "Localized text not found".
    static std::string GetLocalizedText(std::string_view key);

    // Replaces the dictionary with the items of the JSON text `file` (the first entry of a key
    // wins). Empty or malformed text leaves an empty dictionary, logged, and is not retried.
    static void LoadLocalizedText(std::string_view file);
};

}  // namespace game
