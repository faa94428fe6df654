/*
 * Checks which enter, stay and exit messages reach the components of touching objects, in which
 * step they come and who hears them. Tests place overlapping boxes, run physics steps and read the
 * messages from log components on the objects; reading a log also empties it, so each check covers
 * the time since the last one. Changes made between steps, such as moving, disabling or destroying
 * an object, show up with the next step. Several components act inside their callbacks to test
 * destruction, nested steps and exceptions there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/physics/circle_collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::Collider2D;
using engine::RigidbodyType2D;
using engine::testing::Harness;
using namespace physics_test;

using Events = std::vector<std::string>;

class ContactsTest : public ::testing::Test {
  protected:
    void SetUp() override { h.SetFrameDelta(0.02f); }  // one physics step per frame
    Harness h;
};

// Trigger enter, stay and exit for body types that the simulation itself never pairs.
struct TriggerCase {
    const char* name;
    // When this is false the object gets no body, and the type beside it is not used.
    bool moverHasBody;
    RigidbodyType2D moverType;
    bool zoneHasBody;
    RigidbodyType2D zoneType;
};

class TriggerPairs : public ContactsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairs, EnterStayExit) {
    const TriggerCase& c = GetParam();
    GameObject* zone = MakeBox(h, "Zone", {0, 0}, {2, 2}, /*trigger=*/true);
    if (c.zoneHasBody) AddBody(zone, c.zoneType);
    GameObject* mover = MakeBox(h, "Mover", {5, 0}, {1, 1});
    if (c.moverHasBody) AddBody(mover, c.moverType);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* moverLog = mover->AddComponent<ContactLog>();

    // The first step runs with the boxes apart, so the later enter must come from the move and not
    // from setting up the scene.
    h.StepPhysics(1);
    EXPECT_TRUE(moverLog->Take().empty());

    MoveTo(mover, {0.5f, 0});
    h.StepPhysics(1);
    // The mover now spans x 0 to 1 and the zone -1 to 1. Both sides hear of the pair, each with
    // the other's name.
    EXPECT_EQ(moverLog->Take(), (Events{"TriggerEnter:Zone"}));
    EXPECT_EQ(zoneLog->Take(), (Events{"TriggerEnter:Mover"}));

    h.StepPhysics(2);
    // One stay for each step after the one that brought the enter, which itself brings no stay.
    EXPECT_EQ(moverLog->Take(), (Events{"TriggerStay:Zone", "TriggerStay:Zone"}));
    EXPECT_EQ(zoneLog->Take(), (Events{"TriggerStay:Mover", "TriggerStay:Mover"}));

    MoveTo(mover, {5, 0});
    h.StepPhysics(1);
    EXPECT_EQ(moverLog->Take(), (Events{"TriggerExit:Zone"}));
    EXPECT_EQ(zoneLog->Take(), (Events{"TriggerExit:Mover"}));
    h.StepPhysics(1);
    EXPECT_TRUE(moverLog->Take().empty());
}

// Each row has a body on at least one side, which is the condition for a trigger pair; the test
// after this one covers two sides without. The dynamic mover falls under gravity, but in these few
// steps it sinks by mere centimetres and stays in the zone.
INSTANTIATE_TEST_SUITE_P(
    BodyTypes, TriggerPairs,
    ::testing::Values(TriggerCase{"KinematicIntoStaticTrigger", true, RigidbodyType2D::Kinematic,
                                  false, RigidbodyType2D::Static},
                      TriggerCase{"KinematicIntoKinematicTrigger", true, RigidbodyType2D::Kinematic,
                                  true, RigidbodyType2D::Kinematic},
                      TriggerCase{"StaticBodyIntoStaticTrigger", true, RigidbodyType2D::Static,
                                  false, RigidbodyType2D::Static},
                      TriggerCase{"DynamicIntoStaticTrigger", true, RigidbodyType2D::Dynamic, false,
                                  RigidbodyType2D::Static},
                      TriggerCase{"StaticColliderIntoKinematicTrigger", false,
                                  RigidbodyType2D::Static, true, RigidbodyType2D::Kinematic}),
    [](const auto& info) { return std::string(info.param.name); });

