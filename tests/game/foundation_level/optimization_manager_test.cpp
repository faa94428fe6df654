#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/optimization_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_soul.hpp"
#include "tests/game/enemies/inert_npc.hpp"

namespace game {
namespace {

using json = nlohmann::json;

class WatchedEnemy : public tests::InertNpc {
    ENGINE_CLASS(WatchedEnemy)
  public:
    WatchedEnemy() : InertNpc(/*bounces=*/true) {}

    NPCtype Kind = NPCtype::Small;

    NPCtype Type() const override { return Kind; }
    void SetType(NPCtype value) override { Kind = value; }
};

}  // namespace

ENGINE_REGISTER(WatchedEnemy, "Tests.WatchedEnemy", "Assets.Scripts.NPC.NPC");
void WatchedEnemy::Reflect(engine::ClassBuilder<WatchedEnemy>& c) {
    c.Field("Kind", &WatchedEnemy::Kind);
}

namespace {

constexpr const char* kNoHero = "OptimizationManager: there is no hero; nothing is switched";
constexpr const char* kSignpost =
    "OptimizationManager: Signpost is tagged \"NPC\" but has no enemy component; it is not watched";

json Component(const char* cls, json fields = json::object()) {
    return {{"class", cls}, {"fields", std::move(fields)}};
}

json Placed(const std::string& name, engine::Vector3 at, std::vector<json> components,
            const char* tag = nullptr, bool active = true) {
    json o = {{"name", name},
              {"active", active},
              {"position", {at.x, at.y, at.z}},
              {"components", components}};
    if (tag != nullptr) o["tag"] = tag;
    return o;
}

json Enemy(const std::string& name, NPCtype kind, engine::Vector3 at, bool active = true) {
    return Placed(name, at, {Component("Tests.WatchedEnemy", {{"Kind", static_cast<int>(kind)}})},
                  "NPC", active);
}

json Soul(const std::string& name, engine::Vector3 at) {
    return Placed(name, at, {Component("Assets.Scripts.AdditionalObjects.CoinSoul")}, "Soul");
}

json Hero() {
    return Placed("Hero", {0, 0, 0},
                  {Component("Assets.Scripts.CharacterControlling.FSMCharacterControl")}, "Player");
}

json Manager(bool identified) {
    std::vector<json> components;
    if (identified) components.push_back(Component("Assets.Scripts.ObjectIdentifier"));
    components.push_back(Component("Assets.Scripts.OptimizationManager"));
    return Placed("Optimizer", {0, 0, 0}, components);
}

struct Watched {
    const char* name;
    bool nearHero;  // active while the hero stands at the origin
};

// Enemies and souls around a hero at the origin; the activation distance is 20 in the plane.
const Watched kAround[] = {
    {"Small at 20", false},      {"Small at 19.99", true}, {"Large 20 above", false},
    {"Large 19.99 below", true}, {"Boss at 19.99", true},  {"Boss at 20.5", false},
    {"Small behind in z", true}, {"Soul at 20", false},    {"Soul at 19.99", true},
};

std::vector<json> AroundTheHero() {
    return {
        Enemy("Small at 20", NPCtype::Small, {20, 0, 0}),
        Enemy("Small at 19.99", NPCtype::Small, {19.99f, 0, 0}),
        Enemy("Large 20 above", NPCtype::Large, {0, 20, 0}),
        Enemy("Large 19.99 below", NPCtype::Large, {0, -19.99f, 0}),
        Enemy("Boss at 19.99", NPCtype::Boss, {-19.99f, 0, 0}),
        Enemy("Boss at 20.5", NPCtype::Boss, {-14.5f, 14.5f, 0}),
        Enemy("Small behind in z", NPCtype::Small, {10, 0, 40}),
        Soul("Soul at 20", {0, -20, 0}),
        Soul("Soul at 19.99", {-19.99f, 0.1f, 0}),
        // Never switched by distance: a damage part, and an enemy off when the lists were made.
        Enemy("Damage part at 30", NPCtype::Damage, {30, 0, 0}),
        Enemy("Sleeping small at 5", NPCtype::Small, {5, 0, 0}, false),
        // Scene fault: tagged as an enemy without one.
        Placed("Signpost", {3, 0, 0}, {}, "NPC"),
    };
}

class OptimizationManagerTest : public ::testing::Test {
  protected:
    void Open(std::vector<json> objects) {
        h.LoadSceneFromString("Level", json{{"objects", objects}}.dump());
        h.Step();
    }
    void OpenAroundTheHero(bool identifiedManager = false) {
        std::vector<json> objects = AroundTheHero();
        objects.push_back(Hero());
        objects.push_back(Manager(identifiedManager));
        Open(objects);
    }
    // Switched-off objects are not found by name.
    static engine::GameObject* Any(const std::string& name) {
        for (const auto& go : engine::Engine::Current().Objects()) {
            if (go->IsAlive() && go->Name() == name) return go.get();
        }
        return nullptr;
    }
    static bool On(const std::string& name) {
        engine::GameObject* go = Any(name);
        return go != nullptr && go->ActiveSelf();
    }
    static void MoveHero(engine::Vector3 to) {
        FSMCharacterControl::Instance->GetTransform()->SetPosition(to);
    }
    static OptimizationManager* Optimizer() {
        return engine::GameObject::Find("Optimizer")->GetComponent<OptimizationManager>();
    }

