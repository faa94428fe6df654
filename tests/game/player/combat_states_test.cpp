#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/motion_blur.hpp"
#include "engine/services/fake_advertising.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/foundation/saved_game.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/character_fighting_state.hpp"
#include "game/player/character_shooting_state.hpp"
#include "game/services/advertisement_manager.hpp"
#include "tests/game/player/combat_fixture.hpp"

namespace {

using combat_test::CombatWorld;
using engine::Vector3;
using game::StateID;
using game::Transition;

// The combat world with the fight's look-ups.
class Fighter : public CombatWorld {
  public:
    // The number of the swing on track 0, 0 when none plays.
    int Swing() const {
        const std::string t = Track(0);
        for (int id = 1; id <= 3; ++id)
            if (t == game::CharacterFightingState::SwingAnimation(id)) return id;
        return 0;
    }
    // The "Sword_" requests, in order.
    std::vector<std::string> SwordSounds() const {
        std::vector<std::string> out;
        for (const std::string& s : sounds)
            if (s.rfind("Sword_", 0) == 0) out.push_back(s.substr(0, s.find('|')));
        return out;
    }
    // Ends the running fight: the swing ends with no request pending.
    void EndFight() {
        ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
        ASSERT_TRUE(StepUntilTrackLeaves(Track(0)));
        ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    }
    // A fight that opens with swing `id` (1 or 2): a fight that opened with the other is ended,
    // and the next one, within the reopen window, opens with this one.
    void OpenFightWith(int id) {
        hero->RegisterFightButton();
        h.Step();
        if (Swing() == id) return;
        EndFight();
        hero->RegisterFightButton();
        h.Step();
        ASSERT_EQ(Swing(), id);
    }
};

class CombatTest : public ::testing::Test, public Fighter {};

// Each combat state accepts exactly its row; the damaged state nothing but idle, the shooting
// state neither damage nor a second shot.
TEST(CombatCases, TheCombatStatesAcceptExactlyTheirRows) {
    struct Case {
        StateID state;
        std::function<void(CombatWorld&)> enter;
        std::vector<Transition> row;
    };
    const std::vector<Case> cases = {
        {StateID::CharacterDmgd,
         [](CombatWorld& w) { w.hero->ApplyDamage(1, false); },
         {Transition::CharacterIdle}},
        {StateID::CharacterFight,
         [](CombatWorld& w) { w.Press("Sword"); },
         {Transition::CharacterIdle, Transition::CharacterDmgd, Transition::CharacterRun,
          Transition::CharacterIce}},
        {StateID::CharacterShoot,
         [](CombatWorld& w) { w.Press("Shoot"); },
         {Transition::CharacterIdle, Transition::CharacterJump}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::ToString(c.state));
        CombatWorld w;
        w.MakeFighter();
        c.enter(w);
        ASSERT_EQ(w.hero->CurrentStateID(), c.state);
        const game::FSMState* state = w.hero->Fsm->CurrentState();
        EXPECT_EQ(state->ID(), c.state);
        for (int t = 13; t <= 27; ++t) {
            const auto trans = static_cast<Transition>(t);
            const bool inRow = std::find(c.row.begin(), c.row.end(), trans) != c.row.end();
            EXPECT_EQ(state->GetOutputState(trans) != StateID::NullStateID, inRow)
                << game::ToString(trans);
        }
        if (c.state == StateID::CharacterFight) {
            EXPECT_EQ(static_cast<const game::FSMState*>(w.hero->FightState.get()), state);
        }
    }
}

// A level opened without its camera, HUD, snapshots or game manager, and a hero without its
// sword or bullet: each missing link is logged once where it is needed and its step skipped.
TEST_F(CombatTest, MissingSceneLinksAreLoggedAndTheirStepsSkipped) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    h.StepSeconds(0.4f);
    Press("Shoot");
    h.StepSeconds(0.6f);
    EXPECT_TRUE(Bullets().empty());
    Press("Sword");
    h.StepSeconds(0.6f);
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    hero->ApplyDamage(1, true);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterDmgd);
    EXPECT_EQ(hero->Lives, 1);
    h.StepSeconds(1);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterDmgd);
    // Up again by hand, the last life goes: there is no HUD to offer the continue.
    hero->SetTransition(Transition::CharacterIdle);
    hero->ApplyDamage(1, false);
    h.StepSeconds(1);
    EXPECT_EQ(hero->Lives, 0);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterDmgd);
    h.Create("Sword")->AddComponent<game::SwordController>();
    h.Create("Body")->AddComponent<game::PlayerAdditinalCollider>();
    h.Step();
    for (const char* line : {
             "FSMCharacterControl: the bullet template of Hero has no PlayerShell; the bullet "
             "does not fly",
             "FSMCharacterControl: Hero has no sword; a swing hits nothing",
             "FSMCharacterControl.ApplyDamage: there is no follow camera; it does not shake",
             "CharacterDamagedState: Hero has no sword; it is not switched off",
             "FSMCharacterControl.UpdateHitpointIndicatiors: there is no HUD in the scene; it "
             "does nothing",
             "FSMCharacterControl: there is no game manager; the death follows difficulty 1",
             "FSMCharacterControl: there are no checkpoint snapshots; the hero stays where it "
             "died",
             "FSMCharacterControl.RunDeathFlow: there is no HUD in the scene; it does nothing",
             "SwordController: Sword lacks one of its two colliders; that one never hits",
             "PlayerAdditinalCollider: Body has no Player; nothing reaches the hero through it",
         })
        EXPECT_TRUE(h.Log().Contains(line)) << line;
}

