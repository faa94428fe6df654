/*
 * Runs coin boxes and their souls in a simulated level and checks them from creation through
 * opening, flight, pickup and checkpoint restore. The fixture's builders place a hero, boxes,
 * souls and a floor; the tests then step the harness and compare positions, flags and recorded
 * sound requests. UnlockBox hands a box's souls over to the level, where a hero within reach draws
 * them in. Release velocities are read before the next step, while they still hold the bare
 * impulse. The snapshot tests add a save menu, and its saves and loads settle whether a soul stays
 * free or goes with its box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"
#include "game/world/coin_box.hpp"
#include "game/world/coin_soul.hpp"
#include "game/world/little_soul_glow_control.hpp"
#include "game/world/sould_helper_script.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::CoinBox;
using game::CoinSoul;

constexpr const char* kBoxTemplate = "AdditionalObjects/CoinBox";

// A level world on the shipped assets: the soul and box templates, the box's skeleton and the
// souls' animator come from assets/. One physics step per frame.
class CoinWorld : public ::testing::Test {
  protected:
    // A frame is 0.02 s, so 50 steps make one simulated second. Several expectations below repeat
    // 0.02f in their own arithmetic and have to change together with this value.
    CoinWorld() : h({.frameDelta = 0.02f, .assetsDirectory = PLATFORMER_ASSETS_DIR}) {
        // A fixed seed gives each test the same random sequence on every run. Values drawn at
        // random are still checked as ranges, so another seed should not matter.
        engine::Random::Seed(11);
    }

    // The hero without a character controller: it stands where the test puts it.
    game::FSMCharacterControl* MakeHero(Vector3 at, float facing = 1) {
        GameObject* go = h.Create("Hero");
        go->SetTag("Player");
        go->GetTransform()->SetPosition(at);
        // The facing is stored as the x scale: -1 mirrors the hero, and an opened box throws its
        // pieces along that sign.
        go->GetTransform()->SetLocalScale({facing, 1, 1});
        return go->AddComponent<game::FSMCharacterControl>();
    }
    // Its sword, at a world position.
    void GiveSword(game::FSMCharacterControl* hero, Vector3 at) {
        GameObject* go = h.Create("SwordColliders");
        go->GetTransform()->SetParent(hero->GetTransform(), false);
        // The position is set after the parenting, so the sword ends up at this world point
        // whatever the hero's place and mirrored scale.
        go->GetTransform()->SetPosition(at);
        // The box takes the direction of the throw from a hero that has a sword. Without this link
        // it logs a message and lets its pieces fall.
        hero->Sword = go->AddComponent<game::SwordController>();
    }

    // A placed box from its template.
    CoinBox* PlaceBox(Vector3 at) {
        auto source = engine::Resources::LoadTemplate(kBoxTemplate);
        EXPECT_NE(source, nullptr);
        GameObject* go = engine::Instantiate(*source, at, engine::Quaternion::Identity());
        return go->GetComponent<CoinBox>();
    }

    // A soul from the shipped template, free in the level.
    CoinSoul* FreeSoul(Vector3 at) {
        auto source = engine::Resources::LoadTemplate(CoinBox::SoulTemplatePath);
        EXPECT_NE(source, nullptr);
        GameObject* go = engine::Instantiate(*source, at, engine::Quaternion::Identity());
        return go->GetComponent<CoinSoul>();
    }

    // A solid floor whose top is at y = top.
    void Floor(float top) {
        GameObject* go = h.Create("Floor");
        go->SetLayer(std::string_view("Map"));
        // The collider is 2 high and centred on the object, so the centre sits 1 below the wanted
        // surface. Floor(0) spans y from -2 to 0 and x from -100 to 100.
        go->GetTransform()->SetPosition({0, top - 1, 0});
        go->AddComponent<engine::BoxCollider2D>()->SetSize({200, 2});
    }

    // "name|range|min|max" of every one-shot sound the box requests.
    void RecordSounds(CoinBox* box) {
        box->SoundEvent().AddListener(
            [this](const std::string& name, bool range, int min, int max) {
                sounds.push_back(name + "|" + (range ? "range" : "plain") + "|" +
                                 std::to_string(min) + "|" + std::to_string(max));
            },
            box);
    }
    // "clip|on" or "clip|off" of every loop request of the soul.
    void RecordLoops(CoinSoul* soul) {
        soul->SoundLoopAdditionalEvent().AddListener(
            [this](const std::string& name, bool on) {
                loops.push_back(name + (on ? "|on" : "|off"));
            },
            soul);
    }
    // Matches the whole entry, numbers included, so the same sound requested with another range is
    // not counted.
    int Count(const std::vector<std::string>& list, const std::string& entry) const {
        int n = 0;
        for (const std::string& s : list) n += s == entry ? 1 : 0;
        return n;
    }

    static Vector3 At(const CoinSoul* soul) { return soul->GetTransform()->Position(); }
    static engine::Rigidbody2D* Body(engine::Transform* t) {
        return t->GetGameObject()->GetComponent<engine::Rigidbody2D>();
    }
    // Empty slots are left out, so the result can be shorter than CoinTransforms and its indices
    // can shift. Tests that index into it check the size first. Call it before the box is gone;
    // the souls it returns can outlive the box.
    std::vector<CoinSoul*> BoxSouls(CoinBox* box) {
        std::vector<CoinSoul*> out;
        for (const auto& t : box->CoinTransforms) {
            if (t) out.push_back(t->GetGameObject()->GetComponent<CoinSoul>());
        }
        return out;
    }
    // Reads the alpha from the material of the renderer beside the box's skeleton, so it needs a
    // box with AnimationSystem set, such as one from the template.
    float BoxAlpha(CoinBox* box) {
        auto* renderer = box->AnimationSystem->GetComponent<engine::Renderer>();
        return renderer->GetMaterial()->GetColor("_Color").a;
    }

    engine::testing::Harness h;
    // One log for every box recorded in a test, in the order of the requests; the entries do not
    // say which box made them.
    std::vector<std::string> sounds;
    std::vector<std::string> loops;
};

// ---------------------------------------------------------------------------------------------
// The enemy's drop

struct DropCase {
    const char* name;
    int count;
    // The expected sideways speeds in soul order, -1 + 2 * i / count. With 3 souls that is -1,
    // -1/3, 1/3; with 5 the step is 0.4. The row stops short of +1, so the spread leans to the
    // left.
    std::vector<float> horizontal;
};

TEST_F(CoinWorld, AnEnemysDropReleasesItsSoulsSpreadFromMinusOne) {
    const DropCase cases[] = {
        {"small enemy", 3, {-1, -1.0f / 3, 1.0f / 3}},
        {"large enemy", 5, {-1, -0.6f, -0.2f, 0.2f, 0.6f}},
    };
    float x = 0;
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The enemies stand 20 apart, which makes each soul's x position show which enemy it came
        // from.
        x += 20;
        GameObject* enemy = h.Create("Enemy");
        enemy->SetTag("NPC");
        enemy->GetTransform()->SetPosition({x, 4, 0});

        // Added to an active object, the box sets itself up at once with a count of 0.
        auto* box = enemy->AddComponent<CoinBox>();
        EXPECT_TRUE(box->Initialized());
        EXPECT_EQ(box->CoinTransforms.Length(), 0);

        box->CoinsCount = c.count;
        // The box already counts as initialized, with no souls. This second call with true is what
        // builds the souls for the new count.
        box->Initialize(true);
        ASSERT_EQ(box->CoinTransforms.Length(), c.count);
        for (const auto& t : box->CoinTransforms) {
            ASSERT_TRUE(t);
            EXPECT_FALSE(t->GetGameObject()->ActiveSelf()) << "souls wait hidden";
        }

        box->UnlockBox();
        // No frame runs between the release and these checks, so the souls are still at the
        // enemy's position and gravity has not yet changed their speed.
        const std::vector<CoinSoul*> souls = BoxSouls(box);
        ASSERT_EQ(souls.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            CoinSoul* soul = souls[static_cast<std::size_t>(i)];
            EXPECT_TRUE(soul->GetGameObject()->ActiveInHierarchy());
            EXPECT_TRUE(soul->Boxed);
            EXPECT_EQ(soul->ConnectedWith.Get(), enemy->GetTransform());
            EXPECT_FALSE(soul->BlockFlying);
            EXPECT_NEAR(At(soul).x, x, 1e-5f);
            EXPECT_NEAR(At(soul).y, 4, 1e-5f);
            engine::Rigidbody2D* body = Body(soul->GetTransform());
            EXPECT_EQ(body->BodyType(), engine::RigidbodyType2D::Dynamic);
            // Impulse over a mass of 1.
            EXPECT_NEAR(body->Velocity().x, c.horizontal[static_cast<std::size_t>(i)], 1e-5f);
            // The upward speed is held to a range of 3 to 4, while the sideways speed is exact for
            // each index.
            EXPECT_GE(body->Velocity().y, 3);
            EXPECT_LE(body->Velocity().y, 4);
        }
    }
    // The first enemy's 3 souls are still in the level beside the second one's 5.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Soul").size(), 8u);
}

TEST_F(CoinWorld, AnEnemysBoxStaysOnTheEnemyWithoutBreaking) {
    GameObject* enemy = h.Create("Enemy");
    auto* box = enemy->AddComponent<CoinBox>();
    RecordSounds(box);
    box->CoinsCount = 3;
    box->Initialize(true);
    box->UnlockBox();
    // A placed box is gone 2 s after it opens, so 2.5 s is long enough to show that this one
    // stays.
    h.StepSeconds(2.5f);
    EXPECT_TRUE(enemy->IsAlive());
    EXPECT_TRUE(box->IsAlive());
    EXPECT_FALSE(box->Fading());
    EXPECT_TRUE(sounds.empty());
}

// ---------------------------------------------------------------------------------------------
// Souls in flight

TEST_F(CoinWorld, ASoulFliesOnceTheHeroComesWithinReachAndKeepsFlying) {
    game::FSMCharacterControl* hero = MakeHero({0, 0, 0});
    // The two souls bracket the reach: at a distance of 2.6 a soul stays, at 2.4 it flies.
    CoinSoul* far = FreeSoul({2.6f, 0, 0});
    CoinSoul* near = FreeSoul({0, 2.4f, 0});
    RecordLoops(near);
    h.Step(5);
    EXPECT_NEAR(At(far).x, 2.6f, 1e-6f);
    EXPECT_FALSE(far->ToPlayer());
    EXPECT_TRUE(near->ToPlayer());
    EXPECT_TRUE(near->Looped());
    EXPECT_EQ(loops, std::vector<std::string>{"Fly|on"});
    EXPECT_LT(At(near).y, 2.4f);

    // The hero runs away: the soul follows, closing 8 x dt of the gap every frame.
    hero->GetTransform()->SetPosition({30, 0, 0});
    const Vector3 before = At(near);
    h.Step();
    // The step covers 0.02 * 8 = 0.16 of the gap, so with the hero about 30 away the soul moves
    // some 4.8 in x. That gap is far beyond the reach at which flight starts, which shows that a
    // flying soul does not drop out of flight.
    const Vector3 expected = before + (Vector3(30, 0, 0) - before) * (0.02f * 8);
    EXPECT_NEAR(At(near).x, expected.x, 1e-4f);
    EXPECT_NEAR(At(near).y, expected.y, 1e-4f);
    // Each frame leaves 0.84 of the gap. After 61 frames a gap of 30 has shrunk to less than
    // 0.001, well inside the tolerance of 0.01.
    h.Step(60);
    EXPECT_NEAR(At(near).x, 30, 0.01f);
    EXPECT_EQ(loops.size(), 1u) << "the loop is requested once";
}

TEST_F(CoinWorld, ASoulShownInAClosedBoxNeverFlies) {
    MakeHero({0, 0, 0});
    // The box stands right on the hero, so distance cannot be what holds the souls back;
    // BlockFlying does.
    CoinBox* box = PlaceBox({0, 0, 0});
    h.Step(30);
    for (CoinSoul* soul : BoxSouls(box)) {
        EXPECT_TRUE(soul->BlockFlying);
        EXPECT_TRUE(soul->GetGameObject()->ActiveInHierarchy());
        EXPECT_FALSE(soul->ToPlayer());
        EXPECT_EQ(soul->GetTransform()->Parent(), box->SpawnIn.Get());
    }
}

TEST_F(CoinWorld, APickedUpSoulStopsShrinksAndSwitchesOff) {
    MakeHero({0, 0, 0});
    CoinSoul* soul = FreeSoul({1, 0, 0});
    // The soul has to be in flight first, or the later check that it stops would prove nothing.
    h.Step(3);
    ASSERT_TRUE(soul->ToPlayer());

    // What the hero's pickup does after counting the soul.
    soul->InitiateDestruction();
    EXPECT_FALSE(soul->Collider()->Enabled());
    // The two pickup effects, playing at the soul's position.
    int effects = 0;
    // The effects are found by the names of their clones. Copies that still have a parent are
    // passed over, because the ones that count stand free in the level and do not shrink or switch
    // off with the soul.
    for (const auto& o : h.GetEngine().Objects()) {
        if (o->Name() != "ToCounterParticles(Clone)" && o->Name() != "OnDestroyParticles(Clone)")
            continue;
        if (o->GetTransform()->Parent() != nullptr) continue;
        ++effects;
        EXPECT_TRUE(o->ActiveSelf());
        EXPECT_NEAR(o->GetTransform()->Position().x, At(soul).x, 1e-5f);
    }
    EXPECT_EQ(effects, 2);

    const Vector3 stopped = At(soul);
    float lastScale = soul->GetTransform()->LocalScale().x;
    // The limit of 100 frames ends the loop if the soul fails to switch off. A soul of scale 1
    // loses 0.08 a frame and needs about ten.
    for (int frame = 0; frame < 100 && soul->GetGameObject()->ActiveSelf(); ++frame) {
        h.Step();
        const Vector3 s = soul->GetTransform()->LocalScale();
        EXPECT_NEAR(s.x, lastScale - 4 * 0.02f, 1e-5f);  // DestructionSpeed 4
        EXPECT_EQ(s.y, s.x);
        EXPECT_EQ(s.z, 0);
        EXPECT_NEAR(At(soul).x, stopped.x, 1e-6f) << "a soul without its trigger stops";
        // It switches off in the frame its x scale reaches 0.2.
        EXPECT_EQ(soul->GetGameObject()->ActiveSelf(), s.x > 0.2f);
        lastScale = s.x;
    }
    EXPECT_FALSE(soul->GetGameObject()->ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Placed boxes

TEST_F(CoinWorld, APlacedBoxPlaysItsIdleAndSoundsOnItsJumpEvent) {
    CoinBox* box = PlaceBox({0, 0, 0});
    RecordSounds(box);
    h.Step();
    engine::TrackEntry* idle = box->AnimationSystem->State()->GetCurrent(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->AnimationName(), "animation");
    EXPECT_TRUE(idle->Loop());
    h.StepSeconds(1.5f);  // the event comes at 1.45 s
    EXPECT_EQ(sounds, std::vector<std::string>{"Jump_|range|1|2"});
    // This brings the total to 3.52 s. The looped idle has raised its event a second time but not
    // a third, so each pass asks for the sound once.
    h.StepSeconds(2);
    EXPECT_EQ(Count(sounds, "Jump_|range|1|2"), 2);
}

TEST_F(CoinWorld, TheSwordOpensAPlacedBoxWhichBreaksFadesAndFreesItsSouls) {
    GiveSword(MakeHero({-1.5f, 0, 0}, -1), {-1.5f, 2, 0});  // facing left, the sword up high
    CoinBox* box = PlaceBox({0, 0, 0});
    RecordSounds(box);
    h.Step(3);  // the pieces' bodies take their bones' places
    GameObject* sparkles = box->ParticlesObject.Get();
    ASSERT_NE(sparkles, nullptr);
    // The souls are collected while the box still exists; they are checked again at the end, after
    // it has been destroyed.
    const std::vector<CoinSoul*> souls = BoxSouls(box);
    ASSERT_EQ(souls.size(), 3u);

    // What the sword's contact with a "CoinBox" collider calls.
    box->UnlockBox();
    EXPECT_EQ(sounds, std::vector<std::string>{"Destruction|plain|0|0"});
    EXPECT_FALSE(box->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_FALSE(sparkles->IsAlive());

    engine::SkeletonAnimation* skeleton = box->AnimationSystem.Get();
    engine::TrackEntry* death = skeleton->State()->GetCurrent(0);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->AnimationName(), "death");
    EXPECT_FALSE(death->Loop());
    // A constraint with a mix of 0 has no effect on its bones, so none of them pulls on the pieces
    // once the box is broken.
    for (engine::IkConstraint& ik : skeleton->GetSkeleton()->IkConstraints())
        EXPECT_EQ(ik.Mix(), 0);
    for (engine::TransformConstraint& tc : skeleton->GetSkeleton()->TransformConstraints()) {
        EXPECT_EQ(tc.RotateMix(), 0);
        EXPECT_EQ(tc.TranslateMix(), 0);
        EXPECT_EQ(tc.ScaleMix(), 0);
        EXPECT_EQ(tc.ShearMix(), 0);
    }
    ASSERT_EQ(box->PartsToMove.Length(), 2);
    for (const auto& piece : box->PartsToMove) {
        EXPECT_TRUE(piece->Simulated());
        // The gravity scale is set at the opening but has not acted yet, so the velocities below
        // are those of the throw alone.
        EXPECT_EQ(piece->GravityScale(), 3);
        EXPECT_EQ(piece->GetComponent<engine::BoneFollower>()->Mode(),
                  engine::BoneFollowerMode::Override);
        // The hero's local scale (-1, 1) times a strength in [0.3, 0.4], over a mass of 1.
        EXPECT_LE(piece->Velocity().x, -0.3f);
        EXPECT_GE(piece->Velocity().x, -0.4f);
        // One strength multiplies both axes. At 0.35 the piece gets (-0.35, 0.35): away to the
        // left and up by the same amount.
        EXPECT_NEAR(piece->Velocity().y, -piece->Velocity().x, 1e-5f);
    }
    // Struck at the sword: the left piece (sword above and right of it, relative to the blow)
    // spins one way, the right piece the other.
    EXPECT_GT(box->PartsToMove[0]->AngularVelocity(), 0);
    EXPECT_LT(box->PartsToMove[1]->AngularVelocity(), 0);

    const float horizontal[] = {-1, -1.0f / 3, 1.0f / 3};
    for (std::size_t i = 0; i < souls.size(); ++i) {
        CoinSoul* soul = souls[i];
        // The souls must have left the box's hierarchy, or they would be destroyed along with it
        // at the end of the fade.
        EXPECT_EQ(soul->GetTransform()->Parent(), nullptr);
        EXPECT_EQ(soul->GetTransform()->LocalScale(), Vector3::One());
        EXPECT_FALSE(soul->BlockFlying);
        EXPECT_TRUE(soul->Collider()->Enabled());
        EXPECT_NEAR(Body(soul->GetTransform())->Velocity().x, horizontal[i], 1e-5f);
    }

    // The fade: full alpha through the first second, falling to 0 in the second.
    h.StepSeconds(1);
    EXPECT_TRUE(box->Fading());
    EXPECT_GE(BoxAlpha(box), 0.99f);
    // At 1.5 s half of the fading second has passed, so about half of the alpha is left.
    h.StepSeconds(0.5f);
    EXPECT_NEAR(BoxAlpha(box), 0.5f, 0.05f);
    // The handle turns false once the box is destroyed, so it can still be asked when the raw
    // pointer is no longer usable. The next checks bracket the end: alive at 1.9 s, gone at 2.1 s.
    const engine::Handle<CoinBox> opened = box;
    h.StepSeconds(0.4f);
    EXPECT_TRUE(opened);
    h.StepSeconds(0.2f);
    EXPECT_FALSE(opened) << "gone 2 s after opening";
    for (CoinSoul* soul : souls) {
        EXPECT_TRUE(soul->IsAlive());
        EXPECT_TRUE(soul->ToPlayer()) << "the hero stands by the box";
    }
    // The count covers the whole life of the box, so the fade and the removal ask for no second
    // sound.
    EXPECT_EQ(Count(sounds, "Destruction|plain|0|0"), 1);
}

TEST_F(CoinWorld, SoulsListedByTheDesignerAreReleasedAsTheyAreAndMissingOnesSkipped) {
    GameObject* boxObject = h.Create("Box");
    // A box added to an active object sets itself up at once. Keeping the object off delays that
    // until the list below is filled.
    boxObject->SetActive(false);
    auto* box = boxObject->AddComponent<CoinBox>();
    boxObject->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    box->CoinsCount = 3;
    std::vector<CoinSoul*> listed;
    box->CoinTransforms = engine::Array<engine::Handle<engine::Transform>>(3);
    for (int i = 0; i < 3; ++i) {
        CoinSoul* soul = FreeSoul({static_cast<float>(i), 1, 0});
        soul->GetTransform()->SetParent(boxObject->GetTransform(), true);
        // Scale, collider and BlockFlying start out opposite to what a release leaves behind, so
        // each check after UnlockBox shows a real change.
        soul->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
        soul->Collider()->SetEnabled(false);
        soul->BlockFlying = true;
        box->CoinTransforms[i] = soul->GetTransform();
        listed.push_back(soul);
    }
    // Switching the object on runs the setup. As the list is already filled, the box keeps it and
    // makes no souls of its own.
    boxObject->SetActive(true);
    EXPECT_EQ(box->CoinTransforms.Length(), 3);
    for (const auto& coin : box->Coins()) EXPECT_FALSE(coin) << "the box makes none";
    EXPECT_EQ(box->CoinTransforms[0].Get(), listed[0]->GetTransform());

    // One listed soul has gone since (as one that removed itself at a restore does).
    engine::Destroy(listed[1]->GetGameObject());
    box->UnlockBox();
    for (std::size_t i : {0u, 2u}) {
        CoinSoul* soul = listed[i];
        EXPECT_EQ(soul->GetTransform()->Parent(), nullptr);
        EXPECT_EQ(soul->GetTransform()->LocalScale(), Vector3::One());
        EXPECT_TRUE(soul->Collider()->Enabled());
        EXPECT_FALSE(soul->BlockFlying);
        EXPECT_EQ(Body(soul->GetTransform())->BodyType(), engine::RigidbodyType2D::Dynamic);
    }
    // Spread over the listed length, missing one included.
    EXPECT_NEAR(Body(listed[0]->GetTransform())->Velocity().x, -1, 1e-5f);
    // The soul in slot 2 of 3 gets -1 + 4/3 = 1/3. Had the missing soul been dropped from the
    // count, the spread over two would give it 0.
    EXPECT_NEAR(Body(listed[2]->GetTransform())->Velocity().x, 1.0f / 3, 1e-5f);
}

TEST_F(CoinWorld, AnEmptyPlacedBoxWithoutSkeletonStillBreaksAndFades) {
    GameObject* boxObject = h.Create("Bare box");
    boxObject->SetTag("CoinBox");
    boxObject->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    auto* box = boxObject->AddComponent<CoinBox>();
    RecordSounds(box);
    // CoinsCount was never set here, so the box has no souls to release, and the tag search below
    // has to come back empty.
    h.Step();
    box->UnlockBox();
    EXPECT_TRUE(
        h.Log().Contains("CoinBox: Bare box: it has no skeleton; it breaks without "
                         "animation"));
    EXPECT_EQ(sounds, std::vector<std::string>{"Destruction|plain|0|0"});
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Soul").empty());
    const engine::Handle<GameObject> broken = boxObject;
    // The 2 s to removal run down even though there is no skeleton to fade.
    h.StepSeconds(2.1f);
    EXPECT_FALSE(broken);
}

// ---------------------------------------------------------------------------------------------
// Checkpoint snapshots

class CoinSnapshots : public CoinWorld {
  protected:
    CoinSnapshots() {
        GameObject* menu = h.Create("SaveLoadMenu");
        // The local object hides the member of the same name, hence this->. The base fixture is
        // built first, so the harness is ready for use here.
        this->menu = menu->AddComponent<game::SaveLoadMenu>();
    }
    game::SaveLoadMenu* menu = nullptr;
};

TEST_F(CoinSnapshots, ASnapshotCarriesTheSoulsFlagsButNeverItsBox) {
    GameObject* boxObject = h.Create("Box");
    CoinSoul* soul = FreeSoul({0, 0, 0});
    soul->Boxed = true;
    soul->ConnectedWith = boxObject->GetTransform();
    soul->WasCollected = true;
    const game::ObjectComponent packed = menu->PackComponent(soul);
    EXPECT_EQ(packed.componentName, "Assets.Scripts.AdditionalObjects.CoinSoul");
    std::vector<std::string> names;
    for (const auto& entry : packed.fields) names.emplace_back(entry.name);
    // The flags and the flight loop's event (shared); no references, and neither Boxed nor
    // ConnectedWith.
    EXPECT_EQ(names, (std::vector<std::string>{"DestructionSpeed", "_toPlayer", "BlockFlying",
                                               "WasCollected", "_soundLoopEvent", "_looped"}));

    const game::ObjectComponent boxPacked = menu->PackComponent(PlaceBox({5, 0, 0}));
    names.clear();
    for (const auto& entry : boxPacked.fields) names.emplace_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CoinsCount", "_initialized",
                                               "_instantiatedFromCode", "_soundEvent", "_fading"}));
}

struct RestoreCase {
    const char* name;
    bool boxed;
    // What has become of the box when the restore comes. None means the soul has no link to a box,
    // although the test creates one in every case.
    enum { None, Live, Inactive, Destroyed } box;
    bool survives;
    // Checked for surviving souls alone; for the others the loop moves on before reading it.
    bool colliderAfter;
};

TEST_F(CoinSnapshots, ARestoredSoulComesBackFreeOrBoxedOrRemovesItself) {
    // A free soul survives with its collider on. A boxed one survives if its box is alive and
    // active, and keeps its collider off because it is back inside; otherwise it removes itself.
    const RestoreCase cases[] = {
        {"free soul", false, RestoreCase::None, true, true},
        {"boxed soul of a live box", true, RestoreCase::Live, true, false},
        {"boxed soul of a switched-off box", true, RestoreCase::Inactive, false, false},
        {"boxed soul of a destroyed box", true, RestoreCase::Destroyed, false, false},
        {"boxed soul without a box", true, RestoreCase::None, false, false},
    };
    MakeHero({0, 0, 0});
    float x = 0;
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;
        CoinSoul* soul = FreeSoul({x, 1, 0});
        GameObject* box = h.Create("Box");
        if (c.box != RestoreCase::None) soul->ConnectedWith = box->GetTransform();
        soul->Boxed = c.boxed;
        // Marked as collected and with its collider off, the soul stands for one picked up after
        // the snapshot, which the restore has to undo.
        soul->WasCollected = true;
        soul->Collider()->SetEnabled(false);
        if (c.box == RestoreCase::Inactive) box->SetActive(false);
        if (c.box == RestoreCase::Destroyed) engine::Destroy(box);
        RecordLoops(soul);
        // Within reach of the hero: flying, its loop on.
        soul->GetTransform()->SetPosition({1, 1, 0});
        h.Step();
        ASSERT_TRUE(soul->Looped());

        soul->GetGameObject()->SendMessage("CheckpointActivation");
        EXPECT_EQ(soul->GetGameObject()->IsAlive(), c.survives);
        if (!c.survives) continue;
        EXPECT_FALSE(soul->WasCollected);
        EXPECT_EQ(soul->Collider()->Enabled(), c.colliderAfter);
        EXPECT_FALSE(soul->ToPlayer());
        EXPECT_FALSE(soul->Looped());
        EXPECT_EQ(loops.back(), "Fly|off");
        loops.clear();
    }
}

TEST_F(CoinSnapshots, AfterItsBoxHasFadedASnapshotFreesTheSoulsAndARestoreKeepsThem) {
    Floor(0);
    // At x = 40 the hero is out of reach, so the freed souls stay by the box. It carries no sword,
    // which brings up the message checked below.
    game::FSMCharacterControl* hero = MakeHero({40, 0.5f, 0});
    CoinBox* box = PlaceBox({0, 0, 0});
    h.StepPhysics(2);  // the level's first snapshot: the box closed
    const std::vector<CoinSoul*> souls = BoxSouls(box);
    ASSERT_EQ(souls.size(), 3u);
    const engine::Handle<CoinBox> opened = box;
    box->UnlockBox();
    EXPECT_TRUE(h.Log().Contains(
        "CoinBox: CoinBox(Clone): there is no hero with a sword; its pieces fall without a throw"));
    h.StepSeconds(2.2f);
    ASSERT_FALSE(opened);
    for (CoinSoul* soul : souls) EXPECT_TRUE(soul->Boxed) << "until the next snapshot";

    // This save finds the box gone and clears Boxed. Without it the load would treat the souls as
    // belonging to a destroyed box, and they would remove themselves.
    menu->SaveGame(false);
    for (CoinSoul* soul : souls) EXPECT_FALSE(soul->Boxed);

    // One soul is collected, then the hero dies.
    hero->GetTransform()->SetPosition(At(souls[0]));
    h.Step();
    souls[0]->InitiateDestruction();
    // Half a second is 25 frames, more than the ten or so that the shrinking takes.
    h.StepSeconds(0.5f);
    ASSERT_FALSE(souls[0]->GetGameObject()->ActiveSelf());
    // The hero goes back out of reach before the load, so the restored souls are not drawn in
    // again.
    hero->GetTransform()->SetPosition({40, 0.5f, 0});

    menu->LoadGame(false);
    for (CoinSoul* soul : souls) {
        ASSERT_TRUE(soul->IsAlive());
        EXPECT_TRUE(soul->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(soul->Boxed);
        EXPECT_FALSE(soul->WasCollected);
        EXPECT_TRUE(soul->Collider()->Enabled());
    }
    // The soul had shrunk to about 0.2 when it switched off, so a value above 0.9 can only come
    // from the restore.
    EXPECT_GT(souls[0]->GetTransform()->LocalScale().x, 0.9f) << "its scale comes back";
}

TEST_F(CoinSnapshots, ASnapshotOfAClosedBoxWhoseSoulsAreShownBringsTheBoxBackFromItsTemplate) {
    Floor(0);
    MakeHero({40, 0.5f, 0});
    CoinBox* box = PlaceBox({0, 0, 0});
    // The id is kept so that the box found after the load can be told apart from the one placed
    // here.
    const std::uint64_t placed = box->InstanceId();
    h.StepPhysics(2);  // the first snapshot: the box closed, its souls shown inside it
    const std::vector<CoinSoul*> oldSouls = BoxSouls(box);
    ASSERT_EQ(oldSouls.size(), 3u);
    for (CoinSoul* soul : oldSouls) {
        ASSERT_FALSE(soul->GetComponent<game::ObjectIdentifier>()->id.empty()) << "packed";
    }
    const engine::Handle<CoinBox> opened = box;
    box->UnlockBox();
    h.StepSeconds(2.2f);
    ASSERT_FALSE(opened);

    // Nothing was saved after the opening, so the last snapshot still holds the closed box. The
    // load makes that box anew, while the old souls remove themselves.
    menu->LoadGame(false);
    for (CoinSoul* soul : oldSouls) EXPECT_FALSE(soul->IsAlive()) << "its box is gone";

    std::vector<GameObject*> boxes = GameObject::FindGameObjectsWithTag("CoinBox");
    ASSERT_EQ(boxes.size(), 1u);
    CoinBox* restored = boxes[0]->GetComponent<CoinBox>();
    EXPECT_NE(restored->InstanceId(), placed);
    EXPECT_TRUE(restored->Initialized());
    EXPECT_EQ(restored->CoinsCount, 3);
    EXPECT_TRUE(restored->GetComponent<engine::BoxCollider2D>()->Enabled()) << "closed again";
    EXPECT_EQ(restored->CoinTransforms.Length(), 3) << "it made fresh souls when enabled";
}

// ---------------------------------------------------------------------------------------------
// The souls' look

TEST_F(CoinWorld, TheGlowPulsesWithItsOwnPhase) {
    GameObject* go = h.Create("Glow");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    auto* glow = go->AddComponent<game::LittleSoulGlowControl>();
    h.Step();
    double phaseValue = -1;
    // The phase is read by name through the component's class description, because the expected
    // alpha depends on the random value this glow drew.
    ASSERT_TRUE(glow->Class()->Get(glow, "_randomPart").ToDouble(phaseValue));
    const auto phase = static_cast<float>(phaseValue);
    EXPECT_GE(phase, 0);
    EXPECT_LE(phase, 10);
    for (int i = 0; i < 20; ++i) {
        h.Step();
        const float t = engine::Time::GameTime();
        const engine::Color c = sprite->GetColor();
        EXPECT_EQ(c.r, 1);
        // The alpha follows |sin(t + 2 * phase) + 0.3|. At the sine's peak that is 1.3, at its low
        // point 0.7, and it touches 0 in between.
        EXPECT_NEAR(c.a, std::fabs(std::sin(t + 2 * phase) + 0.3f), 1e-3f);
    }
}

TEST_F(CoinWorld, TheHelperFreesItsChildrenWhereTheyAre) {
    GameObject* parent = h.Create("Helper");
    parent->GetTransform()->SetPosition({3, 2, 0});
    GameObject* a = h.Create("A");
    a->GetTransform()->SetParent(parent->GetTransform(), false);
    // The local (1, 0) under a parent at (3, 2) is (4, 2) in the world, the place the child has to
    // keep when it is freed.
    a->GetTransform()->SetLocalPosition({1, 0, 0});
    parent->AddComponent<game::SouldHelperScript>();
    h.Step();
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(a->GetTransform()->Position(), Vector3(4, 2, 0));
}

}  // namespace
