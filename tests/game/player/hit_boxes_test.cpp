/*
 * Checks what happens when the hero's sword, body, bullet and the separate foot and splash boxes
 * touch enemies, hazards and objects. The table tests build a new CombatWorld for each row, so
 * that timers, lives and contacts of one row cannot affect the next; the HitBoxTest cases get
 * their world from the fixture. A typical test makes the fighter, places a part or trigger where a
 * collider will meet it, steps physics, and then compares recorded hits, pushes, state and lives.
 * Steps are explicit because contacts, events and running sequences advance only with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/particle_system.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/damage_foot_controller.hpp"
#include "game/player/splash_damage_control.hpp"
#include "game/world/coin_box.hpp"
#include "tests/game/player/combat_fixture.hpp"

namespace {

using combat_test::CombatWorld;
using combat_test::TestEnemy;
using engine::Vector2;
using engine::Vector3;
using game::NPCtype;
using game::StateID;
using game::Transition;

// Inheriting from CombatWorld lets a test use hero, sword, regular and the helpers by their bare
// names, with a new world for each test.
class HitBoxTest : public ::testing::Test, public CombatWorld {};

// Where the regular sword collider sits while the hero faces `facing`.
Vector2 SwordSpot(float facing) {
    return {0.8f * facing, 0.9f};
}

// The sword picks its collider from the hero's state at the moment it is switched on, while
// switching off must clear both colliders whatever the state was.
TEST(HitBoxCases, TheSwordSwitchesOnTheColliderOfTheHerosStateAndOffBoth) {
    struct Case {
        Transition state;  // from idle; NullTransition stays idle
        bool regular;
        bool jump;
    };
    // Fighting, running, ice and spit use the regular collider and jumping uses the other one.
    // Idle and damaged enable neither, although the sword still counts as active there.
    const std::vector<Case> cases = {
        {Transition::NullTransition, false, false}, {Transition::CharacterFight, true, false},
        {Transition::CharacterRun, true, false},    {Transition::CharacterIce, true, false},
        {Transition::CharacterSpit, true, false},   {Transition::CharacterJump, false, true},
        {Transition::CharacterDmgd, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::ToString(c.state));
        CombatWorld w;
        w.MakeFighter();
        if (c.state != Transition::NullTransition) w.hero->SetTransition(c.state);
        std::vector<std::string> changes;
        // The listener is added after the state change, so the list holds just the two switches
        // made below.
        w.sword->PropertyChanged.Add([&](const std::string& p) { changes.push_back(p); });
        w.sword->SetIsActive(true);
        EXPECT_TRUE(w.sword->IsActive());
        EXPECT_EQ(w.regular->Enabled(), c.regular);
        EXPECT_EQ(w.jumpHit->Enabled(), c.jump);
        w.sword->SetIsActive(false);
        EXPECT_FALSE(w.regular->Enabled());
        EXPECT_FALSE(w.jumpHit->Enabled());
        // One notification is expected for switching on and one for switching off, even in the
        // rows where no collider changes.
        EXPECT_EQ(changes, (std::vector<std::string>{"IsActive", "IsActive"}));
    }
}

TEST_F(HitBoxTest, ASwingSwitchesTheSwordByItsEventsAndAnInterruptionSwitchesItOff) {
    MakeFighter();
    // Press runs a single frame, enough to enter the fight state but not to reach the event, so
    // the collider must still be off.
    Press("Sword");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
    EXPECT_FALSE(regular->Enabled());
    h.StepSeconds(0.15f);  // past the "sword_on" event
    EXPECT_TRUE(sword->IsActive());
    EXPECT_TRUE(regular->Enabled());
    h.StepSeconds(0.25f);  // past "sword_off"
    EXPECT_FALSE(sword->IsActive());
    EXPECT_FALSE(regular->Enabled());

    // A swing cut short switches it off.
    hero->WasAttackPressed = true;
    // The name is taken before stepping so that the wait ends when the queued attack replaces this
    // swing, giving a second swing to interrupt.
    const std::string swing = Track(0);
    ASSERT_TRUE(StepUntilTrackLeaves(swing));
    h.StepSeconds(0.15f);
    ASSERT_TRUE(sword->IsActive());
    // Replacing the animation means "sword_off" is never reached. The checks follow without a
    // step, so the sword has to react to the interruption itself and not to a later frame.
    Skeleton()->State()->SetAnimation(0, "01_idle", true);
    EXPECT_FALSE(sword->IsActive());
    EXPECT_FALSE(regular->Enabled());
}

// The contact is made by enabling the regular collider directly, which leaves animation out of it.
// The two timed rows place the minimum interval between 0.1 s, which blocks a hit, and 0.3 s,
// which allows one.
TEST(HitBoxCases, TheSwordHitsAnEnemyPartAtMostOncePerIntervalAndPushesItAway) {
    struct Case {
        const char* name;
        bool linked;
        bool isStatic;
        int hp;
        float lastHitAgo;  // seconds before the contact; < 0: never
        float facing;
        bool hit;
        bool pushed;
    };
    const std::vector<Case> cases = {
        {"living enemy", true, false, 3, -1, 1, true, true},
        {"facing left", true, false, 3, -1, -1, true, true},
        {"static part", true, true, 3, -1, 1, true, false},
        {"dead enemy: its hit points are not looked at", true, false, 0, -1, 1, true, true},
        {"hit 0.1 s ago", true, false, 3, 0.1f, 1, false, false},
        {"hit 0.3 s ago", true, false, 3, 0.3f, 1, true, true},
        {"part without its enemy", false, false, 3, -1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.MakeFighter();
        // The hero's facing is the sign of its x scale; the sword spot and the expected push are
        // mirrored with the same value.
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {c.facing, 1, 1});
        TestEnemy* enemy = w.Enemy();
        enemy->Hp = c.hp;
        const float now = engine::Time::GameTime();
        // Zero stands for an enemy that was never hit. Otherwise the stamp is set back from the
        // current time, so 0.3 means the last hit was 0.3 s before now.
        enemy->LastDamage = c.lastHitAgo < 0 ? 0 : now - c.lastHitAgo;
        const float lastDamage = enemy->LastDamage;
        // An unlinked part gets no enemy at all, so the enemy made above must stay untouched in
        // that row.
        w.Part(c.linked ? enemy : nullptr, SwordSpot(c.facing), {0.6f, 0.6f}, c.isStatic);
        w.h.Step();  // the part starts
        w.regular->SetEnabled(true);
        w.h.StepPhysics(1);

        EXPECT_EQ(w.sword->WasHitted, c.hit);
        if (c.hit) {
            ASSERT_EQ(enemy->Hits.size(), 1u);
            EXPECT_EQ(enemy->Hits[0], (std::pair<int, float>{1, 0}));
            // A hit must renew the time stamp, which is what holds back the next one; the other
            // branch checks that a refused contact leaves the stamp alone.
            EXPECT_GT(enemy->LastDamage, lastDamage);
        } else {
            EXPECT_TRUE(enemy->Hits.empty());
            EXPECT_FLOAT_EQ(enemy->LastDamage, lastDamage);
        }
        // Half a second is longer than the blocking interval and the 0.3 s push, so a repeated hit
        // would show up and the push is over when it is measured.
        w.h.StepSeconds(0.5f);
        EXPECT_EQ(enemy->Hits.size(), c.hit ? 1u : 0u);  // the contact stays: no second hit
        if (!c.pushed) {
            EXPECT_TRUE(enemy->Pushes.empty());
            continue;
        }
        // 0.3 s of steps of (facing, -0.1) x step x 6: about 1.8 away and 0.18 down.
        const Vector3 push = enemy->TotalPush();
        // Multiplying by the facing makes both directions positive: a push of -1.8 to the left
        // becomes 1.8. The push ends on the first frame at or past 0.3 s, so it can exceed 1.8 by
        // less than one frame's travel, 6 x Dt.
        EXPECT_GE(push.x * c.facing, 1.8f - 1e-3f);
        EXPECT_LT(push.x * c.facing, 1.8f + 6 * w.Dt());
        // The drop is a tenth of the horizontal distance for either facing: 1.8 away gives -0.18.
        EXPECT_NEAR(push.y, -0.1f * push.x * c.facing, 1e-4f);
        EXPECT_EQ(push.z, 0);
        EXPECT_EQ(w.sword->RunningSequenceCount(), 0);
    }
}

TEST_F(HitBoxTest, AKnockBackEndsWhenItsEnemyIsGone) {
    MakeFighter();
    TestEnemy* enemy = Enemy();
    Part(enemy, SwordSpot(1));
    h.Step();
    regular->SetEnabled(true);
    h.StepPhysics(1);
    // Confirms that the push is really running; without this the final zero could also mean it had
    // never started.
    ASSERT_EQ(sword->RunningSequenceCount(), 1);
    // The enemy goes away in the middle of the push. One frame later the sequence must have ended
    // by itself and not go on with a missing target.
    engine::Destroy(enemy->GetGameObject());
    h.Step();
    EXPECT_EQ(sword->RunningSequenceCount(), 0);
}

// Two triggers share the tag, but one has the CoinBox component and the other lacks it. One sword
// contact with both shows that the first opens, the second is reported in the log, and neither
// counts as a hit.
TEST_F(HitBoxTest, TheSwordOpensACoinBox) {
    MakeFighter();
    engine::GameObject* boxObject = Trigger("Box", "CoinBox", SwordSpot(1));
    auto* box = boxObject->AddComponent<game::CoinBox>();
    // Placed 0.3 higher so that it is a separate box still within the sword's reach.
    Trigger("Crate", "CoinBox", SwordSpot(1) + Vector2(0, 0.3f));
    h.Step();
    regular->SetEnabled(true);
    h.StepPhysics(1);
    // A placed box switches its own collider off once it is open.
    EXPECT_FALSE(boxObject->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_TRUE(box->Initialized());
    EXPECT_TRUE(
        h.Log().Contains("SwordController: Crate is tagged \"CoinBox\" but has no "
                         "CoinBox; it does not open"));
    EXPECT_FALSE(sword->WasHitted);
}

// What reaches the hero through its body trigger, standing in idle.
TEST(HitBoxCases, TheBodyTriggerPassesHarmByItsSourceToTheHero) {
    struct Case {
        const char* name;
        std::function<void(CombatWorld&, Vector2)> place;
        bool hurt;
        bool fromObject;
    };
    // The returned function captures by value because it runs much later, in the loop, when the
    // arguments of this helper are gone.
    auto part = [](int hp, int damage, bool isStatic = false) {
        return [=](CombatWorld& w, Vector2 at) {
            TestEnemy* enemy = w.Enemy();
            enemy->Hp = hp;
            enemy->Dmg = damage;
            w.Part(enemy, at, {0.6f, 0.6f}, isStatic);
        };
    };
    enum Owner { None, Living, Dead, Destroyed };
    // The projectile itself is the same in all four cases; the state of its owner decides whether
    // it can hurt.
    auto projectile = [](Owner owner) {
        return [=](CombatWorld& w, Vector2 at) {
            engine::GameObject* go = w.Trigger("Spit", "DamageObject", at);
            auto* holder = go->AddComponent<game::NPCShellHolder>();
            // Leaves the holder without an owner, which must make the projectile harmless.
            if (owner == None) return;
            TestEnemy* enemy = w.Enemy("Shooter");
            enemy->Hp = owner == Dead ? 0 : 2;
            holder->AttachedToNpc = enemy;
            // The link is set before the enemy is destroyed, so the holder refers to something
            // that no longer exists. That must count as harmless, as a dead owner does.
            if (owner == Destroyed) engine::Destroy(enemy->GetGameObject());
        };
    };
    const std::vector<Case> cases = {
        {"enemy part", part(1, 1), true, false},
        {"harmless part", part(1, 0), false, false},
        {"dead enemy's part", part(0, 1), false, false},
        {"static part", part(1, 1, true), false, false},
        {"part without its enemy", [](CombatWorld& w, Vector2 at) { w.Part(nullptr, at); }, false,
         false},
        {"hazard", [](CombatWorld& w, Vector2 at) { w.Trigger("Spikes", "DamageObject", at); },
         true, true},
        {"solid hazard",
         [](CombatWorld& w, Vector2 at) {
             // Same tag and place as the spikes, but solid: hazards harm the hero only through
             // trigger colliders.
             w.Trigger("Rock", "DamageObject", at)
                 ->GetComponent<engine::BoxCollider2D>()
                 ->SetIsTrigger(false);
         },
         false, false},
        {"living enemy's projectile", projectile(Living), true, false},
        {"dead enemy's projectile", projectile(Dead), false, false},
        {"projectile without its enemy", projectile(None), false, false},
        {"destroyed enemy's projectile", projectile(Destroyed), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.MakeFighter();
        int fromObject = 0;
        // The delegate is expected for the tagged hazard and not for enemy parts or projectiles,
        // even though all of them cost a life.
        w.hero->OnPlayerDiedFromObjectDelegate.Add([&] { ++fromObject; });
        c.place(w, {0, 1.4f});  // above the hero's centre: no stomp
        w.h.StepPhysics(2);
        EXPECT_EQ(w.hero->CurrentStateID(),
                  c.hurt ? StateID::CharacterDmgd : StateID::CharacterIdle);
        // The fighter starts with 2 lives, so one harmful contact leaves 1. Two physics steps run,
        // so this also shows that a lasting contact does not take a second life at once.
        EXPECT_EQ(w.hero->Lives, c.hurt ? 1 : 2);
        EXPECT_EQ(fromObject, c.fromObject ? 1 : 0);
    }
}

// Three outcomes are kept apart: the hero jumps off, the enemy gets squashed, and the hero is
// hurt. An enemy that does not bounce still gives the jump, a fighting hero cannot jump and loses
// a life instead, and a dead enemy causes nothing.
TEST(HitBoxCases, LandingOnAnEnemyFromAboveJumpsOffItOrCostsALife) {
    struct Case {
        const char* name;
        Transition state;  // from idle
        int hp;
        bool bounce;
        bool squashing;  // a squash already runs
        bool jumps;
        bool hurt;
        bool squash;
    };
    const std::vector<Case> cases = {
        {"idle, bouncy enemy", Transition::NullTransition, 1, true, false, true, false, true},
        {"running", Transition::CharacterRun, 1, true, false, true, false, true},
        {"enemy that does not bounce", Transition::NullTransition, 1, false, false, true, false,
         false},
        {"a squash runs", Transition::NullTransition, 1, true, true, true, false, false},
        {"fighting: no jump there", Transition::CharacterFight, 1, true, false, false, true, false},
        {"dead enemy", Transition::NullTransition, 0, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.MakeFighter();
        TestEnemy* enemy = w.Enemy();
        enemy->Hp = c.hp;
        enemy->Bounce = c.bounce;
        // Width and height differ, and neither is 1, so a squash that restored a default scale
        // would fail the checks at the end.
        enemy->GetTransform()->SetLocalScale({2, 1.5f, 1});
        // Presetting the flag imitates a squash already under way without running one.
        w.hero->BouncingSomeone = c.squashing;
        if (c.state != Transition::NullTransition) w.hero->SetTransition(c.state);
        // Set by hand to a known value so that the check after the landing can see the jump bring
        // it down.
        w.hero->NotGroundedTime = 0.05f;
        w.Part(enemy, {0, 0.3f});  // below the hero's centre
        w.h.StepPhysics(1);

        EXPECT_EQ(w.hero->CurrentStateID() == StateID::CharacterJump, c.jumps);
        EXPECT_EQ(w.hero->Lives, c.hurt ? 1 : 2);
        EXPECT_TRUE(enemy->Hits.empty());  // a stomp deals no damage
        if (c.jumps) {
            EXPECT_NEAR(w.hero->LastNpcJumpTime, engine::Time::GameTime(), 0.021f);
            EXPECT_LT(w.hero->NotGroundedTime, 0.05f);
        }
        // One physics step is enough for a started squash to have changed the height, so an
        // unchanged 1.5 means that none began.
        EXPECT_EQ(enemy->GetTransform()->LocalScale().y != 1.5f, c.squash);
        w.h.StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(enemy->GetTransform()->LocalScale().y, 1.5f);
        EXPECT_FLOAT_EQ(enemy->GetTransform()->LocalScale().x, 2);
        // A squash that ran clears its flag when it finishes. The preset flag belongs to no
        // running sequence, so it has to survive the landing.
        EXPECT_EQ(w.hero->BouncingSomeone, c.squashing);
    }
}

TEST_F(HitBoxTest, TheSquashStretchesSquashesAndReturnsAndASecondLandingSoonAfterDoesNothing) {
    MakeFighter();
    TestEnemy* enemy = Enemy();
    // With a height of 2 the expected extremes are 2 x 1.2 = 2.4 and 2 x 0.9 = 1.8, which shows
    // that the squash scales the enemy's own height.
    enemy->GetTransform()->SetLocalScale({1, 2, 1});
    Part(enemy, {0, 0.3f});
    h.StepPhysics(1);
    ASSERT_TRUE(hero->BouncingSomeone);
    const float jumpTime = hero->LastNpcJumpTime;
    std::vector<float> heights;
    // The limit of 20 frames keeps the loop from hanging if the flag is never cleared; the check
    // after it then fails.
    for (int i = 0; i < 20 && hero->BouncingSomeone; ++i) {
        heights.push_back(enemy->GetTransform()->LocalScale().y);
        h.Step();
    }
    EXPECT_FALSE(hero->BouncingSomeone);
    // The extremes are compared as exact values, so the sequence has to land on its full stretch
    // and full squash in some sampled frame and not just pass near them.
    EXPECT_FLOAT_EQ(*std::max_element(heights.begin(), heights.end()), 2 * 1.2f);
    EXPECT_FLOAT_EQ(*std::min_element(heights.begin(), heights.end()), 2 * 0.9f);
    EXPECT_FLOAT_EQ(enemy->GetTransform()->LocalScale().y, 2);
    // Stretch first, then the squash: the highest comes before the lowest.
    EXPECT_LT(std::max_element(heights.begin(), heights.end()) - heights.begin(),
              std::min_element(heights.begin(), heights.end()) - heights.begin());

    // Two landings 0.1 s apart: the second does nothing at all.
    hero->SetTransition(Transition::CharacterIdle);
    // The hero has moved since its jump, so the part is placed relative to it: 0.6 below the
    // centre, the same offset as 0.3 under a centre at 0.9.
    const Vector3 feet = Position() - Vector3(0, 0.6f, 0);
    Part(enemy, {feet.x, feet.y});
    h.StepPhysics(1);
    const float second = hero->LastNpcJumpTime;
    EXPECT_GT(second, jumpTime);
    // The landing has put the hero into the jump state. Going back to idle gives the next contact
    // the same starting state, leaving the time between landings as the difference.
    hero->SetTransition(Transition::CharacterIdle);
    h.StepSeconds(0.1f);
    const Vector3 at = Position() - Vector3(0, 0.6f, 0);
    Part(enemy, {at.x, at.y});
    h.StepPhysics(1);
    // An unchanged stamp means that the contact was ignored, and the unchanged lives below show
    // that it was not treated as harm either.
    EXPECT_FLOAT_EQ(hero->LastNpcJumpTime, second);
    EXPECT_EQ(hero->Lives, 2);
}

// The flag blocks further squashes while it is set, as the "a squash runs" row shows. A squash
// that loses its enemy must therefore clear it, or no later enemy could be squashed.
TEST_F(HitBoxTest, ASquashWhoseEnemyIsGoneEndsAndTheNextCanStart) {
    MakeFighter();
    TestEnemy* enemy = Enemy();
    Part(enemy, {0, 0.3f});
    h.StepPhysics(1);
    ASSERT_TRUE(hero->BouncingSomeone);
    engine::Destroy(enemy->GetGameObject());
    h.Step();
    EXPECT_FALSE(hero->BouncingSomeone);
    EXPECT_EQ(body->RunningSequenceCount(), 0);
}

TEST(HitBoxCases, TheDormantFootAndSplashBoxesHurtOnlyWhileActive) {
    for (bool foot : {true, false}) {
        SCOPED_TRACE(foot ? "foot" : "splash");
        CombatWorld w;
        w.MakeFighter();
        TestEnemy* enemy = w.Enemy();
        // Ten units along x keeps the enemy and the tested box away from the hero's own colliders.
        enemy->GetTransform()->SetPosition({10, 1, 0});
        auto* enemyBox = enemy->GetGameObject()->AddComponent<engine::BoxCollider2D>();
        enemyBox->SetSize({1, 1});
        engine::GameObject* go = w.h.Create(foot ? "Foot" : "Splash");
        go->GetTransform()->SetPosition({10, 1, 0});
        go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({1, 1});
        box->SetIsTrigger(true);
        // Exactly one of the two pointers is set in each pass, and setActive switches whichever
        // exists.
        game::DamageFootController* footBox =
            foot ? go->AddComponent<game::DamageFootController>() : nullptr;
        game::SplashDamageControl* splash =
            foot ? nullptr : go->AddComponent<game::SplashDamageControl>();
        auto setActive = [&](bool on) {
            if (footBox != nullptr) footBox->SetIsActive(on);
            if (splash != nullptr) splash->SetIsActive(on);
        };
        // Its collider keeps the scene's state until it is switched: contacts then do nothing.
        w.h.StepPhysics(3);
        // The collider is enabled and overlapping here, yet contacts must do nothing until the box
        // has been made active.
        EXPECT_TRUE(enemy->Hits.empty());

        setActive(true);
        EXPECT_TRUE(box->Enabled());
        w.h.StepPhysics(3);  // enter, then stay on every step
        const int damage = foot ? 1 : 60;
        // Three physics steps give three hits, one on entering and two while staying: unlike the
        // sword, these boxes have no minimum interval. The foot deals 1 each time and the splash
        // 60.
        EXPECT_EQ(enemy->Hits, (std::vector<std::pair<int, float>>(3, {damage, 0.0f})));
        if (footBox != nullptr) {
            EXPECT_TRUE(footBox->WasHitted);
        }

        setActive(false);
        EXPECT_FALSE(box->Enabled());
        w.h.StepPhysics(2);
        // The count stays at the three earlier hits although the boxes still overlap.
        EXPECT_EQ(enemy->Hits.size(), 3u);
    }
}

TEST_F(HitBoxTest, TheHerosPushBackBlocksOneSideWhileItMovesTheHeroBack) {
    MakeFighter();
    const float x = Position().x;
    // The direction names the blocked side, and the hero is moved the opposite way: left is
    // blocked here and it travels to +x for 0.2 s, about 0.4 units.
    sword->StartSequence("PlayerFallback", sword->PlayerFallback({-1, 0, 0}, 0.2f));
    // Checked before any step, so the sequence must block the side as soon as it starts.
    EXPECT_FALSE(hero->CanMoveLeft);
    EXPECT_TRUE(hero->CanMoveRight);
    // Longer than the 0.2 s push, so the block must be lifted again and the distance is final.
    h.StepSeconds(0.3f);
    EXPECT_TRUE(hero->CanMoveLeft);
    // Against the direction, 2 units a second.
    EXPECT_NEAR(Position().x - x, 2 * 0.2f, 2 * Dt() + 1e-3f);
}

// The hero's bullet, fired from a standing shot, against what it meets 3 units ahead.
TEST(HitBoxCases, TheBulletHurtsOnlySmallEnemiesAndStopsAtLivingPartsShieldsAndBreakables) {
    struct Case {
        const char* name;
        // Receives the enemy as well, so that the enemy rows can set its kind and hit points
        // before its part is placed.
        std::function<void(CombatWorld&, Vector2, TestEnemy*)> place;
        bool stopped;
        bool effect;
        int damage;
    };
    // The part is 1.5 high, which keeps it in the bullet's path at barrel height.
    auto part = [](NPCtype kind, int hp) {
        return [=](CombatWorld& w, Vector2 at, TestEnemy* enemy) {
            enemy->Kind = kind;
            enemy->Hp = hp;
            w.Part(enemy, at, {0.6f, 1.5f});
        };
    };
    auto tagged = [](const char* name, const char* tag) {
        return [=](CombatWorld& w, Vector2 at, TestEnemy*) {
            w.Trigger(name, tag, at, {0.6f, 1.5f});
        };
    };
    // Enemies of other kinds stop the bullet and show the effect but take no damage, and a dead
    // enemy lets it through. Shield and Bush have the same tag, so it is the name that stops the
    // bullet at the shield, while the door is known by its tag.
    const std::vector<Case> cases = {
        {"small enemy", part(NPCtype::Small, 1), true, true, 1},
        {"large enemy", part(NPCtype::Large, 1), true, true, 0},
        {"boss", part(NPCtype::Boss, 1), true, true, 0},
        {"damage part", part(NPCtype::Damage, 1), true, true, 0},
        {"dead small enemy", part(NPCtype::Small, 0), false, false, 0},
        {"shield", tagged("Shield", "Untagged"), true, false, 0},
        {"breakable", tagged("Door", "Breakable"), true, true, 0},
        {"anything else", tagged("Bush", "Untagged"), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.MakeFighter();
        // Made for every row, even those that place something else, so that its hit list can be
        // checked in all of them.
        TestEnemy* enemy = w.Enemy();
        const Vector3 barrel = w.hero->GunBarrelTransform->Position();
        c.place(w, {barrel.x + 3, barrel.y}, enemy);
        w.Press("Shoot");
        w.h.StepSeconds(0.15f);  // the shot event
        std::vector<game::PlayerShell*> bullets = w.Bullets();
        ASSERT_EQ(bullets.size(), 1u);
        // A handle turns false once the bullet is destroyed; a plain pointer could not be tested
        // after that.
        engine::Handle<game::PlayerShell> bullet = bullets[0];
        w.h.StepSeconds(0.4f);  // 6 units at 15 a second

        EXPECT_EQ(!bullet, c.stopped);
        EXPECT_EQ(w.HitEffects(), c.effect ? 1 : 0);
        EXPECT_EQ(enemy->Hits.size(), c.damage > 0 ? 1u : 0u);
        if (c.effect) {
            for (auto& go : engine::Engine::Current().Objects()) {
                // Dead and inactive objects are skipped so that just a visible effect is examined,
                // and the name is matched by its beginning.
                if (!go->IsAlive() || !go->ActiveSelf() || go->Name().rfind("HitEffect", 0) != 0)
                    continue;
                const Vector3 p = go->GetTransform()->Position();
                EXPECT_FLOAT_EQ(p.z, -3);
                // The part is 0.6 wide and centred 3 ahead of the barrel, so its near face is at 3
                // - 0.3 = 2.7. The tolerance leaves room for the distance the bullet covers
                // between steps.
                EXPECT_NEAR(p.x, barrel.x + 3 - 0.3f, 0.6f);  // at the part's near face
                EXPECT_NEAR(p.y, barrel.y, 0.1f);
                EXPECT_NEAR(go->GetTransform()->EulerAngles().z, 0, 1e-4f);
            }
        }
        if (!c.stopped) {
            // It flies on through the rest of its 3 s.
            EXPECT_GT(bullet->GetTransform()->Position().x, barrel.x + 5);
            // With the 0.4 s already flown this makes 3.0 s, and the part of the 0.15 s wait after
            // the shot takes the total past the lifetime.
            w.h.StepSeconds(2.6f);
            EXPECT_FALSE(bullet);
        }
    }
}

// The default state differs from the bullet's animation, so finding "BulletShellAnimation" later
// proves that the shot switched to it.
const char* kBulletController = R"({"controller": {
  "defaultState": "Idle",
  "states": [{"name": "Idle"}, {"name": "BulletShellAnimation"}]
}})";

// Direction and scale are right as soon as the bullet is made, while its trail is mirrored in the
// following frame. Facing right runs through the same checks and must leave the trail's values as
// they were.
TEST(HitBoxCases, ABulletFlyingLeftMirrorsItsTrailAFrameAfterItIsMade) {
    for (float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        CombatWorld w;
        w.h.AddResource("animations/fx/bullet", kBulletController);
        w.MakeFighter();
        // The template's animator and trail come before its bullet component.
        engine::Destroy(w.bullet);
        // A frame passes so that the old bullet component is gone before the new parts are added
        // in the required order.
        w.h.Step();
        auto* trail = w.shell->AddComponent<engine::ParticleSystem>();
        // The values are nonzero so that a change of sign is visible. Position x, rotation z and
        // the x multiplier must flip, while position y must not.
        trail->Shape().position = {0.2f, 0.1f, 0};
        trail->Shape().rotation = {0, 0, 30};
        trail->VelocityOverLifetime().xMultiplier = 5;
        auto* animator = w.shell->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorControllerRef::Load("fx/bullet"));
        w.bullet = w.shell->AddComponent<game::PlayerShell>();
        w.bullet->Speed = 15;
        w.bullet->ParticleSystem = trail;
        w.bullet->Animator = animator;
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {facing, 1, 1});

        // The shot event fires it (the skeleton updated by code, outside a frame): facing,
        // flight direction and scale agree.
        w.Skeleton()->State()->SetAnimation(3, "e_shoot", false);
        // In kSkeleton the "shoot" event of e_shoot is at 0.01 s, so an update of 0.02 s passes it
        // and the bullet exists before any frame has run.
        w.Skeleton()->Update(0.02f);
        ASSERT_EQ(w.Bullets().size(), 1u);
        game::PlayerShell* shot = w.Bullets()[0];
        EXPECT_FLOAT_EQ(shot->Direction.x, facing);
        EXPECT_FLOAT_EQ(shot->Direction.y, 0);
        EXPECT_FLOAT_EQ(shot->GetTransform()->LocalScale().x, facing);
        EXPECT_EQ(shot->Animator->CurrentStateName(), "BulletShellAnimation");
        engine::ParticleSystem* copy = shot->ParticleSystem.Get();
        // The bullet must refer to its own copy of the trail. If it still pointed at the
        // template's, mirroring would change every later shot.
        ASSERT_NE(copy, trail);
        EXPECT_FLOAT_EQ(copy->Shape().position.x, 0.2f);  // not before the end of the frame

        const float x0 = shot->GetTransform()->Position().x;
        w.h.Step();
        EXPECT_FLOAT_EQ(copy->Shape().position.x, 0.2f * facing);
        EXPECT_FLOAT_EQ(copy->Shape().position.y, 0.1f);
        EXPECT_FLOAT_EQ(copy->Shape().rotation.z, 30 * facing);
        EXPECT_FLOAT_EQ(copy->VelocityOverLifetime().xMultiplier, 5 * facing);
        // In one frame the bullet covers 15 x Dt in the direction the hero faces, so the same
        // frame that mirrors the trail also moves the bullet.
        EXPECT_NEAR(shot->GetTransform()->Position().x - x0, facing * 15 * w.Dt(), 1e-3f);
        EXPECT_FLOAT_EQ(trail->Shape().position.x, 0.2f);  // the template keeps its trail
    }
}

}  // namespace
