// The shipped achievement rules, each through the real manager, game manager, hero and
// game-services client: the events that unlock it, and the near miss that does not.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"
#include "engine/services/fake_game_services.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/bosses/swamp_boss.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/bosses/winter_boss.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/services/achievement_manager.hpp"
#include "game/services/api_manager.hpp"
#include "game/services/game_fact.hpp"
#include "game/world/puddle.hpp"
#include "game/world/slowing_dirt_builder.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace game {
namespace {

// Takes a path without its ending, as the scene data also names it: "Achievements/Yogi" is read
// from resources/Achievements/Yogi.json under the assets directory. A file that cannot be opened
// gives an empty string here, not an error.
std::string ReadAsset(const std::string& path) {
    std::ifstream in(std::string(PLATFORMER_ASSETS_DIR) + "/resources/" + path + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One launch: a level with the hero, the game manager, a signed-in client (unless told
// otherwise) and a manager whose list holds the shipped rule `rule`.
class RuleWorld {
  public:
    // The order matters. The client is installed and the stored flags are written before any
    // manager exists, so the first preparation already sees both. The game manager comes next,
    // then the sign-in gets three frames to finish. The rule's JSON is registered before the scene
    // is loaded, because the scene refers to it by that path. The hero is made last, after the
    // achievement manager's first frame, so the rule has to cope with a start without one.
    explicit RuleWorld(const std::string& rule, const std::map<std::string, int>& stored = {},
                       bool signedIn = true) {
        engine::GameServices::Install(services);
        for (const auto& [key, value] : stored) w.h.Prefs().SetInt(key, value);
        w.h.Create("GameManager")->AddComponent<InfoLoadManager>();
        w.h.Step();
        services->SetSignInResult(signedIn);
        w.h.Create("APIManager")->AddComponent<APIManager>();
        w.h.Step(3);
        const std::string path = "Achievements/" + rule;
        w.h.AddResource(path, ReadAsset(path));
        w.h.LoadSceneFromString("Level", R"({"objects": [{"name": "Achievements", "components": [
            {"class": "Assets.Scripts.Achievements.AchievementManager",
             "fields": {"GameFactsArray": [")" +
                                             path + R"("]}}]}]})");
        w.h.Step();
        w.Ground(-30, 60, 0);
        hero = w.MakeHero({0, 0, 0});
    }

    // The default of -1 tells a key that was never written from one stored as 0, so a test that
    // expects 0 also proves that the preparation wrote the flag.
    int Key(const std::string& key) { return w.h.Prefs().GetInt(key, -1); }
    // Game-manager events as a level flow raises them.
    void Switch(int chapter, int level) {
        InfoLoadManager::OnLevelSwitchedDelegate.Raise(chapter, level);
    }
    // Chapter and level count from 1, the record from 0: Win(3, 5, 2) touches
    // Chapters[2].Stars[4]. The stars are stored before the event is raised, so a rule that reads
    // the record sees this result, and a worse grade never lowers an earlier one. Both numbers
    // must lie inside the record; the cases with -1 raise the delegate themselves for that reason.
    void Win(int chapter, int level, int stars) {
        InfoLoadManager* manager = InfoLoadManager::Instance.Get();
        int& stored = manager->OurInfo->Chapters[chapter - 1].Stars[level - 1];
        stored = std::max(stored, stars);
        InfoLoadManager::OnLevelFinishedDelegate.Raise(chapter, level);
    }
    // Changes the record only and raises nothing, so a rule sees the new stars at the next
    // finished level.
    void SetAllStars(int stars) {
        for (auto& chapter : InfoLoadManager::Instance->OurInfo->Chapters)
            chapter.Stars.fill(stars);
    }
    // Steps one frame first, so reports made by the events just raised have time to arrive.
    // Repeated identifiers are kept in order, which lets a comparison with a one-element list
    // prove that there was exactly one report.
    std::vector<std::string> Reported() {
        w.h.Step();
        std::vector<std::string> ids;
        for (const auto& r : services->Reports()) ids.push_back(r.Id);
        return ids;
    }
    // A bean planted in a level (as the game manager knows it).
    void Bean(int chapter, int level) {
        // The bean event carries no arguments, so the current chapter and level must be set before
        // it is raised.
        InfoLoadManager::Instance->CurrentChapter = chapter;
        InfoLoadManager::Instance->CurrentLevel = level;
        Puddle::OnBeanUsedDelegate.Raise();
    }
    // With the hero at the origin, `x` is also the distance between hero and finish.
    void Finish(float x) {
        engine::GameObject* go = w.h.Create("Finish");
        go->SetTag("Finish");
        go->GetTransform()->SetPosition({x, 0, 0});
    }
    // A chapter boss in the level, its object switched on or off.
    template <class Boss>
    Boss* MakeBoss(bool active = true) {
        engine::GameObject* go = w.h.Create("Boss");
        Boss* boss = go->AddComponent<Boss>();
        // The component is added while the object is still on and is switched off afterwards, so
        // the boss exists but is inactive when the level switch looks for it.
        go->SetActive(active);
        return boss;
    }
    // Raises the controller's collision event directly, with no physics involved. Each call makes
    // a new object carrying the tag.
    void Collide(const char* tag) {
        engine::GameObject* go = w.h.Create(std::string("Thing ") + tag);
        go->SetTag(tag);
        // Only the collider is filled in; a listener reaches the tag through the collider's
        // object, and the other fields keep their defaults.
        engine::RaycastHit2D hit;
        hit.collider = go->AddComponent<engine::BoxCollider2D>();
        hero->Controller->onControllerCollidedEvent.Raise(hit);
    }