// The three boxes overlap one another, so both trigger against solid and trigger against trigger
// are present, and the missing bodies are what keeps them silent.
TEST_F(ContactsTest, TwoCollidersWithoutBodiesNeverTrigger) {
    GameObject* zone = MakeBox(h, "Zone", {0, 0}, {2, 2}, true);
    GameObject* wall = MakeBox(h, "Wall", {0.5f, 0}, {1, 1});
    GameObject* zone2 = MakeBox(h, "Zone2", {0, 0.5f}, {1, 1}, true);
    auto* a = zone->AddComponent<ContactLog>();
    auto* b = wall->AddComponent<ContactLog>();
    auto* c = zone2->AddComponent<ContactLog>();
    h.StepPhysics(3);
    EXPECT_TRUE(a->Take().empty());
    EXPECT_TRUE(b->Take().empty());
    EXPECT_TRUE(c->Take().empty());
}

TEST_F(ContactsTest, EnablingOverAnOverlapEntersAndDisablingExitsTheOtherSide) {
    GameObject* enemy = MakeBox(h, "Enemy", {0, 0}, {1, 1});
    AddBody(enemy, RigidbodyType2D::Kinematic);
    auto* enemyLog = enemy->AddComponent<ContactLog>();
    GameObject* sword = MakeBox(h, "Sword", {0.2f, 0}, {1, 0.2f}, true);
    auto* swordBox = sword->GetComponent<engine::BoxCollider2D>();
    auto* swordLog = sword->AddComponent<ContactLog>();
    // Switched off before the first step, so the overlap that is already there does not count yet.
    swordBox->SetEnabled(false);
    h.StepPhysics(1);
    EXPECT_TRUE(enemyLog->Take().empty());

    swordBox->SetEnabled(true);  // switched on over the enemy
    h.StepPhysics(1);
    EXPECT_EQ(enemyLog->Take(), (Events{"TriggerEnter:Sword"}));
    EXPECT_EQ(swordLog->Take(), (Events{"TriggerEnter:Enemy"}));

    swordBox->SetEnabled(false);
    // Disabling leaves the message to the next step, so code that runs in between has heard
    // nothing yet.
    EXPECT_TRUE(enemyLog->Take().empty());  // nothing before the step
    h.StepPhysics(1);
    EXPECT_EQ(enemyLog->Take(), (Events{"TriggerExit:Sword"}));
    EXPECT_TRUE(swordLog->Take().empty());  // the side that left hears nothing

    // Deactivating the object works the same way.
    swordBox->SetEnabled(true);
    h.StepPhysics(1);
    // Throws away the enter that came from switching the box on again, so the next check sees the
    // exit alone.
    enemyLog->Take();
    sword->SetActive(false);
    h.StepPhysics(1);
    EXPECT_EQ(enemyLog->Take(), (Events{"TriggerExit:Sword"}));
}

TEST_F(ContactsTest, DestroyingAColliderGivesTheOtherSideItsExitWithALiveArgument) {
    GameObject* hero = MakeBox(h, "Hero", {0, 0}, {1, 1});
    AddBody(hero, RigidbodyType2D::Kinematic);
    auto* heroLog = hero->AddComponent<ContactLog>();
    GameObject* coin = MakeBox(h, "Coin", {0.2f, 0}, {0.5f, 0.5f}, true);
    h.StepPhysics(1);
    EXPECT_EQ(heroLog->Take(), (Events{"TriggerEnter:Coin"}));

    engine::Destroy(coin);
    h.StepPhysics(1);  // the coin is removed at the end of the destroying frame
    // The log reads the name from the collider it is handed, so the coin must still be readable
    // while the exit is delivered.
    EXPECT_EQ(heroLog->Take(), (Events{"TriggerExit:Coin"}));
    h.StepPhysics(2);
    EXPECT_TRUE(heroLog->Take().empty());
    // No record of the pair may remain after its exit, or a later step would work with a collider
    // that is gone.
    EXPECT_EQ(engine::PhysicsWorld2D::Get().ContactCount(), 0);
}

