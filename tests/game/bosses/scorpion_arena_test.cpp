#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/slot.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/image.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/bosses/scorpion_boss_fight_zone.hpp"
#include "game/bosses/scorpion_boss_laser.hpp"
#include "game/bosses/scorpion_boss_states.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/music_object.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/falling_rock.hpp"
#include "tests/game/bosses/arena_fixture.hpp"

namespace game::boss_test {
namespace {

using B = ScorpionBoss;
using A = ScorpionBoss::ScorpionBossActions;

// What a level opened directly (no game manager) logs; the arena itself logs nothing.
const std::vector<std::string> kOpenedDirectly = {
    "UIController.SetterChapter: there is no game manager; that step is skipped"};

// The shipped arena "ScorpionBossArena", headless at 30 frames a second. The boss's sound
// requests and the starts of its actions (with their game time) are recorded.
class ScorpionArenaTest : public ::testing::Test {
  public:
    ScorpionArenaTest()
        : h({.assetsDirectory = PLATFORMER_ASSETS_DIR}), input(engine::ScriptedInput::Install()) {
        engine::AudioModule::Install({.openDevice = false});
        h.GetEngine().SetScreenSize(1920, 1080);
        EXPECT_TRUE(h.GetEngine().Scenes().LoadSceneNow("ScorpionBossArena"));
        h.Step();
        if (B* boss = Boss()) {
            boss->SoundEvent().AddListener(
                [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, boss);
        }
    }

    B* Boss() const {
        engine::GameObject* o = FindAny("ScorpionBoss");
        return o != nullptr ? o->GetComponent<B>() : nullptr;
    }
    ScorpionBossFightZone* Zone() const {
        engine::GameObject* o = FindAny("ScorpionBossFightZone");
        return o != nullptr ? o->GetComponent<ScorpionBossFightZone>() : nullptr;
    }
    FSMCharacterControl* Hero() const { return FSMCharacterControl::Instance.Get(); }
    UIController* Hud() const { return UIController::Instance.Get(); }
    static engine::GameObject* FindAny(const std::string& name) { return ArenaTest::FindAny(name); }
    float Fill() const {
        const UIController* hud = Hud();
        return hud != nullptr && hud->BossHpIndicatorImage ? hud->BossHpIndicatorImage->FillAmount()
                                                           : -1.0f;
    }
    std::string Track(int track) const {
        const engine::TrackEntry* e = Boss()->AnimationSystem->State()->GetCurrent(track);
        return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
    }
    StateID Stage() const { return Boss()->fsm.CurrentStateID(); }
    float Now() const { return engine::Time::GameTime(); }

    bool StepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / h.FrameDelta()) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            h.Step();
        }
        return done();
    }

    // Walks the hero right (scripted input) until the arena trigger fires.
    void WalkIntoArena() {
        input.SetAxis("Horizontal", 1);
        const bool fired = StepUntil([this] { return Zone() != nullptr && Zone()->Fired(); }, 8);
        input.ClearAxis("Horizontal");
        ASSERT_TRUE(fired);
    }
    // Then waits for the boss's intro to end; the hero stands at the respawn point, out of the
    // claws' reach, and the boss's action starts are recorded from here on.
    void StartFight() {
        WalkIntoArena();
        ASSERT_TRUE(StepUntil([this] { return Boss()->_activated; }, 4));
        Boss()->AnimationSystem->State()->Start.Add(
            [this](engine::TrackEntry* e) {
                if (e != nullptr && !e->IsEmptyAnimation() && e->TrackIndex() == B::ActionTrack)
                    starts.emplace_back(e->AnimationName(), Now());
            },
            Boss());
    }
    // Runs the fight, hitting the boss whenever it is vulnerable, until `done` holds. The hero
    // stays out of the beams' and the claws' reach and steps aside from every falling rock.
    bool FightUntil(const std::function<bool()>& done, float seconds, int damage = 1) {
        return StepUntil(
            [&] {
                if (done()) return true;
                Dodge();
                B* boss = Boss();
                if (boss->Vulnarable && boss->HitPoints() > 0)
                    boss->ApplyDamageWithDelay(damage, 0);
                return done();
            },
            seconds);
    }
    void Dodge() {
        engine::Transform* hero = Hero()->GetTransform();
        const engine::Vector3 at = hero->Position();
        for (engine::GameObject* rock : Rocks()) {
            if (std::fabs(rock->GetTransform()->Position().x - at.x) < 1.5f) {
                hero->SetPosition({at.x < -17 ? -14.0f : -20.0f, at.y, at.z});
                return;
            }
        }
    }
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& e : h.Log().Entries()) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        }
        return errors;
    }
    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    std::vector<engine::GameObject*> Rocks() const {
        std::vector<engine::GameObject*> rocks;
        for (const auto& o : engine::Engine::Current().Objects()) {
            if (o->IsAlive() && o->ActiveSelf() && o->GetComponent<FallingRock>() != nullptr)
                rocks.push_back(o.get());
        }
        return rocks;
    }

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, float>> starts;
};