    // Shared with the installed service, so the test can set the sign-in result and read the
    // reports of the very client the managers talk to.
    std::shared_ptr<engine::FakeGameServices> services =
        std::make_shared<engine::FakeGameServices>();
    hero_test::HeroWorld w;
    FSMCharacterControl* hero = nullptr;
};

// One row of the table. The two scripts never share a world: `justFails` runs in a fresh one,
// while `unlocks` runs in a fresh one and again in a restarted one whose flag is already stored.
// The text fields are bare pointers, so what they point to must live as long as the table.
struct RuleCase {
    const char* rule;     // the asset under Achievements/
    const char* key;      // its unlock flag
    const char* logLine;  // what the manager logs at the unlock
    const char* id;       // the identifier reported
    std::function<void(RuleWorld&)> unlocks;
    std::function<void(RuleWorld&)> justFails;
};

// A boss rule: the boss's death after a level switch unlocks it, also when the arena keeps the
// boss switched off until its fight (as the first boss's does), and two subscriptions to one
// boss (the level switch twice) still report once; a boss that is not there at the switch is
// not heard.
template <class Boss>
RuleCase BossRule(const char* key, const char* id, int chapter) {
    // The row keeps only a pointer into this string, so it has to outlive the call. There is one
    // such string for each boss type, built from the key of the first call; a second row with the
    // same boss type would get the first row's log line.
    static const std::string logLine = std::string("anlocking achievement ") + key;
    return {key,
            key,
            logLine.c_str(),
            id,
            [chapter](RuleWorld& r) {
                auto* boss = r.MakeBoss<Boss>(/*active=*/false);
                r.Switch(chapter, 10);
                r.Switch(chapter, 10);
                boss->GetGameObject()->SetActive(true);
                boss->OnBossDiedDelegate.Raise();
                // The second death comes after the unlock and must add neither a log line nor a
                // report.
                boss->OnBossDiedDelegate.Raise();
            },
            [chapter](RuleWorld& r) {
                r.Switch(chapter, 9);  // no boss in the level: the rule waits
                // For the scorpion the case ends here, with a boss in the level but no death.
                auto* boss = r.MakeBoss<Boss>();
                // (the scorpion subscribes the third rule itself once it starts)
                if constexpr (!std::is_same_v<Boss, ScorpionBoss>) boss->OnBossDiedDelegate.Raise();
            }};
}

