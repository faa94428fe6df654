/*
 * Builds small scenes, from JSON text or directly in the harness, and checks two pieces an enemy
 * is made of: a hit box that points at an adversary, and a damage part that is an adversary itself
 * but ignores hits. Object, Component and Claw nest the JSON, and Document turns it into the text
 * that the harness loads. The parts do their start work during a step, so the scene tests step the
 * harness before they look at any result. The last test needs no scene and checks hit point
 * arithmetic at the edges of int.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc_additional_part.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/save_load_menu.hpp"

namespace {

using engine::GameObject;
using json = nlohmann::json;

// The id doubles as the name, so one string serves both GameObject::Find and a "ref" field
// elsewhere in the scene. Without a parent the key is left out rather than written as null.
json Object(const std::string& id, std::vector<json> components, const char* parent = nullptr) {
    json o = {{"id", id}, {"name", id}, {"components", components}};
    if (parent != nullptr) o["parent"] = parent;
    return o;
}

// Fields default to an empty object, not to null, so "fields" has the same shape for a component
// without settings.
json Component(const char* cls, json fields = json::object()) {
    return {{"class", cls}, {"fields", std::move(fields)}};
}

std::string Document(std::vector<json> objects) {
    return json{{"objects", objects}}.dump();
}

// The collider sits on the same object as the part, which uses it when the fields name no
// _collider2D.
json Claw(const std::string& id, json fields, const char* parent = nullptr) {
    return Object(id,
                  {Component("Engine.BoxCollider2D"),
                   Component("Assets.Scripts.NPC.NPCDamagePart", std::move(fields))},
                  parent);
}

TEST(NPCAdditionalPartTest, TakesTheAdversaryOfItsObjectAtStart) {
    engine::testing::Harness h;
    h.LoadSceneFromString(
        "Level",
        Document({Claw("Golem", {{"_hitPoints", 3}}),
                  Object("Hitbox", {Component("Assets.Scripts.NPC.NPCAdditionalPart",
                                              {{"_connectedNpcObject", {{"ref", "Golem"}}}})}),
                  Object("Rock", {}),
                  Object("Pebble", {Component("Assets.Scripts.NPC.NPCAdditionalPart",
                                              {{"_connectedNpcObject", {{"ref", "Rock"}}}})}),
                  Object("Loose", {Component("Assets.Scripts.NPC.NPCAdditionalPart")})}));
    h.Step();
    auto part = [](const char* name) {
        return GameObject::Find(name)->GetComponent<game::NPCAdditionalPart>();
    };
    // Golem carries only a damage part, so this also shows that such a part is found when a plain
    // NPC is asked for.
    EXPECT_EQ(part("Hitbox")->ConnectedNpc.Get(),
              GameObject::Find("Golem")->GetComponent<game::NPC>());
    // Rock exists but has no NPC on it, while Loose names no object at all; both end up with null.
    EXPECT_EQ(part("Pebble")->ConnectedNpc.Get(), nullptr);
    EXPECT_EQ(part("Loose")->ConnectedNpc.Get(), nullptr);
    EXPECT_TRUE(h.Log().Contains("NPCAdditionalPart: no enemy object is set on Loose"));
}

TEST(NPCDamagePartTest, IsAnInertAdversaryWhoseColliderItsOwnerSwitches) {
    engine::testing::Harness h;
    h.LoadSceneFromString(
        "Level", Document({Claw("Claw", {{"_hitPoints", 2}, {"_damage", 1}, {"_type", "Damage"}}),
                           Claw("Cloud", {{"NeedInactiveOnStart", false}}),
                           Object("Body", {Component("Engine.BoxCollider2D")}),
                           Object("Spikes", {Component("Assets.Scripts.NPC.NPCDamagePart",
                                                       {{"_collider2D", {{"ref", "Body"}}}})})}));
    h.Step();
    auto* claw = GameObject::Find("Claw")->GetComponent<game::NPCDamagePart>();
    auto* clawCollider = GameObject::Find("Claw")->GetComponent<engine::Collider2D>();
    EXPECT_FALSE(clawCollider->Enabled());  // off from the start
    EXPECT_TRUE(GameObject::Find("Cloud")->GetComponent<engine::Collider2D>()->Enabled());
    // Spikes has no collider of its own: its _collider2D reference leads to Body, and that
    // collider is switched off instead.
    EXPECT_FALSE(GameObject::Find("Body")->GetComponent<engine::Collider2D>()->Enabled());

    claw->SetActive();
    EXPECT_TRUE(clawCollider->Enabled());
    claw->SetInactive();
    EXPECT_FALSE(clawCollider->Enabled());

    // A hit of 5 would use up the 2 hit points if it counted. The three steps that follow give a
    // delayed effect time to show before the values are compared with those from the scene.
    claw->ApplyDamageWithDelay(5, 0);
    claw->MoveFromPlayerRunHit({1, 0, 0});
    claw->SetLastDamageTime(7);
    h.Step(3);
    EXPECT_EQ(claw->HitPoints(), 2);
    EXPECT_EQ(claw->Damage(), 1);
    EXPECT_EQ(claw->Type(), game::NPCtype::Damage);
    EXPECT_EQ(claw->LastDamageTime(), 0);
    EXPECT_FALSE(claw->CanBounce());
    EXPECT_EQ(claw->Object(), GameObject::Find("Claw"));
    EXPECT_EQ(GameObject::Find("Claw")->GetTransform()->Position().x, 0);
}

TEST(NPCDamagePartTest, WithoutAColliderItLogsInsteadOfSwitching) {
    engine::testing::Harness h;
    auto* part = h.Create("Bare")->AddComponent<game::NPCDamagePart>();
    h.Step();
    EXPECT_TRUE(h.Log().Contains("NPCDamagePart: no collider on Bare to switch off"));
    // The start message is still in the log, so only the ending "on" tells this call's message
    // from the earlier "off".
    part->SetActive();
    EXPECT_TRUE(h.Log().Contains("NPCDamagePart: no collider on Bare to switch on"));
}

TEST(NPCDamagePartTest, ASnapshotRestoresItsOwnValues) {
    engine::testing::Harness h;
    json tail = Claw("Tail", {{"_hitPoints", 4}}, "Boss");
    tail["components"].push_back(Component("Assets.Scripts.ObjectIdentifier"));
    h.LoadSceneFromString(
        "Level", Document({Object("Menu", {Component("Assets.Scripts.SaveLoadMenu")}),
                           Object("Boss", {Component("Assets.Scripts.ObjectIdentifier")}), tail}));
    // The test never saves by itself, so the snapshot that LoadGame restores has to exist once
    // this step is over, before the values are changed.
    h.StepPhysics(1);
    auto* part = GameObject::Find("Tail")->GetComponent<game::NPCDamagePart>();
    part->SetHitPoints(0);
    part->SetDamage(9);
    game::SaveLoadMenu::Instance->LoadGame(false);
    // The pointer from before the load is read again, so the restore has to write into the living
    // component. Damage was not set in the scene; its 0 shows that the 9 was undone as well.
    EXPECT_EQ(part->HitPoints(), 4);
    EXPECT_EQ(part->Damage(), 0);
}

TEST(SubtractHitPointsTest, StopsAtTheIntRangeInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int hitPoints, damage, left;
    };
    // With a 32-bit int, 1 - kMax is -2147483646 and still fits, so the second case is exact.
    // Taking kMax from that gives -4294967293, which stops at kMin. Negative damage adds, so kMax
    // minus -1 stops at the upper end.
    const Case cases[] = {{5, 2, 3},       {1, kMax, 1 - kMax}, {1 - kMax, kMax, kMin},
                          {kMin, 1, kMin}, {kMax, -1, kMax},    {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(game::SubtractHitPoints(c.hitPoints, c.damage), c.left)
            << c.hitPoints << " - " << c.damage;
}

}  // namespace
