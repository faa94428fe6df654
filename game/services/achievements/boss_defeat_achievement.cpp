#include "game/services/achievements/boss_defeat_achievement.hpp"

namespace game {

ENGINE_REGISTER(FirstBossDefeatAchievement,
                "Assets.Scripts.Achievements.FirstBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
void FirstBossDefeatAchievement::Reflect(engine::ClassBuilder<FirstBossDefeatAchievement>&) {}

}  // namespace game
