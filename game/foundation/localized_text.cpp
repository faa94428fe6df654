/*
 * Looks its key up in LocalizationManager at Start and writes the result once; a later change of
 * the key or the dictionary does not reach the text.
 */
#include "game/foundation/localized_text.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/localization_manager.hpp"

namespace game {

ENGINE_REGISTER(LocalizedText, "LocalizedText", engine::kScriptComponentClassName);

void LocalizedText::Reflect(engine::ClassBuilder<LocalizedText>& c) {
    c.Field("key", &LocalizedText::key);
}

void LocalizedText::Start() {
    auto* text = GetComponent<engine::Text>();
    if (text == nullptr) {
        engine::Log::Error("LocalizedText on " + Name() + " has no text element to fill");
        return;
    }
    // An unknown key shows the manager's missing-text string.
    text->SetText(LocalizationManager::GetLocalizedText(key));
}

}  // namespace game
