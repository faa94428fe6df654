#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "game/enemies/bullet_shield.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::EnemyWorld;
using game::BulletHitHolder;
using game::BulletShield;

struct ShieldWorld : EnemyWorld {
    game::Village_Large_NPC* npc = nullptr;
    BulletShield* shield = nullptr;
    ShieldWorld() {
        PutHero({5, 2, 0});
        npc = Spawn<game::Village_Large_NPC>("Village_Large_NPC", {30, 2, 0});
        shield = npc->ShieldObject->GetComponent<BulletShield>();
    }
    engine::Color Black() const { return shield->Renderer->SharedMaterial()->GetColor("_Black"); }
};

// The shield sits on the part that faces the hero: its owner faces left, so with the hero on the
// left it is in front; with the hero behind the back part it moves there, mirrored, at the back
// place and angle; when the owner turns, the side is chosen again.
TEST(BulletShield, MovesToTheSideOfTheHero) {
    ShieldWorld w;
    w.h.StepPhysics(1);
    engine::Transform* t = w.shield->GetTransform();
    EXPECT_TRUE(w.shield->CurrentlyFront());
    EXPECT_EQ(t->Parent(), w.shield->FrontPartTransform.Get());

    w.PutHero({40, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_FALSE(w.shield->CurrentlyFront());
    EXPECT_EQ(t->Parent(), w.shield->BackPartTransform.Get());
    EXPECT_LT(t->LocalScale().x, 0);
    EXPECT_NEAR(t->LocalEulerAngles().z, w.shield->BackAngle, 0.01f);

    engine::Vector3 scale = w.npc->GetTransform()->LocalScale();
    w.npc->GetTransform()->SetLocalScale({-scale.x, scale.y, scale.z});  // it faces the hero
    w.h.StepPhysics(1);
    EXPECT_TRUE(w.shield->CurrentlyFront());
    EXPECT_GT(t->LocalScale().x, 0);
}

// A bullet on the shield leaves a Shield effect there and flashes its material from white to
// black over a second; a second bullet restarts the flash.
TEST(BulletShield, ABulletLightsItUp) {
    ShieldWorld w;
    w.shield->HitLightUp({28, 3});
    ASSERT_EQ(w.Live("Shield hit"), 1);
    auto* effect = engine::GameObject::Find("Shield hit(Clone)")->GetComponent<BulletHitHolder>();
    EXPECT_EQ(effect->Hit, BulletHitHolder::HitType::Shield);
    EXPECT_EQ(effect->GetTransform()->Position(), engine::Vector3(28, 3, -3));
    EXPECT_EQ(w.Black(), engine::Color(1, 1, 1, 1));
    w.h.StepSeconds(0.3f);
    const float dimmed = w.Black().r;
    EXPECT_LT(dimmed, 0.8f);
    w.shield->HitLightUp({28, 3});
    EXPECT_EQ(w.Black(), engine::Color(1, 1, 1, 1));
    w.h.StepSeconds(1.1f);
    EXPECT_EQ(w.Black(), engine::Color(0, 0, 0, 1));
}

// The hit effect: a Shield effect sounds "Hit_Shield" at the end of the frame it starts in, a Hit
// effect makes no sound; both are gone 2 s later.
TEST(BulletHitHolder, SoundsForAShieldAndRemovesItself) {
    for (const BulletHitHolder::HitType kind :
         {BulletHitHolder::HitType::Shield, BulletHitHolder::HitType::Hit}) {
        EnemyWorld w;
        engine::GameObject* go = w.h.Create("Effect");
        auto* effect = go->AddComponent<BulletHitHolder>();
        effect->Hit = kind;
        std::vector<std::string> sounds;
        effect->SoundEvent.AddListener(
            [&](const std::string& name, bool, int, int) { sounds.push_back(name); }, effect);
        engine::Handle<engine::GameObject> handle = go;
        EXPECT_TRUE(sounds.empty());
        w.h.Step();
        EXPECT_EQ(sounds, kind == BulletHitHolder::HitType::Shield
                              ? std::vector<std::string>{"Hit_Shield"}
                              : std::vector<std::string>{});
        w.h.StepSeconds(1.8f);
        EXPECT_NE(handle.Get(), nullptr);
        w.h.StepSeconds(0.3f);
        EXPECT_EQ(handle.Get(), nullptr);
    }
}

// The hero's bullet on an object named "Shield" lights that shield up.
TEST(BulletShield, TheHerosBulletLightsItUp) {
    ShieldWorld w;
    w.PutHero({24, 2, 0});
    w.h.Step(2);
    w.input->HoldButton("Shoot");
    w.h.Step();
    w.input->ReleaseButton("Shoot");
    ASSERT_TRUE(w.StepUntil([&] { return w.Live("Shield hit") > 0; }, 60));
    EXPECT_GT(w.Black().r, 0);
    EXPECT_EQ(w.Live("Bullet hit"), 0) << "the bullet's own effect is not made";
}

}  // namespace
