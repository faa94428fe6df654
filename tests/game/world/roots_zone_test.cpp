#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/roots_nature.hpp"
#include "game/world/roots_zone.hpp"
#include "tests/game/world/hazard_fixture.hpp"

namespace {

using engine::GameObject;
using hazard_test::HazardWorld;

// A zone at x 6 whose roots (switched off, as in a level) stand at x 9.
struct RootsField {
    explicit RootsField(HazardWorld& w) {
        root = w.DamageTrigger("Root", {9, 0.7f}, {0.4f, 1.4f});
        root->SetActive(false);
        holder = w.h.Create("Roots");
        holder->SetActive(false);
        roots = holder->AddComponent<game::RootsNature>();
        roots->rootEnable = 0.3f;
        roots->roots = {root};
        GameObject* area = w.h.Create("Roots zone");
        area->SetTag("Interactable Objects");
        area->GetTransform()->SetPosition({6, 1, 0});
        hazard_test::AddTrigger(area, {1, 2});
        zone = area->AddComponent<game::RootsZone>();
        zone->Roots = roots;
    }
    GameObject* root;
    GameObject* holder;
    game::RootsNature* roots;
    game::RootsZone* zone;
};

// Nothing rises until the hero steps into the zone; then the roots run their cycle once, and
// stepping in again raises them again only once that cycle is over.
TEST(RootsZone, TheHeroSteppingInRaisesTheRootsOncePerCycle) {
    HazardWorld w;
    w.h.SetFrameDelta(0.05f);
    w.MakeFighter();
    RootsField f(w);
    w.h.StepSeconds(3);
    EXPECT_FALSE(f.root->ActiveSelf()) << "no cycle at the level's start";

    w.hero->GetTransform()->SetPosition({6, 0.9f, 0});
    w.h.StepSeconds(0.2f);
    EXPECT_TRUE(f.holder->ActiveSelf());
    EXPECT_FALSE(f.root->ActiveSelf());
    w.h.StepSeconds(0.2f);
    EXPECT_TRUE(f.root->ActiveSelf()) << "up rootEnable after the step in";

    // Out and in again within the cycle: nothing new.
    w.hero->GetTransform()->SetPosition({0, 0.9f, 0});
    w.h.StepSeconds(0.3f);
    w.hero->GetTransform()->SetPosition({6, 0.9f, 0});
    // Standing in the zone (contacts every physics step) does not start the cycle over.
    w.h.StepSeconds(4.5f);  // up 3 s, sinking 1.5 s
    EXPECT_FALSE(f.root->ActiveSelf()) << "gone after one cycle";
    w.h.StepSeconds(2);
    EXPECT_FALSE(f.root->ActiveSelf());

    // Out and in again once it is over: a new cycle.
    w.hero->GetTransform()->SetPosition({0, 0.9f, 0});
    w.h.StepSeconds(0.5f);
    w.hero->GetTransform()->SetPosition({6, 0.9f, 0});
    w.h.StepSeconds(0.6f);
    EXPECT_TRUE(f.root->ActiveSelf());
}

TEST(RootsZone, AZoneWithoutRootsLogsOnce) {
    HazardWorld w;
    w.MakeFighter();
    RootsField f(w);
    f.zone->Roots = nullptr;
    f.zone->Active();
    f.zone->Active();
    EXPECT_EQ(w.h.Log().Count("RootsZone: Roots zone has no roots to raise"), 1);
    EXPECT_FALSE(f.holder->ActiveSelf());
}

}  // namespace