TEST_F(ScorpionArenaTest, WalkingInStartsTheArenaAndTheIntroThenTheFight) {
    EXPECT_EQ(Errors(), kOpenedDirectly);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_FALSE(Boss()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(FindAny("Arena wall")->ActiveSelf());
    EXPECT_FALSE(FindAny("BossHpHolder")->ActiveSelf());
    auto* rig = FindAny("Camera rig")->GetComponent<engine::Animator>();
    EXPECT_FALSE(rig->Enabled());

    WalkIntoArena();
    const float entered = Now();
    // The ground shakes for a second at once, and again 0.2 s later.
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    EXPECT_FLOAT_EQ(camera->startDuration, 1);
    EXPECT_TRUE(FindAny("Arena wall")->ActiveSelf());
    EXPECT_EQ(engine::Camera::Main()->GetTransform()->Parent(), rig->GetTransform());
    EXPECT_TRUE(rig->Enabled());
    EXPECT_TRUE(rig->IsInState("BossFight"));
    h.Step();
    EXPECT_EQ(Zone()->GetComponent<engine::BoxCollider2D>(), nullptr);  // it fires once
    EXPECT_FALSE(Boss()->GetGameObject()->ActiveSelf());

    // 0.7 s later the boss appears and its intro plays; the fight waits for the intro's end.
    ASSERT_TRUE(
        StepUntil([&] { return Now() - entered >= ScorpionBossFightZone::SecondShakeDelay; }, 1));
    EXPECT_NEAR(camera->startDuration, 2 - ScorpionBossFightZone::SecondShakeDelay, 0.1f);
    ASSERT_TRUE(StepUntil([&] { return Boss()->GetGameObject()->ActiveSelf(); }, 1));
    EXPECT_NEAR(Now() - entered, ScorpionBossFightZone::BossDelay, 0.05f);
    EXPECT_EQ(Track(B::ActionTrack), B::IntroAnimation);
    h.Step();
    EXPECT_EQ(Count("In"), 1);
    EXPECT_FALSE(Boss()->_activated);
    EXPECT_EQ(Stage(), StateID::Idle);
    EXPECT_FALSE(FindAny("BossHpHolder")->ActiveSelf());
    // A second entry does nothing.
    Zone()->OnTriggerEnter2D(Hero()->GetComponent<engine::BoxCollider2D>());
    h.StepSeconds(ScorpionBossFightZone::BossDelay + 0.1f);
    EXPECT_EQ(Count("In"), 1);

    ASSERT_TRUE(StepUntil([&] { return Boss()->_activated; }, 3));
    EXPECT_TRUE(FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(Stage(), StateID::FightState1);
    EXPECT_EQ(Boss()->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Boss()->_maximumHP, 30);
    // The respawn point is the arena's, wherever the hero stands.
    EXPECT_FLOAT_EQ(Hero()->StartPosition.x, B::RespawnX);
    EXPECT_FLOAT_EQ(Hero()->StartPosition.y, B::RespawnY);
    EXPECT_GT(std::fabs(Hero()->GetTransform()->Position().x - B::RespawnX), 2);
    EXPECT_NE(SaveLoadMenu::Instance->AdditionalSaveGame.Get(), nullptr);
    h.StepSeconds(1);
    auto* music = AudioManager::Instance->GetComponent<MusicObject>();
    EXPECT_EQ(music->MusicSource->Clip(), music->BossFightClip);
    EXPECT_EQ(Errors(), kOpenedDirectly);
}

// Each stage cycles through its own list: an action comes DelayBetweenActions after the end
// of the one before; the vulnerable wait lasts VulnarableTime.
class ScorpionStageTest : public ScorpionArenaTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScorpionStageTest, EachStageRunsItsListWithItsTimings) {
    const int stage = GetParam();
    const std::vector<std::vector<A>> lists = {
        {A::ClawsAttack, A::RockAttack, A::LaserAttack, A::Vulnarable},
        {A::ClawsAttack, A::RockAttack, A::RockAttack, A::RockAttack, A::LaserAttack,
         A::Vulnarable},
        {A::ClawsAttack, A::RockAttack, A::RockAttack, A::RockAttack, A::LaserAttack, A::RockAttack,
         A::LaserAttack, A::Vulnarable}};
    const std::vector<A>& list = lists[static_cast<std::size_t>(stage - 1)];
    StartFight();
    float entered = Now();
    if (stage > 1) {
        // Straight into the stage: the first stage's running action is dropped.
        Boss()->StopSequence("Action");
        Boss()->SetTransition(Transition::FightState2);
        if (stage > 2) {
            Boss()->StopSequence("Action");
            Boss()->SetTransition(Transition::FightState3);
        }
        entered = Now();
    }
    auto* state = dynamic_cast<ScorpionBossFightState*>(Boss()->fsm.CurrentState());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Actions(), list);

    // One whole cycle and the first action of the next: (what, when) of each action's start.
    std::vector<std::pair<A, float>> seen;
    bool wasVulnerable = false;
    float vulnerableFor = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            const bool vulnerable = Boss()->Vulnarable;
            if (vulnerable && !wasVulnerable) seen.emplace_back(A::Vulnarable, Now());
            if (vulnerable) vulnerableFor += h.FrameDelta();
            wasVulnerable = vulnerable;
            for (const auto& [name, at] : starts) {
                const A act = name == B::ClawsAnimation  ? A::ClawsAttack
                              : name == B::LegsAnimation ? A::RockAttack
                                                         : A::LaserAttack;
                if (name != B::IdleAnimation && at > entered &&
                    std::none_of(seen.begin(), seen.end(),
                                 [&](const auto& s) { return s.second == at && s.first == act; }))
                    seen.emplace_back(act, at);
            }
            return seen.size() > list.size();
        },
        40));
    std::vector<A> order;
    for (const auto& s : seen) order.push_back(s.first);
    std::vector<A> expected = list;
    expected.push_back(A::ClawsAttack);
    EXPECT_EQ(order, expected);

    // The placeholder animations' lengths: claws 1.2 s, legs 1.5 s, beams 3 s.
    auto length = [](A act) {
        switch (act) {
            case A::ClawsAttack:
                return 1.2f;
            case A::RockAttack:
                return 1.5f;
            case A::LaserAttack:
                return 3.0f;
            case A::Vulnarable:
                return 4.0f;
        }
        return 0.0f;
    };
    const float delay = Boss()->DelayBetweenActions;
    EXPECT_NEAR(seen[0].second - entered, delay, 0.07f);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].second - seen[i - 1].second, length(seen[i - 1].first) + delay, 0.07f)
            << i;
    }
    EXPECT_NEAR(vulnerableFor, Boss()->VulnarableTime, 0.07f);
}