class Eater : public engine::ScriptComponent {
  public:
    // Destroys the other object while the step is still handing out messages for this same pair.
    void OnTriggerEnter2D(Collider2D* other) override { engine::Destroy(other->GetGameObject()); }
};

TEST_F(ContactsTest, AColliderDestroyedInACallbackEndsItsContactsWhenRemoved) {
    GameObject* hero = MakeBox(h, "Hero", {0, 0}, {1, 1});
    AddBody(hero, RigidbodyType2D::Kinematic);
    hero->AddComponent<Eater>();
    auto* heroLog = hero->AddComponent<ContactLog>();
    MakeBox(h, "Coin", {0.2f, 0}, {0.5f, 0.5f}, true);
    h.StepPhysics(1);  // enter, destroy; the removal at the frame's end gives the exit
    // Both messages fall into one call: the enter comes in the physics step and the exit at the
    // end of the frame. The log hears the enter although the Eater beside it asks for the coin's
    // destruction.
    EXPECT_EQ(heroLog->Take(), (Events{"TriggerEnter:Coin", "TriggerExit:Coin"}));
    h.StepPhysics(1);
    EXPECT_TRUE(heroLog->Take().empty());
}

// Switching a collider off moves the last registered one into its place, so a pair may be asked
// for by its other side from then on: it stays a stay.
TEST_F(ContactsTest, PairsStayWhenTheirCollidersChangePlaces) {
    // Made first, so it is registered ahead of the row, and far enough away to touch nothing.
    GameObject* first = MakeBox(h, "First", {-10, 0}, {1, 1});
    AddBody(first, RigidbodyType2D::Kinematic);
    MakeBox(h, "Wall", {0.8f, 0.6f}, {0.5f, 0.5f});  // no body: only the row asks for it
    std::array<ContactLog*, 3> logs{};
    std::array<GameObject*, 3> row{};
    // Boxes one wide at a distance of 0.8 overlap their neighbours by 0.2, while A and C, 1.6
    // apart, do not touch. B therefore has three partners, A, C and the wall.
    for (int i = 0; i < 3; ++i) {
        row[i] = MakeBox(h, std::string(1, static_cast<char>('A' + i)),
                         {static_cast<float>(i) * 0.8f, 0}, {1, 1}, true);
        AddBody(row[i], RigidbodyType2D::Kinematic);
        logs[i] = row[i]->AddComponent<ContactLog>();
    }
    // The order of messages within a step is not part of this test, so the lists are compared
    // sorted.
    auto sorted = [](Events e) {
        std::sort(e.begin(), e.end());
        return e;
    };
    h.StepPhysics(1);
    EXPECT_EQ(sorted(logs[1]->Take()),
              (Events{"TriggerEnter:A", "TriggerEnter:C", "TriggerEnter:Wall"}));
    logs[0]->Take();
    logs[2]->Take();

    first->GetComponent<Collider2D>()->SetEnabled(false);  // C takes its place
    h.StepPhysics(2);
    EXPECT_EQ(sorted(logs[0]->Take()), (Events{"TriggerStay:B", "TriggerStay:B"}));
    // Two steps give two stays for each partner. A pair lost in the change of places would show up
    // as an exit and a new enter.
    EXPECT_EQ(sorted(logs[1]->Take()),
              (Events{"TriggerStay:A", "TriggerStay:A", "TriggerStay:C", "TriggerStay:C",
                      "TriggerStay:Wall", "TriggerStay:Wall"}));
    EXPECT_EQ(sorted(logs[2]->Take()), (Events{"TriggerStay:B", "TriggerStay:B"}));

    MoveTo(row[2], {5, 0});
    h.StepPhysics(1);
    EXPECT_EQ(sorted(logs[1]->Take()),
              (Events{"TriggerExit:C", "TriggerStay:A", "TriggerStay:Wall"}));
    EXPECT_EQ(logs[2]->Take(), (Events{"TriggerExit:B"}));
}

