// The darkness around the hero, the shadow collider over the map, mirrored sprites and the
// water surface.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tilemap/tilemap_renderer.hpp"
#include "game/legacy/character_animation.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/look/dark_wood_darkness.hpp"
#include "game/world/look/sprite_mimic.hpp"
#include "game/world/look/underground_shadow_collider_builder.hpp"
#include "game/world/look/water_mesh_deformer.hpp"
#include "tests/game/enemies/inert_npc.hpp"
#include "tests/game/world/look/look_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class KindOfEnemy : public game::tests::InertNpc {
    ENGINE_CLASS(KindOfEnemy)
  public:
    // Public and writable, so a test can pick the kind after adding the component and before the
    // object is activated.
    game::NPCtype Kind = game::NPCtype::Small;
    game::NPCtype Type() const override { return Kind; }
    void SetType(game::NPCtype value) override { Kind = value; }
};

}  // namespace

// The unnamed namespace is closed around the registration and the Reflect definition and opened
// again below. The class remains visible here because names in it can be used throughout the same
// source file.
ENGINE_REGISTER(KindOfEnemy, "Tests.Look.KindOfEnemy", "Assets.Scripts.NPC.NPC");
void KindOfEnemy::Reflect(engine::ClassBuilder<KindOfEnemy>&) {}

namespace {

TEST(DarkWoodDarknessTest, TheMapMaterialFollowsTheHerosBody) {
    engine::testing::Harness h;
    engine::Tilemap* map = look_test::MakeMap(h, 10, 5);
    map->GetGameObject()->AddComponent<engine::TilemapRenderer>()->SetMaterial(
        engine::Material::Create("Sprites/Default"));
    auto* dark = map->GetGameObject()->AddComponent<game::DarkWoodDarkness>();
    // The first step runs without a hero, which must log one notice and leave the component
    // working.
    h.Step();
    EXPECT_EQ(h.Log().Count("DarkWoodDarkness: there is no hero with a body bone; the darkness "
                            "stays where it was"),
              1);

    // The hero arrives after the start, so the component has to keep looking for one instead of
    // giving up after its first failure.
    GameObject* heroObject = h.Create("Hero");
    auto* hero = heroObject->AddComponent<game::FSMCharacterControl>();
    GameObject* body = h.Create("Body bone");
    body->GetTransform()->SetPosition({3, 2.5f, 0});
    hero->BodyBoneTransform = body->GetTransform();
    h.Step();
    const engine::Material* m = dark->MapMaterial();
    ASSERT_NE(m, nullptr);
    // The body position fills x, y and z, and w is 0.
    EXPECT_EQ(m->GetVector("_FirstPosition"), engine::Vector4(3, 2.5f, 0, 0));
    EXPECT_TRUE(m->Effects().lightSpot);
    // The same material pointer is read again after the move, so the value must be updated in
    // place and not in a new material.
    body->GetTransform()->SetPosition({7, 1, 0});
    h.Step();
    EXPECT_EQ(m->GetVector("_FirstPosition"), engine::Vector4(7, 1, 0, 0));
}

TEST(UndergroundShadowTest, TheColliderCoversEveryCellFromTheLowerLeftCorner) {
    engine::testing::Harness h;
    // Grid x from 0 to 11 (12 cells); the builder's object sits 2 to the left of the map's.
    engine::Tilemap* map = look_test::MakeMap(h, 12, 3);
    map->GetGameObject()->GetTransform()->SetPosition({-2, 0, 0});
    auto* builder = map->GetGameObject()->AddComponent<game::UndergroundShadowColliderBuilder>();
    GameObject* shadow = h.Create("Shadow");
    auto* box = shadow->AddComponent<engine::BoxCollider2D>();
    box->SetIsTrigger(true);
    builder->AttachedCollider = box;
    h.Step();
    // The limits differ by the number of cells, 12, and not by 11, the distance between the first
    // and last cell index.
    EXPECT_EQ(builder->maxColliderX - builder->minColliderX, 12);
    EXPECT_EQ(box->Size(), engine::Vector2(12, 3));
    // A collider's offset is its centre. Half the size, (6, 1.5), puts the lower left corner on
    // the shadow object, which itself moves to the map's corner at (-2, 0). The box then spans x
    // from -2 to 10 and y from 0 to 3.
    EXPECT_EQ(box->Offset(), engine::Vector2(6, 1.5f));
    EXPECT_EQ(shadow->GetTransform()->Position(), Vector3(-2, 0, 0));
}

struct Mimicked {
    engine::testing::Harness h;
    GameObject* owner = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    game::SpriteMimic* mimic = nullptr;