TEST_F(CombatTest, PendingSwordRequestsChainTheSwingsOneTwoThreeAndTheFightEndsWithoutOne) {
    MakeFighter();
    Press("Sword");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
    EXPECT_FALSE(hero->WasAttackPressed);  // served by the opening swing
    EXPECT_FLOAT_EQ(hero->RunSpeed, 4);
    std::vector<int> swings = {Swing()};
    ASSERT_TRUE(swings[0] == 1 || swings[0] == 2);

    // Swing ends: hit, missed, hit.
    const std::vector<bool> hits = {true, false, true};
    const std::vector<int> combo = {1, 0, 1};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        h.Step(2);
        Press("Sword");  // during the swing: kept until the swing ends
        EXPECT_TRUE(hero->WasAttackPressed);
        EXPECT_EQ(Swing(), swings.back());
        ASSERT_TRUE(StepUntilTrackLeaves(Track(0)));
        sword->WasHitted = hits[i];  // read at the end of the next swing
        swings.push_back(Swing());
        EXPECT_EQ(swings.back(), swings[i] % 3 + 1) << "after swing " << swings[i];
        EXPECT_EQ(hero->FightState->ComboState, i == 0 ? 0 : combo[i - 1]);
        EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
    }
    std::vector<std::string> expected;
    for (int id : swings) expected.push_back("Sword_" + std::to_string(id));
    EXPECT_EQ(SwordSounds(), expected);

    // No request pending: the fight ends in idle, from the setup pose, at the cached speed.
    EXPECT_TRUE(StepUntilTrackLeaves(Track(0)));
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(Track(0), "01_idle");
    EXPECT_FLOAT_EQ(hero->RunSpeed, 8);
    EXPECT_EQ(hero->FightState->ComboState, 0);
    EXPECT_EQ(sword->WasHitted, false);
}

TEST_F(CombatTest, ANewFightWithinFiveSecondsOpensWithTheOtherSwingAfterThatAtRandom) {
    MakeFighter();
    hero->RegisterFightButton();
    h.Step();
    const int first = Swing();
    EndFight();
    hero->RegisterFightButton();
    h.Step();
    EXPECT_EQ(Swing(), first == 1 ? 2 : 1);
    // A fight whose last swing was the third reopens with the first.
    while (Swing() != 3) {
        hero->WasAttackPressed = true;
        ASSERT_TRUE(StepUntilTrackLeaves(Track(0)));
    }
    EndFight();
    h.StepSeconds(4);  // within 5 s of the start of the third swing
    hero->RegisterFightButton();
    h.Step();
    EXPECT_EQ(Swing(), 1);
    EndFight();

    // More than 5 s after the last swing started: 1 or 2 at random.
    std::set<int> openings;
    for (int i = 0; i < 30; ++i) {
        h.StepSeconds(5.1f);
        hero->RegisterFightButton();
        h.Step();
        openings.insert(Swing());
        EndFight();
    }
    EXPECT_EQ(openings, (std::set<int>{1, 2}));
}