// Log lines and identifiers are compared character for character, odd spellings included, so a
// change to one has to be made on both sides. Star counts in the rows are chosen to show whether
// the grade matters: one star where finishing is enough, three stars in near misses that a good
// grade must not rescue.
const RuleCase kCases[] = {
    {"NoMoreGuns", "NoMoreGuns", "anlocking achievement NoMoreGuns", "achievement_no_more_guns",
     [](RuleWorld& r) {
         r.Switch(1, 1);
         r.hero->OnPlayerShootDelegate.Raise();
         r.Switch(1, 2);  // the next level starts clean
         r.Win(1, 2, 1);
     },
     [](RuleWorld& r) {
         r.Switch(1, 1);
         // The shot falls in the same level as the win, with no switch between them to clear it,
         // and three stars do not make up for it.
         r.hero->OnPlayerShootDelegate.Raise();
         r.Win(1, 1, 3);
     }},
    {"PureVictory", "PureVictory", "anlocking achievement PureVictory", "achievement_pure_victory",
     [](RuleWorld& r) {
         r.Switch(1, 1);
         r.Win(1, 1, 1);
     },
     [](RuleWorld& r) {
         r.Switch(1, 1);
         // One death between the switch and the win is enough to spoil the level.
         r.hero->OnPlayerDiedDelegate.Raise();
         r.Win(1, 1, 3);
     }},
    {"Avoider", "Avoider", "anlocking achievement Avoider", "achievement_avoider",
     [](RuleWorld& r) {
         r.Switch(2, 3);
         r.Win(2, 3, 2);
     },
     [](RuleWorld& r) {
         r.Switch(2, 3);
         // The chapter, level and stars are the same as in the unlocking case, so the fight alone
         // makes the difference.
         r.hero->OnFightUsedDelegate.Raise();
         r.Win(2, 3, 2);
     }},
    {"Serenel", "Serenel", "anlocking achievement Serenel", "achievement_serenel",
     [](RuleWorld& r) {
         NPC::OnNPCDiedDelegate.Raise();
         r.Switch(1, 4);  // a switch clears the kill, hero or not
         r.Win(1, 4, 1);
     },
     [](RuleWorld& r) {
         r.Switch(1, 4);
         // The same events as above with the kill after the switch, so it counts against this
         // level.
         NPC::OnNPCDiedDelegate.Raise();
         r.Win(1, 4, 1);
     }},
    {"ExcellentResult", "ExcellentResult", "anlocking achievement ExcellentResult",
     "achievement_excellent_result",
     [](RuleWorld& r) {
         r.Win(3, 5, 3);
         // (a later worse grade would also unlock: the record keeps the best)
     },
     [](RuleWorld& r) {
         // Two stars is one below the grade the rule wants.
         r.Win(3, 5, 2);
         // Raised without Win(), which would turn chapter -1 into index -2.
         InfoLoadManager::OnLevelFinishedDelegate.Raise(-1, -1);  // a level opened directly
     }},
    {"AllBossesDefeated", "AllBossesDefeated", "anlocking achievement AllBossesDefeated",
     "achievement_all_bosses_defeater",
     [](RuleWorld& r) {
         // Index 9 is level 10, the boss level. Chapters 1 to 4 are filled in silently and the win
         // in chapter 5 supplies both the last star and the event, so one star in each is enough.
         for (int chapter = 1; chapter <= 4; ++chapter)
             InfoLoadManager::Instance->OurInfo->Chapters[chapter - 1].Stars[9] = 1;
         r.Win(5, 10, 1);
     },
     [](RuleWorld& r) {
         // Chapter 4 is left out, and three stars in the other four do not replace it.
         for (int chapter = 1; chapter <= 3; ++chapter)
             InfoLoadManager::Instance->OurInfo->Chapters[chapter - 1].Stars[9] = 3;
         r.Win(5, 10, 3);
     }},
    {"ChapterCompleted3", "ChapterCompleted3", "anlocking achievement ChapterCompleted3",
     "achievement_wasteland",
     [](RuleWorld& r) {
         // Index 2 is chapter 3, the chapter this rule looks at.
         InfoLoadManager::Instance->OurInfo->Chapters[2].Stars.fill(1);
         r.Win(3, 10, 1);
     },
     [](RuleWorld& r) {
         // Two near misses in one. First chapter 3 is complete but the finished level belongs to
         // chapter 2. Then chapter 3 itself is played while its level 7 (index 6) has no star, and
         // a full chapter 4 must not be mistaken for it.
         InfoLoadManager::Instance->OurInfo->Chapters[2].Stars.fill(1);
         r.Win(2, 1, 3);  // another chapter's level
         InfoLoadManager::Instance->OurInfo->Chapters[3].Stars.fill(1);
         InfoLoadManager::Instance->OurInfo->Chapters[2].Stars[6] = 0;
         r.Win(3, 1, 1);
     }},
    BossRule<Village_Boss_NPC>("FirstBossDefeated", "achievement_cornthrower_defeater", 1),
    BossRule<SwampBoss>("SecondBossDefeated", "achievement_leshy_destroyer", 2),
    BossRule<ScorpionBoss>("ThirdBossDefeated", "achievement_scorpion_winner", 3),
    BossRule<DarkWoodBoss>("FourthBossDefeated", "achievement_ssspider_murderer", 4),
    BossRule<WinterBoss>("FifthBossDefeated", "achievement_skooll_crasher", 5),
    {"Collector", "Collector", "anlocking achievement Collector", "achievement_ollector",
     [](RuleWorld& r) {
         r.SetAllStars(3);
         // The record is already full; this win changes no star and only supplies the event that
         // makes the rule look.
         r.Win(1, 1, 3);
     },
     [](RuleWorld& r) {
         r.SetAllStars(3);
         // A single level, chapter 5 level 10, is one star short of the full record.
         InfoLoadManager::Instance->OurInfo->Chapters[4].Stars[9] = 2;
         r.Win(1, 1, 3);
     }},
    {"Yogi", "Yogi", "anlocking achievement Yogi", "achievement_yogi",
     [](RuleWorld& r) {
         r.Switch(1, 1);
         r.hero->OnPlayerDiedFromObjectDelegate.Raise();
     },
     [](RuleWorld& r) {
         r.Switch(1, 1);
         r.hero->OnPlayerDiedDelegate.Raise();  // hurt by an enemy, not a level object
     }},
    {"Undead", "Undead", "anlocking achievement Undead", "achievement_undead",
     [](RuleWorld& r) {
         r.Switch(1, 1);
         // The limit is exactly 30 deaths: the near miss below stops at 29.
         for (int i = 0; i < 30; ++i) r.hero->OnPlayerDiedDelegate.Raise();
     },
     [](RuleWorld& r) {
         r.Switch(1, 1);
         for (int i = 0; i < 29; ++i) r.hero->OnPlayerDiedDelegate.Raise();
     }},
    {"ItWasClose", "ItWasClose", "anlocking achievement ItWasClose", "achievement_it_was_close",
     [](RuleWorld& r) {
         // The limit is 20 and is exclusive: 19.9 unlocks, while exactly 20 in the near miss does
         // not.
         r.Finish(19.9f);
         r.Switch(1, 1);
         // Puts the hero exactly at the origin, so the distance is the finish's x and nothing
         // else.
         r.hero->GetTransform()->SetPosition({0, 0, 0});
         r.hero->OnPlayerDiedDelegate.Raise();
     },
     [](RuleWorld& r) {
         r.Switch(1, 1);
         r.hero->OnPlayerDiedDelegate.Raise();  // no "Finish" at all
         r.Finish(20);
         r.hero->GetTransform()->SetPosition({0, 0, 0});
         r.hero->OnPlayerDiedDelegate.Raise();
     }},
    {"Repeater", "Repeater", "anlocking achievement Repeater", "achievement_repeater",
     [](RuleWorld& r) {
         for (int i = 0; i < 10; ++i) r.Switch(1, 3);
     },
     [](RuleWorld& r) {
         // Eleven switches in all, but level 1-3 is reached only nine times; starts are counted
         // for each level separately.
         for (int i = 0; i < 9; ++i) r.Switch(1, 3);
         r.Switch(1, -1);  // the menu counts nothing
         r.Switch(1, 4);
     }},
    {"Skipjack", "Skipjack", "anlocking achievement Skipjack", "achievement_skipjack",
     [](RuleWorld& r) {
         r.Switch(2, 4);
         for (int i = 0; i < 10; ++i) {
             // Touching a mushroom between launches keeps the row of jumps going, unlike the
             // "Untagged" landing below.
             r.Collide("Mushroom");
             r.hero->OnMushroomJumpDelegate.Raise();
         }
     },
     [](RuleWorld& r) {
         r.Switch(2, 4);
         // Ten jumps are made in total, but the landing splits them into nine and one, so no row
         // reaches ten.
         for (int i = 0; i < 9; ++i) r.hero->OnMushroomJumpDelegate.Raise();
         r.Collide("Untagged");  // a landing between launches starts again
         r.hero->OnMushroomJumpDelegate.Raise();
         r.Switch(3, 1);  // other chapters do not count
     }},
    {"SlippingAssassin", "SlippingAssassin", "anlocking achievement SlippingAssassin",
     "achievement_slipping_assassin",
     [](RuleWorld& r) {
         // The kill is raised right after the transition, so the hero is still in the ice state
         // when the rule looks. No level switch is needed first.
         r.hero->SetTransition(Transition::CharacterIce);
         NPC::OnNPCDiedDelegate.Raise();
     },
     [](RuleWorld&) {
         NPC::OnNPCDiedDelegate.Raise();  // standing, not sliding
     }},
    {"DirtyBusiness", "DirtyBusiness", "anlocking achievement DirtyBusiness",
     "achievement_dirty_business",
     [](RuleWorld& r) {
         // The rule looks at the hero's dirt at the moment of the kill, so the handle must be set
         // before the event.
         r.hero->DirtBuilder = r.w.h.Create("Dirt")->AddComponent<SlowingDirtBuilder>();
         NPC::OnNPCDiedDelegate.Raise();
     },
     [](RuleWorld& r) {
         engine::GameObject* dirt = r.w.h.Create("Dirt");
         r.hero->DirtBuilder = dirt->AddComponent<SlowingDirtBuilder>();
         engine::Destroy(dirt);  // the hero has left it: the handle reads as gone
         NPC::OnNPCDiedDelegate.Raise();
     }},
    {"Farmer", "Farmer", "anlocking achievement Farmer", "achievement_farmer",
     [](RuleWorld& r) {
         for (int level = 1; level <= 6; ++level) r.Bean(1, level);
     },
     [](RuleWorld& r) {
         // Seven beans but only five different levels, one short of the six the rule wants.
         for (int level = 1; level <= 5; ++level) r.Bean(1, level);
         r.Bean(1, 5);  // the same level again counts once
         r.Bean(1, 1);
     }},
};