INSTANTIATE_TEST_SUITE_P(Stages, ScorpionStageTest, ::testing::Values(1, 2, 3));

// Only the vulnerable wait lets hits count, and then with the 0.4 s cooldown; a hit that does
// not count changes nothing at all.
TEST_F(ScorpionArenaTest, HitsCountOnlyInTheVulnerableWaitAndOutsideTheCooldown) {
    StartFight();
    const int hp = Boss()->HitPoints();
    const float stamp = Boss()->_lastDamageTime;
    Boss()->ApplyDamageWithDelay(5, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp);
    EXPECT_EQ(Boss()->_lastDamageTime, stamp);
    EXPECT_EQ(Count("Hurt_"), 0);
    EXPECT_EQ(Track(B::HitTrack), "");
    EXPECT_FLOAT_EQ(Fill(), 1);

    std::vector<std::pair<std::string, bool>> loops;
    Boss()->SoundLoopEvent().AddListener(
        [&](const std::string& clip, bool on) { loops.emplace_back(clip, on); }, Boss());
    ASSERT_TRUE(StepUntil([&] { return Boss()->Vulnarable; }, 12));
    const float opened = Now();
    EXPECT_EQ(Boss()->Damage(), 0);
    EXPECT_EQ(Track(B::ActionTrack), B::IdleAnimation);
    EXPECT_EQ(loops, (std::vector<std::pair<std::string, bool>>{{"Ready", true}}));
    // The blink: "_Color" (1, g, g, 1), g = |cos(2.6 t)|.
    const std::shared_ptr<engine::Material> look = Boss()->BossMaterials[0];
    h.StepSeconds(0.3f);
    const float g = std::fabs(std::cos(BossKit::PulseSpeed * (Now() - opened)));
    EXPECT_NEAR(look->GetColor("_Color").g, g, 0.1f);
    EXPECT_FLOAT_EQ(look->GetColor("_Color").r, 1);
    // The hero walks up to the boss and strikes with the sword (scripted input).
    input.SetAxis("Horizontal", 1);
    input.HoldButton("Jump");  // over the stone
    h.Step(3);
    input.ReleaseButton("Jump");
    ASSERT_TRUE(StepUntil([&] { return Hero()->GetTransform()->Position().x > -8.5f; }, 3));
    input.ClearAxis("Horizontal");
    input.HoldButton("Sword");
    const bool hurt = StepUntil([&] { return Boss()->HitPoints() < hp; }, 1);
    input.ReleaseButton("Sword");
    ASSERT_TRUE(hurt);
    EXPECT_EQ(Boss()->HitPoints(), hp - 1);
    EXPECT_EQ(Count("Hurt_"), 1);
    EXPECT_EQ(Track(B::HitTrack), B::HitAnimation);
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(hp - 1) / static_cast<float>(hp));
    // The white flash fades within 0.33 s.
    const engine::Slot& slot = Boss()->AnimationSystem->GetSkeleton()->Slots()[0];
    EXPECT_GT(slot.GetDarkColor().r, 0.5f);

    // The cooldown: 0.3 s later nothing, 0.45 s after the hit it counts again.
    const float counted = Boss()->_lastDamageTime;
    h.StepSeconds(0.3f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp - 1);
    EXPECT_EQ(Boss()->_lastDamageTime, counted);
    EXPECT_EQ(Count("Hurt_"), 1);
    ASSERT_TRUE(StepUntil([&] { return Now() - counted >= B::DamageCooldown; }, 1));
    EXPECT_FLOAT_EQ(slot.GetDarkColor().r, 0);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp - 2);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp - 2);
    // After the wait the boss is out of reach again, and its look is back to white.
    ASSERT_TRUE(StepUntil([&] { return !Boss()->Vulnarable; }, 5));
    EXPECT_NEAR(Now() - opened, Boss()->VulnarableTime, 0.07f);
    EXPECT_EQ(loops.back(), (std::pair<std::string, bool>{"Ready", false}));
    h.Step();
    EXPECT_EQ(look->GetColor("_Color"), engine::Color(1, 1, 1, 1));
    const int after = Boss()->HitPoints();
    h.StepSeconds(0.5f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), after);
}

