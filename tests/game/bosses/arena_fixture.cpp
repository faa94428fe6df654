/*
 * Loads the village boss arena with no audio device and lets tests play it frame by frame. The
 * constructor builds the scene and starts recording sound requests; StepUntil then advances the
 * game for both WalkIntoArena and FightUntil. Boss, Zone and Door look their object up by name on
 * each call, so they give null, not a stale pointer, once it is gone.
 */
#include "tests/game/bosses/arena_fixture.hpp"

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/hud/win_screen_holder.hpp"

namespace game::boss_test {

int ShownWinStars() {
    engine::GameObject* stars = nullptr;
    for (const auto& o : engine::Engine::Current().Objects()) {
        // Dead objects are skipped; with several holders the last one in the list wins.
        if (auto* holder = o->IsAlive() ? o->GetComponent<WinScreenHolder>() : nullptr)
            stars = holder->StarPlatform.Get();
    }
    if (stars == nullptr) return -1;
    int shown = 0;
    engine::Transform* t = stars->GetTransform();
    // ActiveSelf adds 0 or 1, so three children with one switched off give 2.
    for (int i = 0; i < t->ChildCount(); ++i)
        shown += t->GetChild(i)->GetGameObject()->ActiveSelf();
    return shown;
}

ArenaTest::ArenaTest()
    : h({.assetsDirectory = PLATFORMER_ASSETS_DIR}), input(engine::ScriptedInput::Install()) {
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    // ASSERT cannot be used in a constructor, so a failed load is only recorded and the null check
    // on Boss below is needed.
    EXPECT_TRUE(h.GetEngine().Scenes().LoadSceneNow("VillageBossArena"));
    h.Step();
    if (Village_Boss_NPC* boss = Boss()) {
        boss->SoundEvent().AddListener(
            [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, boss);
    }
}

Village_Boss_NPC* ArenaTest::Boss() const {
    engine::GameObject* o = FindAny("VillageBoss");
    return o != nullptr ? o->GetComponent<Village_Boss_NPC>() : nullptr;
}

BossFightZone* ArenaTest::Zone() const {
    engine::GameObject* o = FindAny("BossFightZone");
    return o != nullptr ? o->GetComponent<BossFightZone>() : nullptr;
}

DoorOpenedByAction* ArenaTest::Door(const char* name) const {
    engine::GameObject* o = FindAny(name);
    return o != nullptr ? o->GetComponent<DoorOpenedByAction>() : nullptr;
}

engine::GameObject* ArenaTest::FindAny(const std::string& name) {
    for (const auto& o : engine::Engine::Current().Objects()) {
        // Only life and name are tested, so a switched-off object is found too; of equal names the
        // first wins.
        if (o->IsAlive() && o->Name() == name) return o.get();
    }
    return nullptr;
}

float ArenaTest::Fill() const {
    const UIController* hud = Hud();
    return hud != nullptr && hud->BossHpIndicatorImage ? hud->BossHpIndicatorImage->FillAmount()
                                                       : -1.0f;
}

void ArenaTest::WalkIntoArena() {
    input.SetAxis("Horizontal", 1);
    const bool fired = StepUntil([this] { return Zone() != nullptr && Zone()->Fired(); }, 6);
    // Cleared before the assertion, which returns at once on failure and would leave the axis
    // held.
    input.ClearAxis("Horizontal");
    ASSERT_TRUE(fired);
}

bool ArenaTest::StepUntil(const std::function<bool()>& done, float seconds) {
    // The quotient is cut, then one is added: 0.25 s at 30 frames a second gives 7.5, so 7 + 1 = 8
    // steps.
    const int frames = static_cast<int>(seconds / h.FrameDelta()) + 1;
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        h.Step();
    }
    return done();
}

void ArenaTest::HideHero() {
    FSMCharacterControl* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->GetTransform()->SetPosition({5, 2.9f, 0});
    h.Step();
}

void ArenaTest::Hit(int damage) {
    Boss()->ApplyDamageWithDelay(damage, 0);
    h.StepSeconds(Village_Boss_NPC::DamageCooldown + 0.05f);
}

bool ArenaTest::FightUntil(const std::function<bool()>& done, float seconds, int damage) {
    return StepUntil(
        [&] {
            if (done()) return true;
            Village_Boss_NPC* boss = Boss();
            if (boss != nullptr && boss->Vulnarable && boss->HitPoints() > 0) {
                boss->ApplyDamageWithDelay(damage, 0);
            }
            // Checked again so that a hit that meets the condition ends the run before another
            // frame passes.
            return done();
        },
        seconds);
}

std::vector<std::string> ArenaTest::Errors() {
    std::vector<std::string> errors;
    for (const auto& e : h.Log().Entries()) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    }
    return errors;
}

}  // namespace game::boss_test
