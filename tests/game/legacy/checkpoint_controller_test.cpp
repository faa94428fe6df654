/*
 * Checks how a checkpoint controller records the level at its start and restores it on Reset.
 * Deaths and collected souls are registered as they happen; Reset re-creates them from templates,
 * matching them by name to the recorded starts, and puts the hero back with his saved lives.
 * CheckpointReached empties the list of deaths and saves the hero's current lives and hit points,
 * so a later Reset goes back to that moment. The boss is handled apart and is replaced only while
 * its fight is marked active.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/legacy/checkpoint_controller.hpp"
#include "tests/game/legacy/legacy_fixture.hpp"

namespace {

using game::CheckpointController;
using game::NPCtype;
using legacy_test::RecordingNpc;

// The earlier hero, three enemies (two of them named alike), a boss and two souls, with the
// controller's templates kept switched off.
class EarlierCheckpoints : public ::testing::Test {
  protected:
    // The enemies, souls and templates must exist before the step, in which the controller makes
    // its records. The templates carry the same tags but are inactive, and they do not turn up
    // among the recorded starts.
    void SetUp() override {
        w.Ground(-30, 30, 0);
        w.MakeHero({0, 0, 0});
        small = Enemy("Goblin", {10, 1}, NPCtype::Small);
        twin = Enemy("Goblin", {14, 1}, NPCtype::Small);
        large = Enemy("Ogre", {18, 1}, NPCtype::Large);
        boss = Enemy("Boss", {25, 2}, NPCtype::Boss);
        soulA = Soul("Soul A", {4, 3});
        soulB = Soul("Soul B", {5, 3});
        smallTemplate = Template("Small template", "NPC");
        largeTemplate = Template("Large template", "NPC");
        soulTemplate = Template("Soul template", "Soul");
        bossTemplate = Template("Boss template", "NPC");

        engine::GameObject* go = w.h.Create("Checkpoints");
        checkpoints = go->AddComponent<CheckpointController>();
        checkpoints->SmallNPCTemplate = smallTemplate;
        checkpoints->LargeNPCTemplate = largeTemplate;
        checkpoints->SoulTemplate = soulTemplate;
        checkpoints->BossNPCTemplate = bossTemplate;
        w.h.Step();
        w.h.Log().Clear();
    }
    // The name matters beyond the log: a reset looks up an enemy's starting place by it, which is
    // why two enemies share one here.
    RecordingNpc* Enemy(const char* name, engine::Vector2 at, NPCtype type) {
        RecordingNpc* npc = w.Npc({at.x, at.y + 30});  // out of the hero's way
        npc->GetGameObject()->SetName(name);
        npc->GetTransform()->SetPosition({at.x, at.y, 0});
        npc->type = type;
        return npc;
    }
    engine::GameObject* Soul(const char* name, engine::Vector2 at) {
        engine::GameObject* go = w.h.Create(name);
        go->SetTag("Soul");
        go->GetTransform()->SetPosition({at.x, at.y, 0});
        return go;
    }
    engine::GameObject* Template(const char* name, const char* tag) {
        engine::GameObject* go = w.h.Create(name);
        go->SetTag(tag);
        go->SetActive(false);
        return go;
    }
    // Live objects of that name, in creation order.
    std::vector<engine::GameObject*> Named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        // Both tags are searched, so one helper serves enemies and souls alike; switched-off
        // templates are not among the results.
        for (auto* go : engine::GameObject::FindGameObjectsWithTag("NPC"))
            if (go->Name() == name) out.push_back(go);
        for (auto* go : engine::GameObject::FindGameObjectsWithTag("Soul"))
            if (go->Name() == name) out.push_back(go);
        return out;
    }

    legacy_test::LegacyWorld w;
    CheckpointController* checkpoints = nullptr;
    RecordingNpc *small = nullptr, *twin = nullptr, *large = nullptr, *boss = nullptr;
    engine::GameObject *soulA = nullptr, *soulB = nullptr;
    engine::GameObject *smallTemplate = nullptr, *largeTemplate = nullptr, *soulTemplate = nullptr,
                       *bossTemplate = nullptr;
};

TEST_F(EarlierCheckpoints, StartRecordsTheEnemiesSoulsBossAndTheHerosLives) {
    EXPECT_EQ(CheckpointController::Instance.Get(), checkpoints);
    // Three ordinary enemies and the boss, which is recorded here as well as in _bossInfo.
    ASSERT_EQ(checkpoints->StartingNpcs.Length(), 4);
    EXPECT_EQ(checkpoints->StartingNpcs[0].Name, "Goblin");
    EXPECT_FLOAT_EQ(checkpoints->StartingNpcs[1].StartingPosition.x, 14);
    EXPECT_EQ(checkpoints->StartingNpcs[2].Type, NPCtype::Small);  // types are not recorded
    ASSERT_EQ(checkpoints->StartingSouls.Length(), 2);
    EXPECT_EQ(checkpoints->StartingSouls[1].Name, "Soul B");
    EXPECT_EQ(checkpoints->_bossInfo.Name, "Boss");
    EXPECT_EQ(checkpoints->_boss.Get(), boss->GetGameObject());
    // The hero's starting values of 2 lives and 50 hit points, saved so that a reset before the
    // first checkpoint has something to restore.
    EXPECT_EQ(checkpoints->Lives, 2);
    EXPECT_EQ(checkpoints->HitPoints, 50);

    // A second controller destroys its object.
    const engine::Handle<engine::GameObject> second = w.h.Create("Second");
    second->AddComponent<CheckpointController>();
    w.h.Step();
    EXPECT_FALSE(second);
}

TEST_F(EarlierCheckpoints, AResetRecreatesWhatDiedAndWasCollectedAtTheFirstStartOfItsName) {
    checkpoints->RegisterNPCDied(twin);  // "Goblin": re-created at the first Goblin's place
    checkpoints->RegisterNPCDied(small);
    checkpoints->RegisterNPCDied(large);
    // Destroyed after being registered, since the controller takes what it needs from the live
    // object.
    engine::Destroy(twin->GetGameObject());
    engine::Destroy(small->GetGameObject());
    engine::Destroy(large->GetGameObject());
    checkpoints->RegisterCollectedSoul(soulB);
    engine::Destroy(soulB);
    w.h.Step();
    EXPECT_EQ(checkpoints->SoulsCollected, 1);

    checkpoints->Reset();
    const auto goblins = Named("Goblin");
    // Both originals are gone, so these two are new. The twin stood at x 14 but comes back at 10,
    // because the lookup stops at the first record named "Goblin".
    ASSERT_EQ(goblins.size(), 2u);
    for (auto* g : goblins) {
        EXPECT_FLOAT_EQ(g->GetTransform()->Position().x, 10);
        EXPECT_TRUE(g->ActiveSelf());
    }
    const auto ogres = Named("Ogre");
    ASSERT_EQ(ogres.size(), 1u);
    EXPECT_FLOAT_EQ(ogres[0]->GetTransform()->Position().y, 1);
    const auto souls = Named("Soul B");
    ASSERT_EQ(souls.size(), 1u);
    EXPECT_FLOAT_EQ(souls[0]->GetTransform()->Position().x, 5);
    // 3 + 3 + 5 coins carried again, taken off the HUD's count (there is none here: logged).
    EXPECT_TRUE(
        w.h.Log().Contains("CheckpointController: there is no HUD; its soul count is not reset"));
    EXPECT_EQ(checkpoints->SoulsCollected, 0);
    EXPECT_TRUE(checkpoints->NPCsDiedSinceCheckpoint.Empty());
    EXPECT_TRUE(checkpoints->SoulsCollectedSinceCheckpoint.Empty());

    // A second reset re-creates nothing.
    checkpoints->Reset();
    // The first reset emptied both lists, so the counts stay as they were; otherwise the dead
    // would be doubled.
    EXPECT_EQ(Named("Goblin").size(), 2u);
    EXPECT_EQ(Named("Soul B").size(), 1u);
}

TEST_F(EarlierCheckpoints, AResetPutsTheHeroBackWithTheLivesOfTheLastCheckpoint) {
    w.hero->Lives = 3;
    w.hero->HitPoints = 20;
    checkpoints->RegisterNPCDied(small);
    // Saves the hero's 3 lives and 20 hit points as they are at this moment and forgets the death
    // registered before it, which a later reset will not undo.
    checkpoints->CheckpointReached();
    EXPECT_TRUE(checkpoints->NPCsDiedSinceCheckpoint.Empty());
    EXPECT_EQ(checkpoints->Lives, 3);
    EXPECT_EQ(checkpoints->HitPoints, 20);

    // Set by hand here; in play, touching a checkpoint moves the hero's start.
    w.hero->StartPosition = {7, 0.9f, 0};
    w.hero->Lives = 0;
    w.hero->HitPoints = -5;
    w.hero->IS_ALIVE = false;
    checkpoints->Reset();
    EXPECT_TRUE(w.hero->IS_ALIVE);
    EXPECT_FLOAT_EQ(w.Position().x, 7);
    EXPECT_EQ(w.hero->Lives, 3);
    // The saved 20 comes back, not a full 50.
    EXPECT_EQ(w.hero->HitPoints, 20);
    EXPECT_TRUE(w.lives[2]->ActiveSelf());
}

TEST_F(EarlierCheckpoints, ANameWithoutAStartIsSkippedAndLogged) {
    // Renamed after the start was recorded, so the lookup by name finds nothing. The enemy is
    // registered but not destroyed, so a wrongly made copy would bring the count below to two.
    small->GetGameObject()->SetName("Stranger");
    checkpoints->RegisterNPCDied(small);
    engine::GameObject* soul = Soul("Lost soul", {0, 9});
    checkpoints->RegisterCollectedSoul(soul);
    checkpoints->Reset();
    EXPECT_TRUE(w.h.Log().Contains(
        "CheckpointController: no enemy named Stranger was there at the start; it is not "
        "re-created"));
    EXPECT_TRUE(w.h.Log().Contains(
        "CheckpointController: no soul named Lost soul was there at the start; it is not "
        "re-created"));
    EXPECT_EQ(Named("Stranger").size(), 1u);  // only the live one
}

TEST_F(EarlierCheckpoints, AResetDuringTheBossFightReplacesTheBossAtItsStart) {
    // Away from its recorded start at (25, 2), so the new boss's position shows which of the two
    // places was used.
    boss->GetTransform()->SetPosition({40, 8, 0});
    checkpoints->Reset();  // no fight marked: the boss stays
    EXPECT_TRUE(boss->IsAlive());

    checkpoints->IsActiveBoss = true;
    checkpoints->Reset();
    // The old boss is gone as soon as Reset returns, and _boss already points to its replacement.
    EXPECT_FALSE(boss->IsAlive());
    engine::GameObject* fresh = checkpoints->_boss.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, boss->GetGameObject());
    EXPECT_FLOAT_EQ(fresh->GetTransform()->Position().x, 25);
    EXPECT_FLOAT_EQ(fresh->GetTransform()->Position().y, 2);
    // The template is switched off, so the copy has to be switched on for it to appear.
    EXPECT_TRUE(fresh->ActiveSelf());
    // The template here is no first-chapter boss, so there is nothing to start.
    EXPECT_TRUE(w.h.Log().Contains(
        "CheckpointController: the re-created boss has no Village_Boss_NPC to start"));
}

}  // namespace