// The claws hurt only while their strike plays; the rocks fall from height 14 straight above
// the hero, at z -1.
TEST_F(ScorpionArenaTest, TheClawsHurtOnlyWhileTheyStrikeAndTheRocksFallOnTheHero) {
    StartFight();
    bool clawsSeen = false;
    std::vector<engine::GameObject*> known = Rocks();
    engine::Vector3 rockAt;
    float heroX = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            const bool claws = Track(B::ActionTrack) == B::ClawsAnimation;
            clawsSeen |= claws;
            EXPECT_EQ(Boss()->Damage(), claws ? 1 : 0) << Track(B::ActionTrack);
            for (engine::GameObject* rock : Rocks()) {
                if (std::find(known.begin(), known.end(), rock) != known.end()) continue;
                known.push_back(rock);
                if (rockAt.y == 0) {
                    rockAt = rock->GetTransform()->Position();
                    heroX = Hero()->GetTransform()->Position().x;
                }
            }
            return rockAt.y != 0 && Track(B::ActionTrack) == B::LaserAnimation;
        },
        10));
    EXPECT_TRUE(clawsSeen);
    EXPECT_EQ(Count("Claws"), 1);
    EXPECT_EQ(Count("Jump"), 1);
    EXPECT_EQ(Count("Laser"), 1);
    EXPECT_NEAR(rockAt.x, heroX, 0.01f);
    EXPECT_NEAR(rockAt.y, Boss()->FallingRockInitialHeight, 0.1f);
    EXPECT_FLOAT_EQ(rockAt.z, B::RockZ);
    EXPECT_EQ(known.size(), 2u);  // two rocks per rock attack (the placeholder's events)
}

