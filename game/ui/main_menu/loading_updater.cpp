/*
 * Shows the progress of the load held by InfoLoadManager, polled every frame, as a filled image
 * and a percentage.
 */
#include "game/ui/main_menu/loading_updater.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(LoadingUpdater, "Assets.Scripts.UI.LoadingUpdater",
                engine::kScriptComponentClassName);

void LoadingUpdater::Reflect(engine::ClassBuilder<LoadingUpdater>& c) {
    c.Field("LoadingText", &LoadingUpdater::LoadingText)
        .Field("LoadingImage", &LoadingUpdater::LoadingImage);
}

// Only reports missing links; ShowProgress tests each one again, so the image still works without
// the text and the other way round.
void LoadingUpdater::Start() {
    if (!LoadingText) engine::Log::Error("LoadingUpdater: the scene gives no LoadingText");
    if (!LoadingImage) engine::Log::Error("LoadingUpdater: the scene gives no LoadingImage");
}

void LoadingUpdater::Update() {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // Until a load has begun there is nothing to read, and the display stays as it was.
    if (manager == nullptr || !manager->AsyncOperation) return;
    ShowProgress(manager->AsyncOperation->Progress());
}

void LoadingUpdater::ShowProgress(float progress) {
    if (engine::Image* image = LoadingImage.Get()) image->SetFillAmount(progress);
    // The cast drops the fraction: 0.5 shows "50%", and 0.999 still shows "99%".
    if (engine::Text* text = LoadingText.Get())
        text->SetText(std::to_string(static_cast<int>(progress * 100)) + "%");
}

}  // namespace game
