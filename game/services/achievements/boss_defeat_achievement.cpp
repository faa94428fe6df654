/*
 * Registers the five concrete boss rules with the engine. Their behaviour comes from the shared
 * template in the header, and they differ only in the boss type and the condition passed to it.
 */
#include "game/services/achievements/boss_defeat_achievement.hpp"

namespace game {

// The second name is GameFact, although the direct C++ base is an instance of the template, which
// has no registration of its own.
ENGINE_REGISTER(FirstBossDefeatAchievement,
                "Assets.Scripts.Achievements.FirstBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
// Empty, as are the four below, because these classes declare no fields; boss type and condition
// are fixed at compile time.
void FirstBossDefeatAchievement::Reflect(engine::ClassBuilder<FirstBossDefeatAchievement>&) {}

ENGINE_REGISTER(SecondBossDefeatAchievement,
                "Assets.Scripts.Achievements.SecondBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
void SecondBossDefeatAchievement::Reflect(engine::ClassBuilder<SecondBossDefeatAchievement>&) {}

ENGINE_REGISTER(ThirdBossDefeatAchievement,
                "Assets.Scripts.Achievements.ThirdBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
void ThirdBossDefeatAchievement::Reflect(engine::ClassBuilder<ThirdBossDefeatAchievement>&) {}

ENGINE_REGISTER(FourthBossDefeatAchievement,
                "Assets.Scripts.Achievements.FourthBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
void FourthBossDefeatAchievement::Reflect(engine::ClassBuilder<FourthBossDefeatAchievement>&) {}

ENGINE_REGISTER(FifthBossDefeatAchievement,
                "Assets.Scripts.Achievements.FifthBossDefeatAchievement",
                "Assets.Scripts.Achievements.GameFact");
void FifthBossDefeatAchievement::Reflect(engine::ClassBuilder<FifthBossDefeatAchievement>&) {}

}  // namespace game