// The swing's start sees the dash's first step: its speed tells the dash factor.
TEST(CombatCases, AHeldDirectionTurnsTheHeroDashesAndTurnsTheThirdSwingIntoTheFirst) {
    struct Case {
        const char* name;
        int opening;
        float held;  // at the end of the opening swing
        int next;
        float dash;  // factor; 0: none
    };
    const std::vector<Case> cases = {
        {"swing 1, right held", 1, 1, 2, 3},
        {"swing 2, left held", 2, -1, 1, 2},
        {"swing 2, nothing held", 2, 0, 3, 0},
        {"swing 1, nothing held", 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter w;
        w.MakeFighter();
        w.OpenFightWith(c.opening);
        ASSERT_EQ(w.Swing(), c.opening);
        w.h.StepSeconds(0.3f);
        ASSERT_NEAR(w.hero->Velocity.x, 0, 0.01f);
        std::optional<float> speedAtStart;
        w.Skeleton()->State()->Start.Add([&](engine::TrackEntry* e) {
            if (e->AnimationName().find("_hit_") != std::string::npos)
                speedAtStart = w.hero->Velocity.x;
        });
        if (c.held != 0) w.input->SetAxis("Horizontal", c.held);
        w.hero->WasAttackPressed = true;
        ASSERT_TRUE(w.StepUntilTrackLeaves(w.Track(0)));
        EXPECT_EQ(w.Swing(), c.next);
        ASSERT_TRUE(speedAtStart.has_value());
        // One step of Move(f) from standing: Lerp(0, FightMoveSpeed x f, 20 x dt).
        EXPECT_NEAR(*speedAtStart, c.held * 4 * c.dash * (20 * w.Dt()), 1e-3);
        EXPECT_FLOAT_EQ(w.hero->GetTransform()->LossyScale().x, c.held < 0 ? -1 : 1);
        EXPECT_EQ(w.hero->RunningSequenceCount(), c.dash != 0 ? 1 : 0);
    }
}

TEST_F(CombatTest, TheOpeningSwingDashesWithFactorTwoTowardsAHeldDirection) {
    MakeFighter();
    game::Utils::SetGlobalScale(hero->GetTransform(), {-1, 1, 1});
    HoldRight();
    hero->RegisterFightButton();
    const float x0 = Position().x;
    h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
    EXPECT_EQ(hero->RunningSequenceCount(), 1);
    // The fight does not turn the hero; the dash carries it the held way.
    EXPECT_FLOAT_EQ(hero->GetTransform()->LossyScale().x, -1);
    h.StepSeconds(0.3f);
    EXPECT_EQ(hero->RunningSequenceCount(), 0);
    EXPECT_GT(Position().x, x0 + 0.5f);
}

TEST_F(CombatTest, AStandingShotFiresStandsForItsTimeCannotBeHurtAndEndsInIdle) {
    MakeFighter();
    int shots = 0;
    int hazards = 0;
    hero->OnPlayerShootDelegate.Add([&] { ++shots; });
    hero->OnPlayerDiedFromObjectDelegate.Add([&] { ++hazards; });
    hero->ForEachLegConstraint([](game::CustomGroundConstraint& c) { c.NeedsAdditional = false; });
    Press("Shoot");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterShoot);
    const float entered = engine::Time::GameTime();
    EXPECT_EQ(Track(0), "21_shot_idle");
    hero->ForEachLegConstraint(
        [](game::CustomGroundConstraint& c) { EXPECT_TRUE(c.NeedsAdditional); });
    HoldRight();  // the hero does not move while the shot lasts

    hero->ApplyDamage(1, true);
    hero->RegisterShootButton();
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterShoot);
    EXPECT_EQ(hero->Lives, 2);
    EXPECT_EQ(hero->HitPoints, 1);
    EXPECT_EQ(hazards, 0);
    EXPECT_EQ(shots, 1);

    h.StepSeconds(0.2f);  // the shot event has fired the bullet
    const std::vector<game::PlayerShell*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_FLOAT_EQ(bullets[0]->Direction.x, 1);
    EXPECT_EQ(Count("Shot"), 1);
    EXPECT_NEAR(Position().x, 0, 1e-3);

    for (int i = 0; i < 30 && hero->CurrentStateID() == StateID::CharacterShoot; ++i) h.Step();
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    const float elapsed = engine::Time::GameTime() - entered;
    EXPECT_GE(elapsed, game::CharacterShootingState::ShotLength - 1e-4f);
    EXPECT_LT(elapsed, game::CharacterShootingState::ShotLength + Dt());
    EXPECT_NEAR(Position().x, 0, 1e-3);
}

TEST_F(CombatTest, AJumpEndsAStandingShot) {
    MakeFighter();
    Press("Shoot");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterShoot);
    h.Step(3);
    Press("Jump");
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterJump);
    hero->ForEachLegConstraint(
        [](game::CustomGroundConstraint& c) { EXPECT_FALSE(c.NeedsAdditional); });
}

