/*
 * Stores the player's advert consent and leads on to the intro. Accept and Refuse both go through
 * Answer, which saves the choice, passes it to the network and swaps the panels; Close then loads
 * the next scene. Reflect registers the three actions by name.
 */
#include "game/ui/consent/consent_screen.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/services/advertising.hpp"

namespace game {

ENGINE_REGISTER(ConsentScreen, "Assets.Scripts.Consent.ConsentScreen",
                engine::kScriptComponentClassName);

void ConsentScreen::Reflect(engine::ClassBuilder<ConsentScreen>& c) {
    c.Field("AnswerPanel", &ConsentScreen::AnswerPanel)
        .Field("ClosePanel", &ConsentScreen::ClosePanel)
        .Field("IntroScene", &ConsentScreen::IntroScene)
        .Method("Accept", &ConsentScreen::Accept)
        .Method("Refuse", &ConsentScreen::Refuse)
        .Method("Close", &ConsentScreen::Close);
}

void ConsentScreen::Accept() {
    Answer(true);
}

void ConsentScreen::Refuse() {
    Answer(false);
}

void ConsentScreen::Answer(bool consent) {
    engine::Prefs::SetInt(AnsweredKey, 1);
    engine::Prefs::SetInt(ConsentKey, consent ? 1 : 0);
    engine::Prefs::Save();
    // The network may have started before the answer: it hears it now.
    engine::Advertising::Current().SetUserConsent(consent);
    if (engine::GameObject* panel = AnswerPanel.Get()) panel->SetActive(false);
    if (engine::GameObject* panel = ClosePanel.Get()) {
        panel->SetActive(true);
    } else {
        engine::Log::Error("ConsentScreen: there is no closing panel; going on to the intro");
        // Without a closing panel there is no close button, and the player would be stuck on this
        // screen.
        Close();
    }
}

void ConsentScreen::Close() {
    if (_leaving) return;
    // Set before the load, so a second press does not ask for the scene twice.
    _leaving = true;
    engine::SceneManager::LoadScene(IntroScene);
}

}  // namespace game
