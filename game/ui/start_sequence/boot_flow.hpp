#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// The start script of the first scene: once the persistent managers of that scene have come
// alive (and run their first-launch steps), it goes on to the consent scene while the player
// has not answered it ("result_gdpr" is 0), else to the intro scene. Without an intro scene it
// opens the main menu the way the intro's end does.
class BootFlow : public engine::ScriptComponent {
    ENGINE_CLASS(BootFlow)
  public:
    std::string IntroScene = "Intro";
    std::string ConsentScene = "GDPR";

    void Start() override;

  private:
    engine::Sequence ToIntro();
};

}  // namespace game
