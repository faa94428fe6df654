#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "game/enemies/mosquito/mosquito.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "game/foundation/sound_helper_object.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::EnemyWorld;

// The clips its sources hold while they play.
std::vector<std::string> Playing(const engine::GameObject* go) {
    std::vector<std::string> names;
    for (const engine::AudioSource* s : go->GetComponents<engine::AudioSource>()) {
        if (s->IsPlaying() && s->Clip()) names.push_back(s->Clip()->Name());
    }
    return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& prefix) {
    for (const std::string& n : names) {
        if (n.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// An enemy from its template, woken with the hero near.
template <class T>
T* Woken(EnemyWorld& w, const char* name, engine::Vector3 at) {
    w.PutHero({5, 2, 0});
    T* npc = w.Spawn<T>(name, at);
    if (npc != nullptr) {
        w.Wake(npc);
        w.h.Step();
    }
    return npc;
}

bool NoClipMissing(EnemyWorld& w) {
    for (const std::string& line : w.h.Log().Lines()) {
        if (line.find("No sound clip") != std::string::npos) return false;
    }
    return true;
}

// Every shipped enemy has its voice on its own object, and every sound its dictionary names
// plays a clip that is there.
TEST(EnemySounds, EveryShippedEnemyHasAVoiceWhoseClipsAreThere) {
    EnemyWorld w;
    int enemies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(PLATFORMER_ASSETS_DIR) + "/resources/Enemies")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        auto source = engine::Resources::LoadTemplate("Enemies/" + name);
        ASSERT_TRUE(source);
        engine::GameObject* go =
            engine::Instantiate(*source, {30, 8, 0}, engine::Quaternion::Identity());
        if (go->GetComponent<game::NPC>() == nullptr) continue;  // a boss's helper, voiceless
        ++enemies;
        auto* helper = go->GetComponent<game::SoundHelperObject>();
        ASSERT_NE(helper, nullptr);
        ASSERT_TRUE(helper->StringToAudioClipDictionary->dictionary);
        const auto& sounds = *helper->StringToAudioClipDictionary->dictionary;
        EXPECT_GE(sounds.Count(), 2);
        EXPECT_TRUE(sounds.ContainsKey("Death"));
        for (const auto& [key, clip] : sounds) {
            ASSERT_TRUE(clip) << key << " has no clip";
            EXPECT_GT(clip->Length(), 0) << key;
        }
        engine::Destroy(go);
    }
    EXPECT_GE(enemies, 11);
}

// A hit and a death of the village enemy are heard: its requests play their clips on the
// enemy's own sources.
TEST(EnemySounds, AHurtAndADeathPlayTheirClipsOnTheEnemy) {
    EnemyWorld w;
    auto* npc = Woken<game::Village_Small_NPC>(w, "Village_Small_NPC", {13, 2, 0});
    ASSERT_NE(npc, nullptr);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(w.Count("Damage_"), 1);
    EXPECT_TRUE(Holds(Playing(npc->GetGameObject()), "npc_hurt_"));

    w.h.StepSeconds(0.5f);
    npc->SetHitPoints(1);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    ASSERT_FALSE(npc->IS_ALIVE);
    EXPECT_TRUE(Holds(Playing(npc->GetGameObject()), "npc_death"));
    EXPECT_TRUE(NoClipMissing(w));
}

// The mosquito's wings hum from its start, as its sound setup says, and fall silent at its
// death.
TEST(EnemySounds, TheMosquitoHumsFromItsStartUntilItDies) {
    EnemyWorld w;
    auto* m = Woken<game::Mosquito>(w, "Mosquito", {30, 6, 0});
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> humming = Playing(m->GetGameObject());
    ASSERT_TRUE(Holds(humming, "npc_fly"));
    bool looping = false;
    for (const engine::AudioSource* s : m->GetGameObject()->GetComponents<engine::AudioSource>())
        looping = looping || (s->IsPlaying() && s->Loop());
    EXPECT_TRUE(looping);

    m->SetHitPoints(1);
    m->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    ASSERT_FALSE(m->IS_ALIVE);
    EXPECT_FALSE(Holds(Playing(m->GetGameObject()), "npc_fly"));
    EXPECT_TRUE(Holds(Playing(m->GetGameObject()), "npc_death"));
    EXPECT_TRUE(NoClipMissing(w));
}

}  // namespace
