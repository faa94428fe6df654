#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Puts the localized text of its key into the text element of its own object when it starts.
class LocalizedText : public engine::ScriptComponent {
    ENGINE_CLASS(LocalizedText)
  public:
    std::string key;

    void Start() override;
};

}  // namespace game
