/*
 * Runs an engine frame by frame inside a test. The constructor sets the process-wide log echo,
 * audio driver and preference store before it creates the engine, and the destructor takes the
 * engine down before it removes the store, so the engine's whole life is spent with the test's
 * settings. The step methods advance time only through Engine::Frame with the current frame delta.
 */
#include "engine/testing/harness.hpp"

#include <cstdlib>

namespace engine::testing {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : frameDelta_(options.frameDelta) {
    Log::SetEcho(options.echoLog);
    // Tests never make a sound: OpenAL Soft opens its output-less driver (unless told otherwise).
    setenv("ALSOFT_DRIVERS", "null", 0);
    prefs_ = std::make_shared<MemoryPreferenceStore>();
    engine::Prefs::SetStore(prefs_);
    engine_ = std::make_unique<Engine>(Engine::Options{options.assetsDirectory});
}

Harness::~Harness() {
    engine_.reset();
    engine::Prefs::SetStore(nullptr);
    Log::SetEcho(true);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(frameDelta_);
}

void Harness::StepSeconds(float seconds) {
    // The microsecond of slack keeps rounding in the summed clock from costing one frame too many.
    double end = engine_->GetClock().realTime + seconds - 1e-6;
    while (engine_->GetClock().realTime < end) engine_->Frame(frameDelta_);
}

void Harness::StepPhysics(int steps) {
    std::uint64_t target = engine_->GetClock().physicsStepCount + static_cast<std::uint64_t>(steps);
    // A frame need not run a physics step, so the number of frames is capped. The time scale is
    // tested before each frame because a frame may have set it to zero.
    for (int guard = 0; engine_->GetClock().physicsStepCount < target && guard < 100000; ++guard) {
        if (engine_->GetClock().timeScale <= 0) return;
        engine_->Frame(frameDelta_);
    }
}

GameObject* Harness::Create(std::string name) {
    return engine_->CreateObject(std::move(name));
}

std::vector<GameObject*> Harness::LoadSceneFromString(std::string name, std::string json) {
    engine_->Resources().AddScene(name, std::move(json));
    engine_->Scenes().LoadSceneNow(name);
    std::vector<GameObject*> roots;
    // Persistent objects are not part of the loaded scene, so they stay out of the result.
    for (Transform* t : engine_->Roots()) {
        if (!t->GetGameObject()->IsPersistent()) roots.push_back(t->GetGameObject());
    }
    return roots;
}

void Harness::AddScene(std::string name, std::string json) {
    engine_->Resources().AddScene(std::move(name), std::move(json));
}

void Harness::AddResource(std::string path, std::string text) {
    engine_->Resources().AddText(std::move(path), std::move(text));
}

}  // namespace engine::testing
