/*
 * Chooses the scene to open after launch, one frame after its own start. The consent scene, the
 * intro scene and the main menu are tried in that order, and a scene load ends the sequence so
 * that no later choice is opened on top of it.
 */
#include "game/ui/start_sequence/boot_flow.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/consent/consent_screen.hpp"

namespace game {

ENGINE_REGISTER(BootFlow, "Assets.Scripts.BootFlow", engine::kScriptComponentClassName);

void BootFlow::Reflect(engine::ClassBuilder<BootFlow>& c) {
    c.Field("IntroScene", &BootFlow::IntroScene).Field("ConsentScene", &BootFlow::ConsentScene);
}

void BootFlow::Start() {
    StartSequence("ToIntro", ToIntro());
}

engine::Sequence BootFlow::ToIntro() {
    // The managers start in the same frame as this; their first-launch steps come first.
    co_await engine::NextFrame();
    auto& resources = engine::Engine::Current().Resources();
    // A key that was never saved reads as 0, so a new player counts as not having answered. If the
    // consent scene does not exist, the flow goes on to the intro even without an answer.
    if (engine::Prefs::GetInt(ConsentScreen::AnsweredKey, 0) == 0 &&
        resources.SceneExists(ConsentScene)) {
        engine::SceneManager::LoadScene(ConsentScene);
        co_return;
    }
    if (resources.SceneExists(IntroScene)) {
        engine::SceneManager::LoadScene(IntroScene);
        co_return;
    }
    engine::Log::Error("BootFlow: there is no intro scene \"" + IntroScene +
                       "\"; going on to the main menu");
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadLevel(-1, -1);
    } else {
        engine::Log::Error("BootFlow: there is no InfoLoadManager to open the main menu");
    }
}

}  // namespace game
