#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// The consent screen of the first launch: the player allows or refuses personalised ads. The
// answer is stored ("result_gdpr" = 1, "result_gdpr_sdk" = 1 or 0) and handed to the ad network,
// the answer panel gives way to a closing panel, and its close button opens the intro.
class ConsentScreen : public engine::ScriptComponent {
    ENGINE_CLASS(ConsentScreen)
  public:
    static constexpr const char* AnsweredKey = "result_gdpr";
    static constexpr const char* ConsentKey = "result_gdpr_sdk";

    engine::Handle<engine::GameObject> AnswerPanel;
    engine::Handle<engine::GameObject> ClosePanel;
    std::string IntroScene = "Intro";

    void Accept();
    void Refuse();
    void Close();

  private:
    void Answer(bool consent);
    bool _leaving = false;
};

}  // namespace game