    engine::testing::Harness h;
};

TEST_F(OptimizationManagerTest, WatchedObjectsFollowTheHeroEveryPhysicsStep) {
    OpenAroundTheHero();
    ASSERT_NE(FSMCharacterControl::Instance.Get(), nullptr);
    EXPECT_EQ(Optimizer()->Npcs().Count(), 7);
    EXPECT_EQ(Optimizer()->Coins().Count(), 2);
    h.StepPhysics(1);
    for (const Watched& w : kAround) EXPECT_EQ(On(w.name), w.nearHero) << w.name;

    // The hero walks away: the change waits for the next physics step.
    MoveHero({200, 0, 0});
    for (const Watched& w : kAround)
        EXPECT_EQ(On(w.name), w.nearHero) << w.name << " before the step";
    h.StepPhysics(1);
    for (const Watched& w : kAround) EXPECT_FALSE(On(w.name)) << w.name;

    // Back again, everything near comes back on.
    MoveHero({0, 0, 0});
    h.StepPhysics(1);
    for (const Watched& w : kAround) EXPECT_EQ(On(w.name), w.nearHero) << w.name;
    EXPECT_TRUE(On("Damage part at 30"));
    EXPECT_FALSE(On("Sleeping small at 5"));

    // A far object switched on by something else goes off again at the next step.
    Any("Small at 20")->SetActive(true);
    h.StepPhysics(1);
    EXPECT_FALSE(On("Small at 20"));
}

TEST_F(OptimizationManagerTest, ACollectedSoulStaysOffSoTheLevelCountsItAsCollected) {
    OpenAroundTheHero();
    engine::GameObject* soul = Any("Soul at 19.99");
    soul->GetComponent<CoinSoul>()->WasCollected = true;  // picked up; its shrink ends off
    soul->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        h.StepPhysics(1);
        EXPECT_FALSE(On("Soul at 19.99"));
    }
    EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag("Soul").empty());
}

TEST_F(OptimizationManagerTest, SceneFaultsAndGoneObjectsArePassedOver) {
    OpenAroundTheHero();
    EXPECT_EQ(h.Log().Count(kSignpost), 1);

    // A destroyed enemy keeps its entry and is skipped.
    engine::Destroy(Any("Small at 19.99"));
    h.StepPhysics(3);
    EXPECT_EQ(Optimizer()->Npcs().Count(), 7);
    EXPECT_TRUE(On("Boss at 19.99"));
    EXPECT_FALSE(On("Boss at 20.5"));
    EXPECT_TRUE(On("Signpost"));

    // A rebuild takes what is on now (the far ones are off) and reports the signpost no more.
    Optimizer()->GetGameObject()->SendMessage("CheckpointActivation");
    EXPECT_EQ(Optimizer()->Npcs().Count(), 3);
    EXPECT_EQ(Optimizer()->Coins().Count(), 1);
    EXPECT_EQ(h.Log().Count(kSignpost), 1);

    // Without a hero nothing is switched.
    MoveHero({200, 0, 0});
    h.StepPhysics(1);
    EXPECT_FALSE(On("Boss at 19.99"));
    engine::Destroy(FSMCharacterControl::Instance->GetGameObject());
    Any("Boss at 19.99")->SetActive(true);
    h.StepPhysics(3);
    EXPECT_TRUE(On("Boss at 19.99"));
    EXPECT_EQ(h.Log().Count(kNoHero), 1);
}

// A soul that appears after the lists were made is not switched until a restore rebuilds them,
// which reaches the manager only when its own object is part of the snapshots.
TEST_F(OptimizationManagerTest, ARestoreRebuildsTheListsOfAnIdentifiedManager) {
    for (bool identified : {true, false}) {
        SCOPED_TRACE(identified ? "identified manager" : "manager outside the snapshots");
        std::vector<json> objects = {
            Hero(), Manager(identified),
            Placed("Snapshots", {0, 0, 0}, {Component("Assets.Scripts.SaveLoadMenu")}),
            Enemy("Small at 30", NPCtype::Small, {30, 0, 0})};
        Open(objects);
        h.StepPhysics(2);
        ASSERT_NE(SaveLoadMenu::Instance->MainSaveGame().Get(), nullptr);
        EXPECT_FALSE(On("Small at 30"));

        engine::GameObject* late = h.Create("Late soul");
        late->GetTransform()->SetPosition({40, 0, 0});
        late->AddComponent<CoinSoul>();
        h.StepPhysics(2);
        EXPECT_TRUE(On("Late soul"));

        SaveLoadMenu::Instance->LoadGame(false);
        EXPECT_EQ(Optimizer()->Coins().Count(), identified ? 1 : 0);
        h.StepPhysics(1);
        EXPECT_EQ(On("Late soul"), !identified);
        EXPECT_FALSE(On("Small at 30"));
    }
}

}  // namespace
}  // namespace game
