#include "game/foundation/boot_flow.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(BootFlow, "Assets.Scripts.BootFlow", engine::kScriptComponentClassName);

void BootFlow::Reflect(engine::ClassBuilder<BootFlow>&) {}

void BootFlow::Start() {
    StartSequence("ToMainMenu", ToMainMenu());
}

engine::Sequence BootFlow::ToMainMenu() {
    // The managers start in the same frame as this; their first-launch steps come first.
    co_await engine::NextFrame();
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadLevel(-1, -1);
    } else {
        engine::Log::Error("BootFlow: there is no InfoLoadManager to open the main menu");
    }
}

}  // namespace game