// The beams shorten at the stone and the floor; save points and interactable objects do not
// stop them; with nothing in reach a beam shows its full length and no spark.
TEST_F(ScorpionArenaTest, TheBeamsStopAtWhatBlocksThem) {
    StartFight();
    engine::GameObject* holder = FindAny("Lasers");
    engine::GameObject* charge = FindAny("Laser charge");
    ASSERT_TRUE(StepUntil([&] { return charge->ActiveSelf(); }, 12));
    EXPECT_FALSE(holder->ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return holder->ActiveSelf(); }, 1));
    EXPECT_FALSE(charge->ActiveSelf());
    h.Step();
    auto* low = FindAny("Low beam")->GetComponent<ScorpionLaser>();
    auto* tail = FindAny("Tail beam")->GetComponent<ScorpionLaser>();
    auto* box = low->GetComponent<engine::BoxCollider2D>();
    // The low beam starts at x -6, y -1.5 and meets the stone's face at x -11.
    ASSERT_NE(low->Spark(), nullptr);
    EXPECT_NEAR(low->Spark()->Position().x, -11, 0.02f);
    EXPECT_NEAR(low->Spark()->Position().y, -1.5f, 0.02f);
    EXPECT_FLOAT_EQ(low->Spark()->Position().z, ScorpionLaser::SparkZ);
    EXPECT_NEAR(box->Size().x, 5, 0.02f);
    EXPECT_NEAR(box->Offset().x, 2.5f, 0.01f);
    EXPECT_FLOAT_EQ(box->Size().y, 1);
    EXPECT_NEAR(low->LengthTransform->LocalScale().y, 5 * 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(low->LengthTransform->LocalScale().x, 5);
    engine::Transform* glow = low->_xEffectTransforms[0].Get();
    EXPECT_NEAR(glow->LocalScale().x, 5 * 5.0f / 30.0f, 0.01f);
    // The tail beam comes down on the floor.
    ASSERT_NE(tail->Spark(), nullptr);
    EXPECT_NEAR(tail->Spark()->Position().y, -2.25f, 0.02f);

    // A save point in the way does not stop it; a block beyond it does.
    auto block = [&](const char* tag, float x) {
        engine::GameObject* o = h.Create(tag);
        o->SetTag(tag);
        o->SetLayer("Map");
        o->GetTransform()->SetPosition({x, -1.5f, 0});
        o->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 1});
        return o;
    };
    engine::GameObject* save = block("SaveObject", -7);
    engine::GameObject* interactable = block("Interactable Objects", -7.5f);
    engine::GameObject* stop = block("Untagged", -9);
    h.Step(2);
    EXPECT_NEAR(low->Spark()->Position().x, -8.75f, 0.02f);
    EXPECT_NEAR(box->Size().x, 2.75f, 0.02f);
    engine::Destroy(stop);
    h.Step(2);
    EXPECT_NEAR(low->Spark()->Position().x, -11, 0.02f);
    engine::Destroy(save);
    engine::Destroy(interactable);

    // Turned up into the open sky: full length, no spark.
    const engine::Handle<engine::Transform> spark = low->Spark();
    low->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    h.Step();
    EXPECT_EQ(spark.Get(), nullptr);
    EXPECT_EQ(low->Spark(), nullptr);
    EXPECT_FLOAT_EQ(box->Size().x, 30);
    EXPECT_FLOAT_EQ(box->Offset().x, 15);
    EXPECT_FLOAT_EQ(low->LengthTransform->LocalScale().y, 30 * 0.25f);
    EXPECT_FLOAT_EQ(glow->LocalScale().x, ScorpionLaser::EffectFullScale);
    EXPECT_FLOAT_EQ(glow->LocalScale().y, 2);

    // "laser_inactive": the beams go 0.25 s later, and their sparks with them.
    const engine::Handle<engine::Transform> tailSpark = tail->Spark();
    ASSERT_TRUE(StepUntil([&] { return !holder->ActiveSelf(); }, 3));
    EXPECT_EQ(tailSpark.Get(), nullptr);
}

