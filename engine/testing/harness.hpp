#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/memory_preference_store.hpp"

namespace engine::testing {

// A headless engine for tests: builds objects in code or loads scenes from JSON text, steps
// frames of a fixed delta, captures the log and keeps preferences in memory.
class Harness {
  public:
    struct Options {
        float frameDelta = 1.0f / 30.0f;
        std::string assetsDirectory;  // empty: only what the test adds in memory
        bool echoLog = false;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& GetEngine() { return *engine_; }
    LogCapture& Log() { return log_; }
    // The preferences the game sees (engine::Prefs) while this harness lives.
    MemoryPreferenceStore& Prefs() { return *prefs_; }
    const Clock& GetClock() const { return engine_->GetClock(); }

    float FrameDelta() const { return frameDelta_; }
    void SetFrameDelta(float seconds) { frameDelta_ = seconds; }

    // Runs whole frames.
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of real time have passed.
    void StepSeconds(float seconds);
    // Runs frames until `steps` more physics steps have run (none at time scale 0).
    void StepPhysics(int steps);

    GameObject* Create(std::string name = "GameObject");
    // Registers a scene from JSON text and makes it the active scene now.
    std::vector<GameObject*> LoadSceneFromString(std::string name, std::string json);
    // Adds a scene that a later LoadScene finds by name.
    void AddScene(std::string name, std::string json);
    // Adds a resource by path ("Canvas/WinScreen", "Localizations/English").
    void AddResource(std::string path, std::string text);

  private:
    float frameDelta_;
    LogCapture log_;
    std::shared_ptr<MemoryPreferenceStore> prefs_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