// Runs each row through three launches: a fresh one for the near miss, a fresh one for the unlock,
// and a restart with the flag stored.
TEST(AchievementRulesTest, EachRuleUnlocksOnItsEventsOnceAndNotOnTheNearMiss) {
    for (const RuleCase& c : kCases) {
        SCOPED_TRACE(c.rule);
        {
            // The block ends this world before the next one opens. The game manager instance, the
            // static delegates and the installed client are reached globally, so two worlds at
            // once would hear each other's events.
            RuleWorld r(c.rule);
            EXPECT_EQ(r.Key(c.key), 0);
            c.justFails(r);
            EXPECT_EQ(r.Key(c.key), 0);
            EXPECT_EQ(r.w.h.Log().Count(c.logLine), 0);
            EXPECT_TRUE(r.Reported().empty());
        }
        std::map<std::string, int> stored;
        {
            RuleWorld r(c.rule);
            c.unlocks(r);
            EXPECT_EQ(r.Key(c.key), 1);
            EXPECT_EQ(r.w.h.Log().Count(c.logLine), 1);
            EXPECT_EQ(r.Reported(), std::vector<std::string>{c.id});
            // Only the unlock flag is carried into the restart, not the counters some rules keep
            // beside it.
            stored[c.key] = r.Key(c.key);
        }
        // A restart: the stored unlock is reported once at the preparation, and the rule
        // reacts to nothing more.
        RuleWorld again(c.rule, stored);
        EXPECT_EQ(again.w.h.Log().Count(c.logLine), 1);
        // Replays the complete unlocking script; the log count and the report list must stay as
        // the preparation left them.
        c.unlocks(again);
        EXPECT_EQ(again.w.h.Log().Count(c.logLine), 1);
        EXPECT_EQ(again.Reported(), std::vector<std::string>{c.id});
    }
}

