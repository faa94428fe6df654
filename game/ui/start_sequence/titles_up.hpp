#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace engine {
class RectTransform;
}

namespace game {

// The credits roll on the final-titles panel of the last level's HUD: from the moment the panel
// is switched on it rises at RiseSpeed canvas units per second of game time until its anchored
// y reaches MaxY, then the main menu is loaded.
class TitlesUp : public engine::ScriptComponent {
    ENGINE_CLASS(TitlesUp)
  public:
    static constexpr float RiseSpeed = 200;  // canvas units per second

    float MaxY = 0;  // anchored y at which the roll ends

    void OnEnable() override;
    engine::Sequence Up();

  private:
    void LoadMainMenu();

    engine::Handle<engine::RectTransform> _rectTransform;
};

}  // namespace game