// Runs a physics step from its first stay.
class Stepper : public engine::ScriptComponent {
  public:
    bool stepped = false;
    void OnTriggerStay2D(Collider2D*) override {
        // The inner step calls this method again, so the flag is set before that step starts;
        // otherwise the calls would nest without end.
        if (stepped) return;
        stepped = true;
        engine::PhysicsWorld2D::Get().PhysicsStep(0.02f);
    }
};

// The pairs of a step are told apart from those of the step run from one of its callbacks.
TEST_F(ContactsTest, AStepRunFromACallbackLeavesTheOuterStepsPairsAlone) {
    MakeBox(h, "Zone", {0, 0}, {4, 4}, true);
    GameObject* stepper = MakeBox(h, "Stepper", {-1, 0}, {1, 1});
    AddBody(stepper, RigidbodyType2D::Kinematic);
    auto* s = stepper->AddComponent<Stepper>();
    std::array<ContactLog*, 2> logs{};
    std::array<GameObject*, 2> others{};
    // Near at x 0 and Far at x 1 both lie in the zone, which reaches from -2 to 2. Near stays
    // there, while Far is moved out below.
    for (int i = 0; i < 2; ++i) {
        others[i] = MakeBox(h, i == 0 ? "Near" : "Far", {static_cast<float>(i), 0}, {1, 1});
        AddBody(others[i], RigidbodyType2D::Kinematic);
        logs[i] = others[i]->AddComponent<ContactLog>();
    }
    h.StepPhysics(1);
    EXPECT_EQ(logs[0]->Take(), (Events{"TriggerEnter:Zone"}));
    EXPECT_EQ(logs[1]->Take(), (Events{"TriggerEnter:Zone"}));

    MoveTo(others[1], {10, 0});  // leaves in the step the stepper steps from
    h.StepPhysics(1);
    ASSERT_TRUE(s->stepped);
    // The inner step tells both; the outer one goes on with its own pairs.
    EXPECT_EQ(logs[0]->Take(), (Events{"TriggerStay:Zone", "TriggerStay:Zone"}));
    // The inner and the outer step both find Far outside, but the exit may be told once. Near,
    // still inside, gets one stay from each of the two.
    EXPECT_EQ(logs[1]->Take(), (Events{"TriggerExit:Zone"}));
    h.StepPhysics(1);
    EXPECT_EQ(logs[0]->Take(), (Events{"TriggerStay:Zone"}));
    EXPECT_TRUE(logs[1]->Take().empty());
}

TEST_F(ContactsTest, ChildCollidersReportToTheirBodysObjectToo) {
    GameObject* hero = h.Create("Hero");
    AddBody(hero, RigidbodyType2D::Kinematic);
    auto* heroLog = hero->AddComponent<ContactLog>();
    GameObject* foot = h.Create("Foot");
    foot->GetTransform()->SetParent(hero->GetTransform());
    // The foot has a collider but no body of its own, so it belongs to the nearest body above it,
    // that of the hero.
    AddBox(foot, {0.5f, 0.5f});
    auto* footLog = foot->AddComponent<ContactLog>();
    EXPECT_EQ(foot->GetComponent<Collider2D>()->AttachedRigidbody(),
              hero->GetComponent<engine::Rigidbody2D>());
    MakeBox(h, "Puddle", {0, 0}, {1, 1}, true);
    h.StepPhysics(1);
    EXPECT_EQ(footLog->Take(), (Events{"TriggerEnter:Puddle"}));
    // The same contact is told twice, once on the collider's object and once on the object that
    // holds the body, each time with the puddle as the other side.
    EXPECT_EQ(heroLog->Take(), (Events{"TriggerEnter:Puddle"}));
}

