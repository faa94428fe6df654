#pragma once

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/bosses/swamp_boss.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/bosses/winter_boss.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// A rule that watches one chapter boss. After every level switch it looks for the first live
// boss of its class among the loaded objects, switched off or not (an arena may keep its boss
// switched off until the fight zone wakes it), and hears its death; the death reports the
// achievement first, then stores the unlock, and retires the rule, so a second subscription to
// the same boss does nothing.
template <class Boss>
class BossDefeatAchievement : public GameFact {
  public:
    void PrepareEvent() override {
        if (!PrepareUnlockFlag()) return;
        InfoLoadManager::OnLevelSwitchedDelegate.Add(this,
                                                     &BossDefeatAchievement::HandleLevelSwitched);
    }
    void HandleLevelSwitched(int, int) {
        for (auto& object : engine::Engine::Current().Objects()) {
            if (!object->IsAlive()) continue;
            if (Boss* boss = object->template GetComponent<Boss>()) {
                boss->OnBossDiedDelegate.Add(this, &BossDefeatAchievement::HandleBossDied);
                return;
            }
        }
    }
    void HandleBossDied() {
        Report();
        StoreUnlocked();
        Retire();
    }

  protected:
    explicit BossDefeatAchievement(ConditionEvent condition) : GameFact(condition) {}
};

class FirstBossDefeatAchievement : public BossDefeatAchievement<Village_Boss_NPC> {
    ENGINE_CLASS(FirstBossDefeatAchievement)
  public:
    FirstBossDefeatAchievement() : BossDefeatAchievement(ConditionEvent::FirstBossDefeated) {}
};

class SecondBossDefeatAchievement : public BossDefeatAchievement<SwampBoss> {
    ENGINE_CLASS(SecondBossDefeatAchievement)
  public:
    SecondBossDefeatAchievement() : BossDefeatAchievement(ConditionEvent::SecondBossDefeated) {}
};

class ThirdBossDefeatAchievement : public BossDefeatAchievement<ScorpionBoss> {
    ENGINE_CLASS(ThirdBossDefeatAchievement)
  public:
    ThirdBossDefeatAchievement() : BossDefeatAchievement(ConditionEvent::ThirdBossDefeated) {}
};

class FourthBossDefeatAchievement : public BossDefeatAchievement<DarkWoodBoss> {
    ENGINE_CLASS(FourthBossDefeatAchievement)
  public:
    FourthBossDefeatAchievement() : BossDefeatAchievement(ConditionEvent::FourthBossDefeated) {}
};

class FifthBossDefeatAchievement : public BossDefeatAchievement<WinterBoss> {
    ENGINE_CLASS(FifthBossDefeatAchievement)
  public:
    FifthBossDefeatAchievement() : BossDefeatAchievement(ConditionEvent::FifthBossDefeated) {}
};

}  // namespace game