TEST(AchievementRulesTest, TheScorpionSubscribesTheThirdRuleAtItsStartAndItsDeathReportsOnce) {
    RuleWorld r("ThirdBossDefeated");
    r.Switch(3, 10);  // the level switch comes before the boss exists
    auto* boss = r.MakeBoss<ScorpionBoss>();
    // In the table's unlocking case no frame passes between the boss's creation and its death, so
    // there the level switch does the subscribing. Here the switch found no boss, so the
    // subscription can only come from this frame.
    r.w.h.Step();  // its start
    boss->OnBossDiedDelegate.Raise();
    EXPECT_EQ(r.Key("ThirdBossDefeated"), 1);
    EXPECT_EQ(r.Reported(), std::vector<std::string>{"achievement_scorpion_winner"});
}

TEST(AchievementRulesTest, AnUnlockWhileSignedOutIsStoredAndReportedAtTheNextSignedInLaunch) {
    std::map<std::string, int> stored;
    {
        RuleWorld r("NoMoreGuns", {}, /*signedIn=*/false);
        r.Switch(1, 1);
        r.Win(1, 1, 1);
        EXPECT_EQ(r.Key("NoMoreGuns"), 1);
        // The flag is stored although nothing was sent, and that stored flag is what the next
        // launch reports from.
        EXPECT_TRUE(r.Reported().empty());
        stored["NoMoreGuns"] = r.Key("NoMoreGuns");
    }
    RuleWorld next("NoMoreGuns", stored);
    EXPECT_EQ(next.Reported(), std::vector<std::string>{"achievement_no_more_guns"});
}

