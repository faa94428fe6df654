/*
 * Loads the boss scene named by the derived test and drives it with scripted input, one frame at a
 * time. WalkRightUntil and FightUntil both wait through StepUntil, which alternates a check of the
 * caller's condition with a step. The scene is loaded and stepped once before a derived
 * constructor's body runs, so that body can already look up objects and add listeners.
 */
#include "tests/game/bosses/boss_scene_fixture.hpp"

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/hud/win_screen_holder.hpp"

namespace game::boss_test {

BossSceneTest::BossSceneTest(const char* scene)
    : h({.assetsDirectory = PLATFORMER_ASSETS_DIR}), input(engine::ScriptedInput::Install()) {
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    EXPECT_TRUE(h.GetEngine().Scenes().LoadSceneNow(scene));
    h.Step();
}

engine::GameObject* BossSceneTest::FindAny(const std::string& name) {
    for (const auto& o : engine::Engine::Current().Objects()) {
        if (o->IsAlive() && o->Name() == name) return o.get();
    }
    return nullptr;
}

float BossSceneTest::Fill() const {
    const UIController* hud = Hud();
    return hud != nullptr && hud->BossHpIndicatorImage ? hud->BossHpIndicatorImage->FillAmount()
                                                       : -1.0f;
}

bool BossSceneTest::StepUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(seconds / h.FrameDelta()) + 1;
    for (int i = 0; i < frames; ++i) {
        // Tested before the step, so a condition that already holds costs no game time.
        if (done()) return true;
        h.Step();
    }
    return done();
}

// Both pointers must stay valid for the whole run; the flag is passed by address so that each
// frame reads its current value.
bool BossSceneTest::FightUntil(NPC* boss, const bool* vulnerable, const std::function<bool()>& done,
                               float seconds, const std::function<void()>& everyFrame) {
    return StepUntil(
        [&] {
            if (done()) return true;
            // Calling an empty std::function throws, hence the test. It runs ahead of the hit, and
            // not at all once the condition holds.
            if (everyFrame) everyFrame();
            if (*vulnerable && boss->HitPoints() > 0) boss->ApplyDamageWithDelay(1, 0);
            return done();
        },
        seconds);
}

bool BossSceneTest::WalkRightUntil(const std::function<bool()>& entered, float seconds) {
    input.SetAxis("Horizontal", 1);
    const bool done = StepUntil(entered, seconds);
    // Released on success and on timeout alike, so the hero does not keep walking in later steps.
    input.ClearAxis("Horizontal");
    return done;
}

void BossSceneTest::Swing() {
    input.HoldButton("Sword");
    h.Step();
    input.ReleaseButton("Sword");
}

int BossSceneTest::StarsShown() const {
    engine::GameObject* stars = nullptr;
    for (const auto& o : engine::Engine::Current().Objects()) {
        if (auto* holder = o->IsAlive() ? o->GetComponent<WinScreenHolder>() : nullptr)
            stars = holder->StarPlatform.Get();
    }
    // -1 tells a missing platform from one that shows no stars, which gives 0.
    if (stars == nullptr) return -1;
    int shown = 0;
    for (int i = 0; i < stars->GetTransform()->ChildCount(); ++i)
        shown += stars->GetTransform()->GetChild(i)->GetGameObject()->ActiveSelf();
    return shown;
}

std::vector<std::string> BossSceneTest::Errors() {
    std::vector<std::string> errors;
    for (const auto& e : h.Log().Entries()) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    }
    return errors;
}

}  // namespace game::boss_test
