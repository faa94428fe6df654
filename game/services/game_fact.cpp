/*
 * Gives the achievement rules their shared life cycle, kept in one preference flag per rule.
 * PrepareUnlockFlag reads the flag at launch and either lets the rule subscribe or reports again
 * and retires it. When a condition holds, Unlock stores the flag, reports through the
 * AchievementManager and retires the rule, in that order. Hero and StoredStars give rules their
 * view of the player and of the progress record.
 */
#include "game/services/game_fact.hpp"

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/saved_game.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/services/achievement_manager.hpp"

namespace game {

using Condition = GameFact::ConditionEvent;

// Renaming an entry changes the key its rule looks up, so an unlock stored under the old name
// would no longer be found.
ENGINE_REGISTER_ENUM(GameFact::ConditionEvent, {Condition::FirstBossDefeated, "FirstBossDefeated"},
                     {Condition::SecondBossDefeated, "SecondBossDefeated"},
                     {Condition::ThirdBossDefeated, "ThirdBossDefeated"},
                     {Condition::FourthBossDefeated, "FourthBossDefeated"},
                     {Condition::FifthBossDefeated, "FifthBossDefeated"},
                     {Condition::AllBossesDefeated, "AllBossesDefeated"},
                     {Condition::ChapterCompleted, "ChapterCompleted"},
                     {Condition::PureVictory, "PureVictory"},
                     {Condition::ExcellentResult, "ExcellentResult"},
                     {Condition::NoMoreGuns, "NoMoreGuns"}, {Condition::Collector, "Collector"},
                     {Condition::Yogi, "Yogi"}, {Condition::Undead, "Undead"},
                     {Condition::ItWasClose, "ItWasClose"}, {Condition::Repeater, "Repeater"},
                     {Condition::Skipjack, "Skipjack"},
                     {Condition::SlippingAssassin, "SlippingAssassin"},
                     {Condition::DirtyBusiness, "DirtyBusiness"}, {Condition::Avoider, "Avoider"},
                     {Condition::Serenel, "Serenel"}, {Condition::Farmer, "Farmer"});
ENGINE_REGISTER_ENUM(GameFact::ConsequenceEvent,
                     {GameFact::ConsequenceEvent::GiveAchievement, "GiveAchievement"});

ENGINE_REGISTER(GameFact, "Assets.Scripts.Achievements.GameFact", "Engine.DataAsset");

void GameFact::Reflect(engine::ClassBuilder<GameFact>& c) {
    c.Field("AndroidAchievementKey", &GameFact::AndroidAchievementKey);
    c.Field("ConsequenceType", &GameFact::ConsequenceType);
    c.Field("ConsequenceID", &GameFact::ConsequenceID);
}

std::string GameFact::ConditionName(ConditionEvent condition) {
    return engine::EnumName(condition);
}

void GameFact::PrepareEvent() {
    engine::Log::Info("virtual");
}

const std::string& GameFact::Name() const {
    // typeid on the object gives its actual class, so a derived rule appears under its own short
    // name; the fallback serves a class that is not registered.
    const engine::ClassInfo* info = engine::Registry::FindByType(typeid(*this));
    const std::string className = info != nullptr ? info->shortName : std::string("GameFact");
    // Rebuilt on each call, so a reference from an earlier call shows the new text too.
    _name = className + ";" + engine::EnumName(ConsequenceType) + ";" + ConsequenceID;
    return _name;
}

engine::Sequence GameFact::Destruction() {
    engine::Handle<GameFact> self(this);
    co_await engine::EndOfFrame();
    if (GameFact* fact = self.Get()) fact->Retire();
}

std::string GameFact::UnlockKey() const {
    return ConditionName(conditionType);
}

void GameFact::Report() {
    AchievementManager* manager = AchievementManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("There is no achievement manager to report " +
                           ConditionName(conditionType) + " to");
        return;
    }
    manager->GiveAchievementThroughAPIs(conditionType, AndroidAchievementKey);
}

bool GameFact::PrepareUnlockFlag() {
    const std::string key = UnlockKey();
    if (engine::Prefs::HasKey(key)) {
        if (engine::Prefs::GetInt(key) == 1) {
            // Reported again at each launch, since an earlier report may never have got through.
            Report();
            Retire();
            return false;
        }
        return true;
    }
    // This point is reached only when the key does not exist, so counters set up in
    // OnUnlockKeyCreated are not reset by later launches.
    engine::Prefs::SetInt(key, 0);
    OnUnlockKeyCreated();
    return true;
}

void GameFact::StoreUnlocked() {
    engine::Prefs::SetInt(UnlockKey(), 1);
    // An unlock must outlast a crash; the report may not be sent before the next launch.
    engine::Prefs::Save();
}

void GameFact::Unlock() {
    // The flag goes first: if Report finds no manager it only logs, and the stored 1 makes the
    // next launch report again. Retiring comes last because it ends the rule's work.
    StoreUnlocked();
    Report();
    Retire();
}

FSMCharacterControl* GameFact::Hero() {
    return FSMCharacterControl::Instance.Get();
}

int GameFact::StoredStars(int chapter, int level) const {
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // Both numbers count from 1 and the arrays from 0: chapter 2, level 3 reads
    // Chapters[1].Stars[2]. A 0 or -1 must stop here, or it would index before the start of an
    // array.
    if (chapter < 1 || chapter > SavedGame::ChapterCount || level < 1 ||
        level > Chapter::LevelCount) {
        engine::Log::Error(ConditionName(conditionType) + ": no stored stars for chapter " +
                           std::to_string(chapter) + ", level " + std::to_string(level));
        return -1;
    }
    if (manager == nullptr || manager->OurInfo == nullptr) {
        engine::Log::Error(ConditionName(conditionType) + ": there is no progress record");
        return -1;
    }
    return manager->OurInfo->Chapters[chapter - 1].Stars[level - 1];
}

}  // namespace game
