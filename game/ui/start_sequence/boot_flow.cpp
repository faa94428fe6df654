#include "game/ui/start_sequence/boot_flow.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(BootFlow, "Assets.Scripts.BootFlow", engine::kScriptComponentClassName);

void BootFlow::Reflect(engine::ClassBuilder<BootFlow>& c) {
    c.Field("IntroScene", &BootFlow::IntroScene);
}

void BootFlow::Start() {
    StartSequence("ToIntro", ToIntro());
}

engine::Sequence BootFlow::ToIntro() {
    // The managers start in the same frame as this; their first-launch steps come first.
    co_await engine::NextFrame();
    if (engine::Engine::Current().Resources().SceneExists(IntroScene)) {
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
