#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"

namespace world_test {

// The shipped level "WorldTest", loaded headless with scripted input; the sounds the hero
// requests are recorded ("name|range|min|max").
class WorldTestLevel {
  public:
    WorldTestLevel();

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    game::FSMCharacterControl* hero = nullptr;
    std::vector<std::string> sounds;

    engine::GameObject* Find(const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const {
        engine::GameObject* go = Find(name);
        return go != nullptr ? go->GetComponent<T>() : nullptr;
    }
    engine::Vector3 Position() const { return hero->GetTransform()->Position(); }
    // Puts the hero standing (feet) at x on the ground of height `ground`, idle.
    void PlaceHero(float x, float ground = 2);
    void Press(const char* button);
    // Holds the axis for `seconds`, then lets go.
    void Walk(float direction, float seconds);
    // Frames until `done` holds (at most `frames`); whether it did.
    template <class F>
    bool Until(F done, int frames = 300) {
        for (int i = 0; i < frames && !done(); ++i) h.Step();
        return done();
    }
    int Count(const std::string& sound) const;
};

}  // namespace world_test