// The marks: the first counted hit below two thirds switches to the second stage, below one
// third to the third, each with the HUD's snapshot. A switch inside the vulnerable wait leaves
// the boss hittable to the wait's end, and the new stage's claws come a second after it.
TEST_F(ScorpionArenaTest, TheStagesChangeAtTheMarksWithTheirSnapshots) {
    StartFight();
    const game::SaveGame* fightSnapshot = SaveLoadMenu::Instance->MainSaveGame().Get();
    ASSERT_TRUE(FightUntil([&] { return Stage() == StateID::FightState2; }, 40));
    const float switched = Now();
    EXPECT_EQ(Boss()->HitPoints(), 19);  // 19 / 30 is the first ratio below 0.666
    EXPECT_TRUE(Boss()->_firstCheckpointReached);
    EXPECT_FALSE(Boss()->_secondCheckpointReached);
    EXPECT_TRUE(FindAny("FirstMark")->ActiveSelf());
    EXPECT_NE(SaveLoadMenu::Instance->MainSaveGame().Get(), fightSnapshot);
    EXPECT_TRUE(Boss()->Vulnarable);
    // No more hits in this wait: it runs to its end all the same.
    starts.clear();
    ASSERT_TRUE(StepUntil([&] { return !starts.empty() && starts.back().first != "idle"; }, 2));
    EXPECT_EQ(starts.back().first, B::ClawsAnimation);
    EXPECT_NEAR(starts.back().second - switched, Boss()->DelayBetweenActions, 0.07f);
    EXPECT_TRUE(Boss()->Vulnarable);

    const game::SaveGame* firstMark = SaveLoadMenu::Instance->MainSaveGame().Get();
    ASSERT_TRUE(FightUntil([&] { return Stage() == StateID::FightState3; }, 80));
    EXPECT_EQ(Boss()->HitPoints(), 9);
    EXPECT_TRUE(Boss()->_secondCheckpointReached);
    EXPECT_TRUE(FindAny("SecondMark")->ActiveSelf());
    EXPECT_NE(SaveLoadMenu::Instance->MainSaveGame().Get(), firstMark);
}

// One heavy hit from above two thirds to below one third enters both stages; each entry starts
// its first action.
TEST_F(ScorpionArenaTest, OneHeavyHitEntersTheSecondAndThenTheThirdStage) {
    StartFight();
    ASSERT_TRUE(StepUntil([&] { return Boss()->Vulnarable; }, 12));
    starts.clear();
    Boss()->ApplyDamageWithDelay(21, 0);
    EXPECT_EQ(Stage(), StateID::FightState3);
    EXPECT_TRUE(Boss()->_firstCheckpointReached);
    EXPECT_TRUE(Boss()->_secondCheckpointReached);
    const int idles = static_cast<int>(std::count_if(
        starts.begin(), starts.end(), [](const auto& s) { return s.first == B::IdleAnimation; }));
    EXPECT_EQ(idles, 2);
    h.StepSeconds(Boss()->DelayBetweenActions + 0.05f);
    EXPECT_EQ(Track(B::ActionTrack), B::ClawsAnimation);
}

