#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace game {

// The progress of the loading screen: every frame, while the game manager loads a level in the
// background, the filled image shows the progress and the text its percentage, cut to a whole
// number ("45%" at 0.459).
class LoadingUpdater : public engine::ScriptComponent {
    ENGINE_CLASS(LoadingUpdater)
  public:
    engine::Handle<engine::Text> LoadingText;
    engine::Handle<engine::Image> LoadingImage;

    void Start() override;
    void Update() override;
    // Shows a progress from 0 to 1.
    void ShowProgress(float progress);
};

}  // namespace game
