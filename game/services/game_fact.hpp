#pragma once

#include <string>

#include "engine/core/data_asset.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

class FSMCharacterControl;

// An achievement rule: a data asset that watches a few game events, keeps its progress in the
// preferences and, the first time its condition holds, stores the unlock and reports it through
// the AchievementManager. Each rule class sets its condition when created and overrides
// PrepareEvent, which the manager calls once per run:
//
//   void PrepareEvent() override {
//       if (!PrepareUnlockFlag()) return;  // unlocked in an earlier run: reported and retired
//       InfoLoadManager::OnLevelFinishedDelegate.Add(this, &MyRule::HandleLevelFinished);
//   }
//
// A retired rule is gone for the rest of the run: member handlers added with `this` (or free
// handlers added with `this` as their owner) are dropped and never called again.
class GameFact : public engine::DataAsset {
    ENGINE_CLASS(GameFact)
  public:
    // The names are the rules' preference keys and appear in the log.
    enum class ConditionEvent : int {
        FirstBossDefeated = 0,
        SecondBossDefeated = 1,
        ThirdBossDefeated = 2,
        FourthBossDefeated = 3,
        FifthBossDefeated = 4,
        AllBossesDefeated = 5,
        ChapterCompleted = 6,
        PureVictory = 7,
        ExcellentResult = 8,
        NoMoreGuns = 9,
        Collector = 10,
        Yogi = 11,
        Undead = 12,
        ItWasClose = 13,
        Repeater = 14,
        Skipjack = 15,
        SlippingAssassin = 16,
        DirtyBusiness = 17,
        Avoider = 18,
        Serenel = 19,
        Farmer = 20,
    };
    enum class ConsequenceEvent : int { GiveAchievement = 0 };

    // The account's identifier of the achievement that the unlock reports.
    std::string AndroidAchievementKey;
    ConsequenceEvent ConsequenceType = ConsequenceEvent::GiveAchievement;
    std::string ConsequenceID;  // a designer's label

    GameFact() = default;

    // Called once per rule by the manager at launch. The base only logs "virtual".
    virtual void PrepareEvent();

    ConditionEvent ConditionType() const { return conditionType; }
    // Class name, consequence and label: "YogiAchievement;GiveAchievement;<label>". It takes
    // the place of the object's name; the asset is known by its Path().
    const std::string& Name() const override;
    // Waits for the end of the frame, then retires the rule.
    engine::Sequence Destruction();

    static std::string ConditionName(ConditionEvent condition);

  protected:
    explicit GameFact(ConditionEvent condition) : conditionType(condition) {}

    // The preference key of the unlock flag (0 watching, 1 unlocked): the condition's name.
    virtual std::string UnlockKey() const;
    // Reports the achievement through the manager.
    virtual void Report();
    // Step 2 of the preparation when the key is new (the place for a rule's own counters).
    virtual void OnUnlockKeyCreated() {}

    // The first part of PrepareEvent. True when the rule is to subscribe (its key is new, now
    // written with 0, or 0); false when it was unlocked before: it has reported and retired.
    bool PrepareUnlockFlag();
    // Writes the unlock flag with 1 (stored at once).
    void StoreUnlocked();
    // Stores the unlock, reports it and retires the rule.
    void Unlock();

    // The live hero, or null (in the menus).
    static FSMCharacterControl* Hero();
    // The best grade stored for a level (chapter and level from 1), or -1 with a log line when
    // the pair lies outside the progress record (a level opened directly finishes as (-1, -1)).
    int StoredStars(int chapter, int level) const;

    ConditionEvent conditionType = ConditionEvent::FirstBossDefeated;

  private:
    mutable std::string _name;
};

}  // namespace game