    // The owner is left inactive so that a test can set the mimic's options, or add an enemy
    // component, before anything starts. Without a sprite the sprite field stays null.
    explicit Mimicked(const char* tag = "Untagged", bool box = false, bool withSprite = true) {
        owner = h.Create("Owner");
        owner->SetActive(false);
        owner->SetTag(tag);
        owner->GetTransform()->SetPosition({5, 3, 0});
        if (withSprite) {
            sprite = owner->AddComponent<engine::SpriteRenderer>();
            sprite->SetSprite(engine::Sprite::Placeholder({1, 2}, engine::Color::White()));
        }
        if (box) owner->AddComponent<engine::BoxCollider2D>();
        mimic = owner->AddComponent<game::SpriteMimic>();
        mimic->mimicMaterial = engine::Material::Create("Sprites/Default");
    }
    engine::Transform* Copy() {
        // Returns null when there is no copy, which the test without a sprite relies on.
        engine::Transform* t = owner->GetTransform()->Find("Mimic");
        return t;
    }
};

TEST(SpriteMimicTest, TheCopyIsAFlatMirrorAtTheOwnersFeet) {
    struct Case {
        const char* name;
        const char* tag;
        bool box;
        // Converted straight to the enemy kind, where 0 is small and 1 is large.
        int enemy;  // -1: none, else the kind
        Vector3 scale;
        float y;
    };
    // The sprite is 2 units high, so the copy normally sits at 2 * -0.51 = -1.02. A small enemy
    // with a box uses 2 * -0.48 = -0.96 and a large one a fixed -1.3. An enemy without a box gets
    // 0. Only the hero's tag changes the scale.
    const Case cases[] = {
        {"a sprite", "Untagged", false, -1, {1, 0.05f, 1}, 2 * -0.51f},
        {"the hero", "Player", false, -1, {1.2f, 0.08f, 1}, 2 * -0.51f},
        {"a small enemy with a box", "Untagged", true, 0, {1, 0.05f, 1}, 2 * -0.48f},
        {"a small enemy without one", "Untagged", false, 0, {1, 0.05f, 1}, 0},
        {"a large enemy with a box", "Untagged", true, 1, {1, 0.05f, 1}, -1.3f},
        {"a large enemy without one", "Untagged", false, 1, {1, 0.05f, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mimicked m(c.tag, c.box);
        if (c.enemy >= 0)
            m.owner->AddComponent<KindOfEnemy>()->Kind = static_cast<game::NPCtype>(c.enemy);
        // Copied before the object runs, because the mimic component is gone after the step and
        // its pointer may no longer be used.
        const engine::MaterialRef material = m.mimic->mimicMaterial;
        m.owner->SetActive(true);
        m.h.Step();
        // A static mimic removes itself once its copy stands.
        EXPECT_EQ(m.owner->GetComponent<game::SpriteMimic>(), nullptr);
        engine::Transform* copy = m.Copy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->LocalScale(), c.scale);
        EXPECT_NEAR(copy->LocalPosition().y, c.y, 1e-5f);
        auto* r = copy->GetGameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(r->GetSprite(), m.sprite->GetSprite());
        EXPECT_TRUE(r->FlipY());
        // The copy must use the very material given to the mimic and not an instance of it.
        EXPECT_EQ(r->SharedMaterial(), material);
    }
}

TEST(SpriteMimicTest, AMovingMimicFollowsTheSpritesChanges) {
    Mimicked m;
    // A mimic that is not static keeps its component, and so can go on following the sprite. Both
    // options are set before activation, since the copy is made at the start.
    m.mimic->isStatic = false;
    m.mimic->needFlips = false;
    m.owner->SetActive(true);
    m.h.Step();
    auto other = engine::Sprite::Placeholder({1, 1}, engine::Color::Red());
    m.sprite->SetSprite(other);
    // The change is carried over after a single physics step.
    m.h.StepPhysics(1);
    auto* r = m.Copy()->GetGameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->GetSprite(), other);
    EXPECT_FALSE(r->FlipY());
    ASSERT_NE(m.owner->GetComponent<game::SpriteMimic>(), nullptr);
}

TEST(SpriteMimicTest, UnderTheEarlierHerosAnimationDriverTheCopyTakesItsPose) {
    Mimicked m("Player");
    m.mimic->isStatic = false;
    GameObject* hero = m.h.Create("Earlier hero");
    auto* driver = hero->AddComponent<game::CharacterAnimation>();
    // The owner becomes a child of the driver's object before it is activated, so the mimic can
    // find the driver above it when it starts.
    m.owner->GetTransform()->SetParent(hero->GetTransform());
    m.owner->SetActive(true);
    m.h.Step();
    auto* r = m.Copy()->GetGameObject()->GetComponent<engine::SpriteRenderer>();
    using game::Animations;
    struct Case {
        Animations animation;
        float angle;
        Vector3 at;
        bool flipX;
    };
    // While walking, the copy stays centred and is not mirrored sideways. While idle it is
    // mirrored, and the angle picks the place: 10 degrees shifts it to x -0.12, -10 degrees to
    // 0.04. An angle of 2 degrees is small enough to count as flat and gives 0.25.
    const Case cases[] = {{Animations::Walk, 0, {0, -1.305f, 0}, false},
                          {Animations::Idle, 10, {-0.12f, -1.3104f, 0}, true},  // uphill
                          {Animations::Idle, -10, {0.04f, -1.2912f, 0}, true},  // downhill
                          {Animations::Idle, 2, {0.25f, -1.305f, 0}, true}};    // flat
    for (const Case& c : cases) {
        // Joins animation and angle into one number, so a failure shows which row it came from.
        SCOPED_TRACE(static_cast<int>(c.animation) * 100 + static_cast<int>(c.angle));
        driver->CurrentAnimation = c.animation;
        driver->CurrentAngle = c.angle;
        m.h.StepPhysics(1);
        EXPECT_LT(Vector3::Distance(m.Copy()->LocalPosition(), c.at), 1e-4f);
        EXPECT_EQ(r->FlipX(), c.flipX);
        // Without a character controller on the mirror's object the ground counts as flat.
        EXPECT_LT(Vector3::Distance(m.Copy()->EulerAngles(), Vector3()), 1e-3f);
    }
}

TEST(SpriteMimicTest, WithoutASpriteToCopyTheMimicRemovesItself) {
    // The last argument leaves out the sprite renderer, so there is nothing to copy.
    Mimicked m("Untagged", false, false);
    m.owner->SetActive(true);
    m.h.Step(2);
    EXPECT_EQ(m.owner->GetComponent<game::SpriteMimic>(), nullptr);
    EXPECT_EQ(m.Copy(), nullptr);
    EXPECT_EQ(m.h.Log().Count(
                  "SpriteMimic: Owner has no sprite renderer to copy; the mimic removes itself"),
              1);
}

// A strip of water: two rows of vertices along y, the top row at z `top`.
game::WaterMeshDeformer* Water(engine::testing::Harness& h, float top) {
    GameObject* go = h.Create("Water");
    // Kept inactive until the mesh is set, so the deformer finds its vertices when it starts.
    go->SetActive(false);
    auto mesh = engine::Mesh::Create();
    // Even indices are the bottom row, one unit below the top, and odd indices the top row, in
    // pairs at y 0, 0.5 and 1.
    mesh->SetVertices({{0, 0, top - 1},
                       {0, 0, top},
                       {0, 0.5f, top - 1},
                       {0, 0.5f, top},
                       {0, 1, top - 1},
                       {0, 1, top}});
    // Two triangles join each pair of vertices to the next, first 0 1 2 and 2 1 3, then the same
    // pattern two indices on.
    mesh->SetTriangles({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5});
    go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    auto* water = go->AddComponent<game::WaterMeshDeformer>();
    go->SetActive(true);
    return water;
}

TEST(WaterMeshDeformerTest, TheTopRowRipplesWithGameTime) {
    engine::testing::Harness h;
    h.SetFrameDelta(0.05f);
    auto* water = Water(h, 0);
    h.Step();
    // With the top row at z 0 its vertices 1, 3 and 5 are picked to move, and the bottom row at -1
    // is left out.
    EXPECT_EQ(water->indexes.Items(), (std::vector<int>{1, 3, 5}));
    for (int i = 0; i < 10; ++i) {
        h.Step();
        const float t = engine::Time::GameTime();
        const auto& v = water->Mesh->Vertices();
        // The height is 0.14 * (1 + sin(20 * y - 11 * t)), so it runs from 0 to 0.28 and never
        // dips below the rest level. At y 0 only the time term is left.
        EXPECT_NEAR(v[1].z, 0.14f * (1 + std::sin(-11 * t)), 1e-4f);
        // At y 0.5 the phase is 0.5 * 20 = 10 ahead of the first vertex, which makes the wave
        // travel along y.
        EXPECT_NEAR(v[3].z, 0.14f * (1 + std::sin(0.5f * 20 - 11 * t)), 1e-4f);
        EXPECT_FLOAT_EQ(v[0].z, -1);  // the bottom row stays
    }
    // The bounds follow the wave.
    EXPECT_GE(water->Mesh->GetBounds().Max().z, 0);
    // Paused, the surface stands still.
    engine::Time::SetTimeScale(0);
    // This takes a copy of the vertices; a reference would change along with the mesh and the
    // comparison would pass whatever happened.
    const auto before = water->Mesh->Vertices();
    h.Step(3);
    EXPECT_EQ(water->Mesh->Vertices(), before);
    // The time scale is static and not part of this test's objects, so it is put back to 1.
    engine::Time::SetTimeScale(1);
}

TEST(WaterMeshDeformerTest, AMeshBelowTheSurfaceHasNoMovingVertex) {
    engine::testing::Harness h;
    // The rows lie at z -1.5 and -0.5, both under 0, so no vertex is picked and the steps must
    // cope with an empty list.
    auto* water = Water(h, -0.5f);
    h.Step(2);
    EXPECT_TRUE(water->indexes.Empty());
}

}  // namespace
