/*
 * Plays the planting of a bean through a puddle and watches the attached tree grow, frame by
 * frame, in a HazardWorld. A press on the puddle, sent through the HUD or called directly, takes
 * one of the hero's beans, marks puddle and tree as activated and starts the growth; the branch
 * colliders come on at its end. The fixture makes the hero before it touches his bean count, and
 * the helpers finish wiring an object before the first step. The remaining cases cover refused
 * presses, a checkpoint restore and a tree which does not grow at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/bean_tree_builder.hpp"
#include "game/world/puddle.hpp"
#include "tests/game/world/hazard_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using hazard_test::HazardWorld;

// A tree of `Tree` kind at `at` with its roots and bottom part below it and one branch, whose
// collider (on the layer "Map", so the hero can stand on it) starts switched off.
template <class Tree>
Tree* MakeTree(HazardWorld& w, Vector3 at) {
    // The heights are chosen so that the builders work back to the tree's own place: roots at -1
    // plus 1, or bottom part at 1.5 minus 1.5, both give y = 0.
    GameObject* go = w.h.Create("Tree");
    go->GetTransform()->SetPosition(at);
    GameObject* roots = w.h.Create("Roots");
    roots->GetTransform()->SetPosition(at + Vector3(0, -1, 0));
    GameObject* bottom = w.h.Create("Bottom");
    bottom->GetTransform()->SetPosition(at + Vector3(0, 1.5f, 0));
    GameObject* branch = w.h.Create("Branch");
    branch->SetLayer(std::string_view("Map"));
    // False keeps the local values, so the local position set next is measured from the tree and
    // the branch follows its scale.
    branch->GetTransform()->SetParent(go->GetTransform(), false);
    branch->GetTransform()->SetLocalPosition({1, 3, 0});
    auto* box = branch->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2, 0.3f});
    box->SetEnabled(false);
    auto* tree = go->AddComponent<Tree>();
    tree->Roots = roots;
    tree->BottomPart = bottom;
    typename Tree::Branch b;
    b.Object = branch;
    tree->Branches = {b};
    return tree;
}

game::Puddle* MakePuddle(HazardWorld& w, GameObject* tree) {
    GameObject* go = w.h.Create("Puddle");
    // The object stays inactive until its fields and the sound recorder are set, so the puddle
    // does not come alive without its tree or indicator.
    go->SetActive(false);
    auto* puddle = go->AddComponent<game::Puddle>();
    GameObject* indicator = w.h.Create("Indicator");
    indicator->SetActive(false);
    puddle->AttachedTree = tree;
    puddle->BeanIndicator = indicator;
    w.Record(puddle->SoundEvent, go);
    go->SetActive(true);
    return puddle;
}

class Beans : public ::testing::Test {
  protected:
    void SetUp() override {
        w.MakeFighter();
        w.h.SetFrameDelta(0.02f);
        hud = w.MakeHud();
        w.hero->Beans = 2;
    }
    // The delegate is static and outlives the test, while the subscribed lambda refers to the
    // test's locals; it has to go before the next test uses a bean.
    void TearDown() override { game::Puddle::OnBeanUsedDelegate.Remove(listener); }

    HazardWorld w;
    game::UIController* hud = nullptr;
    engine::ListenerId listener = 0;
};

TEST_F(Beans, APlantedBeanGrowsTheVillageTreeOutOfItsRootsUntilItsBranchesHoldTheHero) {
    auto* tree = MakeTree<game::BeanTreeBuilder>(w, {10, 0, 0});
    w.Record(tree->SoundEvent(), tree->GetGameObject());
    game::Puddle* puddle = MakePuddle(w, tree->GetGameObject());
    w.h.Step();
    EXPECT_FALSE(tree->GetGameObject()->ActiveSelf()) << "hidden until grown";
    EXPECT_TRUE(puddle->BeanIndicator->ActiveSelf());

    puddle->Active();
    EXPECT_EQ(hud->ActionObject.Get(), puddle);
    // -1 is no possible bean count here, so a subscriber that was not called shows up as a
    // failure.
    int beansSeen = -1;
    listener = game::Puddle::OnBeanUsedDelegate.Add([&] { beansSeen = w.hero->Beans; });
    hud->Action();
    EXPECT_EQ(beansSeen, 2) << "subscribers run before the bean is taken";
    EXPECT_EQ(w.hero->Beans, 1);
    EXPECT_EQ(puddle->WasActivated, 1);
    EXPECT_EQ(tree->WasActivated, 1);
    EXPECT_FALSE(puddle->BeanIndicator->ActiveSelf());
    EXPECT_EQ(w.Requests("Used"), 1);
    EXPECT_TRUE(tree->GetGameObject()->ActiveSelf());
    // Planting shows the tree at scale zero, so it is active before there is anything to see.
    EXPECT_EQ(tree->GetTransform()->LocalScale(), Vector3(0, 0, 0));
    EXPECT_EQ(tree->originRootsPos, Vector3(10, 0, 0));  // the roots + (0, 1, 0)
    EXPECT_NEAR(tree->Branches[0].Object->GetTransform()->LocalPosition().z, -0.01f, 1e-6f);

    w.h.Step(2);
    EXPECT_EQ(w.Requests("Grow"), 1);
    // Just after the phase 4.5: almost nothing, and dipping towards the sine's minimum.
    EXPECT_GT(tree->GetTransform()->LocalScale().x, 0);
    EXPECT_LT(tree->GetTransform()->LocalScale().x, 0.01f);
    const float start = engine::Time::GameTime();
    auto* branch = tree->Branches[0].Object->GetComponent<engine::BoxCollider2D>();
    float end = 0;
    // At 0.02 s a frame the loop gives up after 8 s. In that case end stays 0 and the duration
    // check below fails instead of the test hanging.
    for (int i = 0; i < 400 && end == 0; ++i) {
        EXPECT_FALSE(branch->Enabled()) << "no standing on a growing tree";
        w.h.Step();
        if (branch->Enabled()) end = engine::Time::GameTime() - start;
    }
    EXPECT_NEAR(end, 3.3f, 0.1f);
    EXPECT_GE(tree->GetTransform()->LocalScale().x, 1);

    // The used puddle offers nothing more and ignores presses.
    hud->SetActionButtonInactive();
    puddle->Active();
    EXPECT_EQ(hud->ActionObject.Get(), nullptr);
    puddle->ButtonPressed();
    EXPECT_EQ(w.hero->Beans, 1);
    EXPECT_EQ(w.Requests("Used"), 1);

    // The hero climbs onto the branch (at 13 + 0.15) and stands on it.
    w.hero->GetTransform()->SetPosition({11, 6, 0});
    // The hero drops from y = 6, so he needs time to land before he is checked.
    w.h.StepSeconds(1.5f);
    EXPECT_TRUE(w.Controller()->IsGrounded());
    // The feet are 0.9 below the hero's position. The branch centre at 3 plus half its thickness
    // of 0.3 gives 3.15.
    EXPECT_NEAR(w.Position().y - 0.9f, 3.15f, 0.05f);
}

TEST_F(Beans, TheSwampTreeRisesFromBelowItsBottomPartToNineTenths) {
    auto* tree = MakeTree<game::BeanSwampTreeBuilder>(w, {10, 0, 0});
    game::Puddle* puddle = MakePuddle(w, tree->GetGameObject());
    w.h.Step();
    EXPECT_FALSE(tree->GetGameObject()->ActiveSelf());
    puddle->ButtonPressed();
    EXPECT_EQ(tree->originRootsPos, Vector3(10, 0, 0));  // the bottom part - (0, 1.5, 0)
    const float start = engine::Time::GameTime();
    auto* branch = tree->Branches[0].Object->GetComponent<engine::BoxCollider2D>();
    while (!branch->Enabled() && engine::Time::GameTime() - start < 5) w.h.Step();
    // The wait above is capped at 5 s, so a collider that stays off fails here.
    EXPECT_NEAR(engine::Time::GameTime() - start, 2.7f, 0.1f);
    EXPECT_GE(tree->GetTransform()->LocalScale().x, 0.9f);
    EXPECT_LT(tree->GetTransform()->LocalScale().x, 1);
}

TEST_F(Beans, APuddleOffersNothingWithoutBeansOrWithoutATree) {
    auto* tree = MakeTree<game::BeanTreeBuilder>(w, {10, 0, 0});
    game::Puddle* puddle = MakePuddle(w, tree->GetGameObject());
    game::Puddle* bare = MakePuddle(w, nullptr);
    w.h.Step();
    EXPECT_EQ(w.h.Log().Count("Attach a tree to the Puddle!"), 1);
    // With a bean in hand, the missing tree is the one reason left for the bare puddle to refuse.
    w.hero->Beans = 1;
    bare->Active();
    EXPECT_EQ(hud->ActionObject.Get(), nullptr);
    bare->ButtonPressed();
    EXPECT_EQ(w.hero->Beans, 1);

    // Now the tree is there and the bean is missing, which isolates the other condition.
    w.hero->Beans = 0;
    puddle->Active();
    EXPECT_EQ(hud->ActionObject.Get(), nullptr);
    puddle->ButtonPressed();
    EXPECT_EQ(puddle->WasActivated, 0);
    EXPECT_FALSE(tree->GetGameObject()->ActiveSelf());
}

TEST_F(Beans, ARestoreShowsTheVillageTreeExactlyWhenItHadBeenGrown) {
    auto* tree = MakeTree<game::BeanTreeBuilder>(w, {10, 0, 0});
    game::Puddle* puddle = MakePuddle(w, tree->GetGameObject());
    w.h.Step();
    puddle->ButtonPressed();
    // Longer than the 3.3 s growth, so the restore meets a finished tree.
    w.h.StepSeconds(4);
    // Clearing the flag stands for restored data from before the planting; the restore goes by the
    // flag, not by the tree's present state.
    tree->WasActivated = 0;
    tree->GetGameObject()->SendMessage("CheckpointActivation");
    EXPECT_FALSE(tree->GetGameObject()->ActiveSelf());
    tree->WasActivated = 1;
    tree->CheckpointActivation();
    EXPECT_TRUE(tree->GetGameObject()->ActiveSelf());
}

TEST_F(Beans, TheWastelandTreeStaysAsPlaced) {
    auto* tree = MakeTree<game::BeanWastelandTreeBuilder>(w, {10, 0, 0});
    w.h.Step(2);
    EXPECT_TRUE(tree->GetGameObject()->ActiveSelf());
    // The value does not contain the tree's x of 10, so it is not a world position.
    EXPECT_EQ(tree->topPartOrigin, engine::Vector2(-0.14f, 11.99f));
}

}  // namespace