// A death in the first stage: the fight's snapshot puts the hero at the arena's point and the
// boss at full health. A death in the second stage restores the mark's hit points and keeps the
// stage.
TEST_F(ScorpionArenaTest, ADeathRestoresTheStageAndTheHeroComesBackAtTheArenaPoint) {
    StartFight();
    // Into the claws' reach until the hero is hurt; then the restore puts it back.
    auto killHero = [&] {
        bool hurt = false;
        return StepUntil(
            [&] {
                const engine::Vector3 at = Hero()->GetTransform()->Position();
                if (!hurt && at.x < -9) Hero()->GetTransform()->SetPosition({-7, at.y, at.z});
                hurt |= Hero()->CurrentStateID() == StateID::CharacterDmgd;
                return hurt && std::fabs(at.x - B::RespawnX) < 0.01f;
            },
            40);
    };
    const int full = Boss()->HitPoints();
    ASSERT_TRUE(StepUntil([&] { return Boss()->Vulnarable; }, 12));
    Boss()->ApplyDamageWithDelay(3, 0);
    ASSERT_TRUE(killHero());
    EXPECT_NEAR(Hero()->GetTransform()->Position().y, B::RespawnY, 0.05f);
    EXPECT_EQ(Boss()->HitPoints(), full);
    EXPECT_EQ(Stage(), StateID::FightState1);

    ASSERT_TRUE(FightUntil([&] { return Stage() == StateID::FightState2; }, 40));
    const int atMark = Boss()->HitPoints();
    ASSERT_TRUE(FightUntil([&] { return Boss()->HitPoints() == atMark - 2; }, 40));
    ASSERT_TRUE(StepUntil([&] { return !Boss()->Vulnarable; }, 5));
    ASSERT_TRUE(killHero());
    EXPECT_EQ(Boss()->HitPoints(), atMark);
    EXPECT_EQ(Stage(), StateID::FightState2);
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(atMark) / static_cast<float>(full));
    EXPECT_NEAR(Hero()->GetTransform()->Position().x, B::RespawnX, 0.01f);
}

// The killing hit raises OnBossDied once; no action plays over "death3", whose end shows the
// win screen with three stars.
TEST_F(ScorpionArenaTest, TheDeathRaisesOnBossDiedOnceAndWinsWithThreeStars) {
    int died = 0;
    StartFight();
    Boss()->OnBossDiedDelegate.Add([&] { ++died; });
    ASSERT_TRUE(FightUntil([&] { return Boss()->HitPoints() <= 0; }, 120));
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(Boss()->Vulnarable);
    EXPECT_EQ(Track(B::ActionTrack), B::DeathAnimation);
    EXPECT_EQ(Count("Death"), 1);
    Boss()->ApplyDamageWithDelay(1, 0);
    starts.clear();
    ASSERT_TRUE(StepUntil([&] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 5));
    for (const auto& s : starts) EXPECT_EQ(s.first, B::DeathAnimation);  // nothing else plays
    EXPECT_EQ(died, 1);
    EXPECT_EQ(ShownWinStars(), 3);
}

}  // namespace
}  // namespace game::boss_test

namespace game::boss_test {
namespace {

// An arena without its camera animator, the HUD's bar or the rock: each is logged once, and
// the fight runs.
TEST_F(ScorpionArenaTest, AnArenaWithMissingPartsLogsEachOnceAndStillFights) {
    Zone()->Animator = {};
    Hud()->BossHpIndicatorImage = {};
    Boss()->RockTemplate = {};
    const std::size_t before = Errors().size();
    StartFight();
    ASSERT_TRUE(FightUntil([&] { return Stage() == StateID::FightState2; }, 40));
    std::vector<std::string> errors = Errors();
    errors.erase(errors.begin(), errors.begin() + static_cast<long>(before));
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "ScorpionBossFightZone: ScorpionBossFightZone: no animator or no main camera; "
                  "the camera stays as it is",
                  "UIController.SetBossHpView: the scene gives no BossHpIndicatorImage; that "
                  "step is skipped",
                  "ScorpionBoss: ScorpionBoss: no hero or no RockTemplate; no rock falls"}));
    EXPECT_TRUE(Rocks().empty());
}

// A beam of no length with nothing to draw: logged, and it stays finite.
TEST(ScorpionLaserTest, ABeamOfNoLengthStaysFinite) {
    engine::testing::Harness h;
    engine::GameObject* o = h.Create("Beam");
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    auto* glow = h.Create("Glow")->GetTransform();
    auto* beam = o->AddComponent<ScorpionLaser>();
    beam->_xEffectTransforms = {engine::Handle<engine::Transform>(glow)};
    engine::GameObject* wall = h.Create("Wall");
    wall->GetTransform()->SetPosition({0, 0, 0});
    wall->AddComponent<engine::BoxCollider2D>();
    h.Step(2);
    EXPECT_TRUE(h.Log().Contains("ScorpionLaser: Beam has no LengthTransform; it is not drawn"));
    EXPECT_FLOAT_EQ(box->Size().x, 0);
    EXPECT_TRUE(std::isfinite(glow->LocalScale().x));
}

}  // namespace
}  // namespace game::boss_test