TEST(AchievementRulesTest, CountersOutlastTheRunAndYogiReportsEveryHurt) {
    std::map<std::string, int> stored;
    {
        RuleWorld r("Undead");
        EXPECT_EQ(r.Key("NumberDied"), 0);
        r.Switch(1, 1);
        for (int i = 0; i < 29; ++i) r.hero->OnPlayerDiedDelegate.Raise();
        EXPECT_EQ(r.Key("NumberDied"), 29);
        // Both values go along: the flag still 0, so the rule stays open, and the counter at 29,
        // so one more death completes it.
        stored = {{"Undead", r.Key("Undead")}, {"NumberDied", r.Key("NumberDied")}};
    }
    {
        RuleWorld r("Undead", stored);  // the counter is written with 0 only at the first launch
        EXPECT_EQ(r.Key("NumberDied"), 29);
        r.Switch(1, 1);
        r.hero->OnPlayerDiedDelegate.Raise();
        EXPECT_EQ(r.Key("Undead"), 1);
        // The thirtieth death unlocks the rule without being written to the counter, which stays
        // at 29.
        EXPECT_EQ(r.Key("NumberDied"), 29);
    }
    {
        RuleWorld r("Repeater");
        r.Switch(1, 3);
        // The key ends in chapter and level, so 1-3 is counted under "FinishedSome13".
        EXPECT_EQ(r.Key("FinishedSome13"), 1);
        r.Switch(1, 3);
        EXPECT_EQ(r.Key("FinishedSome13"), 2);
    }
    {
        RuleWorld r("Farmer");
        r.Bean(2, 3);
        // Each level has its own mark (chapter 2, level 3 gives "23"), and BeansValue grows only
        // when that mark is new: 1 after the first bean, still 1 after the repeat, 2 after level
        // 2-4.
        EXPECT_EQ(r.Key("BeanUsedOn23"), 1);
        EXPECT_EQ(r.Key("BeansValue"), 1);
        r.Bean(2, 3);
        EXPECT_EQ(r.Key("BeansValue"), 1);
        r.Bean(2, 4);
        EXPECT_EQ(r.Key("BeansValue"), 2);
    }
    RuleWorld yogi("Yogi");
    yogi.Switch(1, 1);
    yogi.hero->OnPlayerDiedFromObjectDelegate.Raise();
    // Within one run this rule does not close after its unlock, so two hurts give two log lines
    // and two reports. The table's row raises the event only once and so sees a single one.
    yogi.hero->OnPlayerDiedFromObjectDelegate.Raise();
    EXPECT_EQ(yogi.w.h.Log().Count("anlocking achievement Yogi"), 2);
    EXPECT_EQ(yogi.Reported(), (std::vector<std::string>{"achievement_yogi", "achievement_yogi"}));
}

TEST(AchievementRulesTest, TheCollectorLogsItsOutcomeAndStarRulesSkipALevelOutsideTheRecord) {
    {
        RuleWorld r("Collector");
        r.Win(1, 1, 3);
        // With one level graded in an otherwise unfilled record the check fails, and the rule logs
        // that outcome as "False".
        EXPECT_EQ(r.w.h.Log().Count("False"), 1);
    }
    RuleWorld e("ExcellentResult");
    // No stars exist for this pair, so the rule must log that and leave its flag at 0 instead of
    // reading outside the record.
    InfoLoadManager::OnLevelFinishedDelegate.Raise(-1, -1);
    EXPECT_TRUE(e.w.h.Log().Contains("ExcellentResult: no stored stars for chapter -1, level -1"));
    EXPECT_EQ(e.Key("ExcellentResult"), 0);
}

}  // namespace
}  // namespace game
