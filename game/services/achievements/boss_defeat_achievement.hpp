#pragma once

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// A rule that watches one chapter boss. After every level switch it looks for the first live
// boss of its class among the loaded objects (a boss whose object is switched off is not found)
// and hears its death; the death reports the achievement first, then stores the unlock, and
// retires the rule, so a second subscription to the same boss does nothing.
template <class Boss>
class BossDefeatAchievement : public GameFact {
  public:
    void PrepareEvent() override {
        if (!PrepareUnlockFlag()) return;
        InfoLoadManager::OnLevelSwitchedDelegate.Add(this,
                                                     &BossDefeatAchievement::HandleLevelSwitched);
    }
    void HandleLevelSwitched(int, int) {
        if (Boss* boss = engine::FindObjectOfType<Boss>())
            boss->OnBossDiedDelegate.Add(this, &BossDefeatAchievement::HandleBossDied);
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

}  // namespace game
