#include "tests/game/world/world_test_level.hpp"

#include <algorithm>

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"

namespace world_test {

WorldTestLevel::WorldTestLevel()
    : h([] {
          engine::testing::Harness::Options options;
          options.assetsDirectory = PLATFORMER_ASSETS_DIR;
          return options;
      }()),
      input(engine::ScriptedInput::Install()) {
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    h.AddScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
    // Both early returns leave hero null, so a test has to check it before it calls PlaceHero or
    // Position.
    if (!h.GetEngine().Scenes().LoadSceneNow("WorldTest")) return;
    h.Step(3);
    hero = game::FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    hero->SoundEvent().AddListener(
        [this](const std::string& name, bool range, int min, int max) {
            sounds.push_back(name + "|" + (range ? "range" : "plain") + "|" + std::to_string(min) +
                             "|" + std::to_string(max));
        },
        hero->GetGameObject());
}

engine::GameObject* WorldTestLevel::Find(const std::string& name) const {
    return engine::GameObject::Find(name);
}

void WorldTestLevel::PlaceHero(float x, float ground) {
    // The hero's origin is 0.9 above his feet: ground 2 puts him at y 2.9.
    hero->GetTransform()->SetPosition({x, ground + 0.9f, 0});
    hero->Velocity = engine::Vector3::Zero();
    h.Step(4);
}

void WorldTestLevel::Press(const char* button) {
    input.HoldButton(button);
    h.Step();
    // The extra frame with the button up makes the next Press count as a new one.
    input.ReleaseButton(button);
    h.Step();
}

void WorldTestLevel::Walk(float direction, float seconds) {
    input.SetAxis("Horizontal", direction);
    h.StepSeconds(seconds);
    input.ClearAxis("Horizontal");
}

int WorldTestLevel::Count(const std::string& sound) const {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
        // Including the separator keeps "Hit" from also counting "Hit2|plain|0|0".
        return s.rfind(sound + "|", 0) == 0;
    }));
}

}  // namespace world_test
