#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// The start script of the first scene: once the persistent managers of that scene have come
// alive (and run their first-launch steps), it goes on to the intro scene. Without an intro
// scene it opens the main menu the way the intro's end does.
class BootFlow : public engine::ScriptComponent {
    ENGINE_CLASS(BootFlow)
  public:
    std::string IntroScene = "Intro";

    void Start() override;

  private:
    engine::Sequence ToIntro();
};

}  // namespace game