// Writes what it hears to a log that outlives it.
class SharedLog : public engine::ScriptComponent {
  public:
    // Points to a list of the test and has to be set before the first step, because Add writes
    // through it. Keeping the list outside lets the test see what a destroyed component heard.
    Events* out = nullptr;
    std::string who;
    void OnTriggerEnter2D(Collider2D* other) override { Add("Enter", other); }
    void OnTriggerStay2D(Collider2D* other) override { Add("Stay", other); }

  private:
    void Add(const char* what, Collider2D* other) {
        out->push_back(who + ":" + what + ":" + other->GetGameObject()->Name());
    }
};

// Who hears a contact is looked up again whenever an object's components change, on the
// collider's object and on its body's.
TEST_F(ContactsTest, ReceiversAddedOrDestroyedDuringAnOverlapHearFromTheNextStep) {
    Events log;
    // Sets the list and the name right after adding the component, before a step can send it a
    // message.
    auto listen = [&](GameObject* go, std::string who) {
        auto* l = go->AddComponent<SharedLog>();
        l->out = &log;
        l->who = std::move(who);
        return l;
    };
    GameObject* hero = h.Create("Hero");
    AddBody(hero, RigidbodyType2D::Kinematic);
    GameObject* foot = h.Create("Foot");
    foot->GetTransform()->SetParent(hero->GetTransform());
    AddBox(foot, {0.5f, 0.5f});
    SharedLog* first = listen(foot, "first");
    MakeBox(h, "Puddle", {0, 0}, {1, 1}, true);
    h.StepPhysics(1);
    EXPECT_EQ(log, (Events{"first:Enter:Puddle"}));

    log.clear();
    listen(foot, "late");
    SharedLog* body = listen(hero, "body");
    engine::Destroy(first);
    h.StepPhysics(1);
    // The destroyed receiver is silent and the two new ones hear a stay, since the overlap itself
    // did not begin again. The collider's object is told before the body's object.
    EXPECT_EQ(log, (Events{"late:Stay:Puddle", "body:Stay:Puddle"}));

    log.clear();
    engine::Destroy(body);
    h.StepPhysics(1);
    EXPECT_EQ(log, (Events{"late:Stay:Puddle"}));

    log.clear();
    listen(hero, "again");
    h.StepPhysics(1);
    // A receiver put on the body's object after the earlier one was destroyed is found again, so
    // an empty result from the step before must not be kept.
    EXPECT_EQ(log, (Events{"late:Stay:Puddle", "again:Stay:Puddle"}));
}

TEST_F(ContactsTest, DynamicBodyLandsWithCollisionEnterStayAndUpwardNormal) {
    GameObject* ground = MakeBox(h, "Ground", {0, -0.5f}, {10, 1});
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* crate = MakeBox(h, "Crate", {0, 1}, {1, 1});
    AddBody(crate, RigidbodyType2D::Dynamic);
    auto* crateLog = crate->AddComponent<ContactLog>();

    bool landed = false;
    // The crate falls 0.5, about 16 steps. The loop ends with the first message, so the check
    // below sees the enter before a stay can follow; the limit of 100 ends a run without a
    // landing.
    for (int i = 0; i < 100 && !landed; ++i) {
        h.StepPhysics(1);
        landed = !crateLog->events.empty();
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(crateLog->Take(), (Events{"CollisionEnter:Ground"}));
    EXPECT_EQ(groundLog->Take(), (Events{"CollisionEnter:Crate"}));
    const engine::Collision2D& hit = crateLog->collisions.back();
    ASSERT_GT(hit.ContactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-4f);  // from the ground towards the crate
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    // In a collision otherCollider is the receiver's own collider, here the crate's.
    EXPECT_EQ(hit.otherCollider.Get(), crate->GetComponent<Collider2D>());
    // The ground hears of the same contact with the normal turned round, so a handler can rely on
    // it pointing towards its own side.
    EXPECT_NEAR(groundLog->collisions.back().GetContact(0).normal.y, -1.0f, 1e-4f);

    h.StepPhysics(1);
    EXPECT_EQ(crateLog->Take(), (Events{"CollisionStay:Ground"}));
    EXPECT_TRUE(
        crate->GetComponent<engine::Rigidbody2D>()->IsTouching(ground->GetComponent<Collider2D>()));
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.03f);
}