TEST_F(CombatTest, TheEndOfARunningShotFreesTheArmAndTheNextShot) {
    MakeFighter();
    int shots = 0;
    hero->OnPlayerShootDelegate.Add([&] { ++shots; });
    HoldRight();
    h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterRun);
    hero->RegisterShootButton();
    ASSERT_EQ(Track(2), "22_shot_running_hand_only");
    h.StepSeconds(0.4f);  // the 0.3 s arm animation completed
    EXPECT_EQ(Track(2), "");
    EXPECT_EQ(hero->ShootArmBone->Mode(), engine::BoneFollowerMode::Follow);
    hero->RegisterShootButton();
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(Track(2), "22_shot_running_hand_only");
}

// Damage reaches the hero only in states whose row holds CharacterDmgd.
TEST(CombatCases, DamageIsAcceptedOrDroppedByTheCurrentState) {
    struct Case {
        const char* name;
        std::function<void(CombatWorld&)> enter;
        bool fromObject;
        bool blocked;  // the camera's MovementBlocked
        bool accepted;
        int hitPoints = 1;  // before the hit
    };
    auto run = [](CombatWorld& w) {
        w.HoldRight();
        w.h.Step();
    };
    auto fight = [](CombatWorld& w) { w.Press("Sword"); };
    auto shoot = [](CombatWorld& w) { w.Press("Shoot"); };
    auto hurt = [](CombatWorld& w) { w.hero->ApplyDamage(1, false); };
    const std::vector<Case> cases = {
        {"idle, by an enemy", [](CombatWorld&) {}, false, false, true},
        {"idle, by a hazard", [](CombatWorld&) {}, true, false, true},
        {"running", run, true, false, true},
        {"fighting", fight, false, false, true},
        {"camera blocked", [](CombatWorld&) {}, false, true, true},
        {"shooting", shoot, true, false, false},
        {"already damaged", hurt, true, false, false},
        {"two hit points", [](CombatWorld&) {}, false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.MakeFighter();
        game::CameraFollowSquare* camera = w.MakeCamera();
        camera->MovementBlocked = c.blocked;
        w.MakeHud();
        w.hero->HitPoints = c.hitPoints;
        c.enter(w);
        const StateID before = w.hero->CurrentStateID();
        const int lives = w.hero->Lives;
        const int hitPoints = w.hero->HitPoints;
        const int deathSounds = w.Count("Death");
        int died = 0, fromObject = 0;
        w.hero->OnPlayerDiedDelegate.Add([&] { ++died; });
        w.hero->OnPlayerDiedFromObjectDelegate.Add([&] { ++fromObject; });
        camera->startAmount = 0;
        camera->startDuration = 0;
        engine::MotionBlur* blur = camera->GetComponent<engine::MotionBlur>();
        blur->SetBlurAmount(0);
        w.Controller()->SetVelocity({3, 1, 0});

        w.hero->ApplyDamage(5, c.fromObject);

        if (!c.accepted) {
            EXPECT_EQ(w.hero->CurrentStateID(), before);
            EXPECT_EQ(w.hero->Lives, lives);
            EXPECT_EQ(w.hero->HitPoints, hitPoints);
            EXPECT_EQ(died + fromObject, 0);
            EXPECT_FLOAT_EQ(camera->startAmount, 0);
            EXPECT_FLOAT_EQ(blur->BlurAmount(), 0);
            EXPECT_EQ(w.Count("Death"), deathSounds);
            continue;
        }
        EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
        EXPECT_EQ(fromObject, c.fromObject ? 1 : 0);
        // The hero's shake: 0.003 s (over at once) with a blur of 0.3.
        EXPECT_FLOAT_EQ(camera->startDuration, c.blocked ? 0 : 0.003f);
        EXPECT_FLOAT_EQ(blur->BlurAmount(), c.blocked ? 0 : 0.3f);
        if (c.hitPoints > 1) {
            // A hit point left: no life lost, no death.
            EXPECT_EQ(w.hero->HitPoints, c.hitPoints - 1);
            EXPECT_EQ(w.hero->Lives, 2);
            EXPECT_EQ(died, 0);
            EXPECT_NE(w.Track(0), "23_death");
            continue;
        }
        // Every accepted hit costs a life; the hit points are refilled.
        EXPECT_EQ(w.hero->Lives, 1);
        EXPECT_EQ(w.hero->HitPoints, 1);
        EXPECT_EQ(died, 1);
        EXPECT_EQ(w.Track(0), "23_death");
        EXPECT_EQ(w.Count("Death"), 1);
        EXPECT_FLOAT_EQ(w.Controller()->Velocity().x, 0);
        EXPECT_TRUE(w.HeartShown(0));
        EXPECT_FALSE(w.HeartShown(1));
        // The hero then stands and falls: the damaged state moves with no input.
        const float x = w.Position().x;
        w.HoldLeft();
        w.h.Step(3);
        EXPECT_NEAR(w.Position().x, x, 0.3f);
        EXPECT_FLOAT_EQ(w.hero->NotGroundedTime, 0);
    }
}

TEST_F(CombatTest, AHitDuringASwingSwitchesTheSwordOffAndThePendingSwingIsNotPlayed) {
    MakeFighter();
    Press("Sword");
    while (!regular->Enabled()) h.Step();  // the swing's sword event
    Press("Sword");
    ASSERT_TRUE(hero->WasAttackPressed);
    hero->ApplyDamage(1, false);
    EXPECT_FALSE(sword->IsActive());
    EXPECT_FALSE(regular->Enabled());
    EXPECT_EQ(Track(0), "23_death");
    EXPECT_FLOAT_EQ(hero->RunSpeed, 8);  // the fight was left
    h.StepSeconds(1);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterDmgd);
    EXPECT_EQ(SwordSounds().size(), 1u);
}

