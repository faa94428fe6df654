#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// Roots that rise out of the ground rootEnable seconds after the component is enabled, stand
// rootDisable seconds, sink (their first child's animator plays "rootDissapear") and are gone
// SinkTime seconds later; once per enabling.
class RootsNature : public engine::ScriptComponent {
    ENGINE_CLASS(RootsNature)
  public:
    static constexpr const char* SinkState = "rootDissapear";
    static constexpr float SinkTime = 1.5f;  // seconds

    float rootEnable = 2;
    float rootDisable = 3;
    engine::Array<engine::Handle<engine::GameObject>> roots;

    void OnEnable() override;

    void RootsEnable();
    engine::Sequence RootsDisable();

  private:
    bool _inertLogged = false;
};

}  // namespace game