TEST_F(ContactsTest, LayerMatrixFiltersCollisionsAndTriggers) {
    constexpr int kGhost = 14, kWall = 15;
    engine::Physics2D::IgnoreLayerCollision(kGhost, kWall);
    // Asked with the layers swapped: the setting holds for the pair in both orders.
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(kWall, kGhost));
    EXPECT_FALSE(engine::Physics2D::GetLayerCollisionMask(kGhost).Contains(kWall));
    MakeBox(h, "Floor", {0, -0.5f}, {10, 1}, false, kWall);
    GameObject* zone = MakeBox(h, "Zone", {0, 3}, {4, 1}, true, kWall);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // Starts in the middle of the zone and above the floor, so without the filter it would set off
    // the trigger at once and then land.
    GameObject* ghost = MakeBox(h, "Ghost", {0, 3}, {1, 1}, false, kGhost);
    AddBody(ghost, RigidbodyType2D::Dynamic);
    h.StepPhysics(100);
    EXPECT_TRUE(zoneLog->Take().empty());
    // Two seconds of free fall cover nearly 20 units, so -2 leaves a wide margin and still lies
    // well below the floor.
    EXPECT_LT(ghost->GetTransform()->Position().y, -2.0f);  // fell through the floor
}

TEST_F(ContactsTest, ContactQueriesReflectTheLastStepWithTriggersAndCapacity) {
    GameObject* elevator = MakeBox(h, "Elevator", {0, 0}, {3, 1}, true);
    AddBody(elevator, RigidbodyType2D::Kinematic);
    auto* zone = elevator->GetComponent<Collider2D>();
    MakeBox(h, "A", {-1, 0}, {0.5f, 0.5f});
    MakeBox(h, "B", {1, 0}, {0.5f, 0.5f});
    std::array<Collider2D*, 4> all{};
    // The boxes overlap already, but contacts are found by a step and not by the query, so the
    // answer is still 0.
    EXPECT_EQ(engine::Physics2D::GetContacts(zone, all), 0);  // no step yet
    h.StepPhysics(1);
    EXPECT_EQ(engine::Physics2D::GetContacts(zone, all), 2);
    std::array<Collider2D*, 1> one{};
    // The count is limited by the room in the array: two contacts exist, one fits, and 1 is
    // returned. The array filled before keeps its entries for the next check.
    EXPECT_EQ(engine::Physics2D::GetContacts(zone, one), 1);
    EXPECT_TRUE(engine::Physics2D::IsTouching(zone, all[0]));
    EXPECT_TRUE(zone->IsTouchingLayers());
    // Neither A nor B is on layer 9, so the filter removes both.
    EXPECT_EQ(engine::Physics2D::GetContacts(
                  zone, engine::ContactFilter2D::Layers(engine::LayerMask(1u << 9)), all),
              0);
}

class Thrower : public engine::ScriptComponent {
  public:
    void OnTriggerEnter2D(Collider2D*) override { throw std::runtime_error("bad handler"); }
};

TEST_F(ContactsTest, AThrowingHandlerIsLoggedAndOthersStillHearIt) {
    GameObject* zone = MakeBox(h, "Zone", {0, 0}, {2, 2}, true);
    // Added before the log on the same object, so the log shows that the exception did not end the
    // delivery for the others.
    zone->AddComponent<Thrower>();
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* mover = MakeBox(h, "Mover", {0, 0}, {1, 1});
    AddBody(mover, RigidbodyType2D::Kinematic);
    h.StepPhysics(1);
    EXPECT_EQ(log->Take(), (Events{"TriggerEnter:Mover"}));
    // One throw makes one entry; the mover's side adds none.
    EXPECT_EQ(h.Log().Entries().size(), 1u);
}

}  // namespace