// What the end of the death animation does, by the difficulty of the progress record.
TEST(CombatCases, TheDeathFlowFollowsTheDifficulty) {
    enum Outcome { Restored, Offered, LostScreen };
    struct Case {
        const char* name;
        std::optional<int> difficulty;  // none: no game manager
        int lives;                      // before the death
        int adWatches;
        Outcome outcome;
        int livesAfter;
        const char* line = nullptr;
    };
    const std::vector<Case> cases = {
        {"hard", 2, 2, 0, LostScreen, 1},
        {"normal, a life left", 1, 2, 0, Restored, 1},
        {"normal, the last life", 1, 1, 0, Offered, 0},
        {"normal, the last life, three videos watched", 1, 1, 3, LostScreen, 0},
        {"easy", 0, 1, 0, Restored, 2},
        {"unknown value", 7, 2, 0, Restored, 1,
         "FSMCharacterControl: unknown difficulty 7; the death follows difficulty 1"},
        {"negative value, the last life", -1, 1, 0, Offered, 0,
         "FSMCharacterControl: unknown difficulty -1; the death follows difficulty 1"},
        {"no game manager", std::nullopt, 2, 0, Restored, 1,
         "FSMCharacterControl: there is no game manager; the death follows difficulty 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        auto ads = std::make_shared<engine::FakeAdvertising>();
        ads->SetRewardedVideoLoaded(true);
        engine::Advertising::Install(ads);
        if (c.difficulty) {
            auto* manager = w.h.Create("GameManager")->AddComponent<game::InfoLoadManager>();
            w.h.Step();
            ASSERT_EQ(game::InfoLoadManager::Instance.Get(), manager);
            if (!manager->OurInfo) manager->OurInfo = std::make_shared<game::SavedGame>();
            manager->OurInfo->Difficulty = *c.difficulty;
        }
        // The continue is offered only through a started ad manager.
        w.h.Create("Ads")->AddComponent<game::AdvertisementManager>();
        w.MakeFighter();
        w.MakeCamera();
        game::UIController* hud = w.MakeHud();
        hud->AdWatches = c.adWatches;
        w.h.Create("SaveLoad")->AddComponent<game::SaveLoadMenu>();
        w.h.StepPhysics(2);  // the level's first snapshot
        w.hero->Lives = c.lives;
        w.hero->GetTransform()->SetPosition({3, 0.9f, 0});
        w.h.Step();
        engine::Time::SetTimeScale(0.5f);

        w.hero->ApplyDamage(1, false);
        ASSERT_EQ(w.Track(0), "23_death");
        w.h.StepSeconds(1);

        EXPECT_EQ(w.hero->Lives, c.livesAfter);
        // An interstitial is asked for after an easy death and once the death screen is up.
        EXPECT_EQ(ads->InterstitialRequests(),
                  c.difficulty == 0 || c.outcome == LostScreen ? 1 : 0);
        if (c.line != nullptr) {
            EXPECT_TRUE(w.h.Log().Contains(c.line));
        }
        switch (c.outcome) {
            case Restored:
                EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
                EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
                EXPECT_NEAR(w.Position().x, 0, 1e-3);
                // Hurt again, it dies again.
                w.hero->ApplyDamage(1, false);
                EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
                break;
            case Offered:
                EXPECT_TRUE(w.h.Log().Contains("reward video available"));
                EXPECT_EQ(hud->CurrentState(), game::InGameMenuStates::Playing);
                EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
                break;
            case LostScreen:
                EXPECT_EQ(hud->CurrentState(), game::InGameMenuStates::DeathScreen);
                EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
                break;
        }
        engine::Advertising::Install(nullptr);
    }
}

}  // namespace
