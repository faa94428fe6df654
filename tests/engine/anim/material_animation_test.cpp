// Clips that animate a renderer's material properties.

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::Animator;
using engine::AnimatorControllerRef;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::SpriteRenderer;

// Over one second: "_Color" from white to red as a whole, "_Black" only in its red channel,
// "_Alpha" as a float.
const char* kFlash =
    R"({"controller": {"states": [{"name": "Flash", "clip": {"length": 1, "curves": [
  {"component": "Engine.SpriteRenderer", "property": "material._Color",
   "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0.5]}]},
  {"component": "Engine.SpriteRenderer", "property": "material._Black.r",
   "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
  {"component": "Engine.SpriteRenderer", "property": "material._Alpha",
   "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}
]}}]}})";

// Compares all four channels, alpha included, with a small tolerance because the curve values are
// computed in floats.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f &&
           std::fabs(a.b - b.b) < 1e-4f && std::fabs(a.a - b.a) < 1e-4f;
}

// Two renderers start with the same material. Animating one of them must give it an instance of
// its own, while the shared material and the other renderer stay as they were.
TEST(MaterialAnimation, ClipWritesTheRendererOwnMaterialOnly) {
    engine::testing::Harness h;
    h.AddResource("animations/fx/flash", kFlash);
    h.SetFrameDelta(0.1f);
    auto shared = Material::Create("Sprites/Default");
    GameObject* enemy = h.Create("Enemy");
    auto* sprite = enemy->AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(shared);
    GameObject* other = h.Create("Other");
    other->AddComponent<SpriteRenderer>()->SetSharedMaterial(shared);
    auto* animator = enemy->AddComponent<Animator>();
    animator->SetController(AnimatorControllerRef::Load("fx/flash"));
    ASSERT_TRUE(animator->RuntimeAnimatorController());

    h.Step(6);
    // Where the clip is now, read from the float curve (1 → 0).
    auto own = sprite->SharedMaterial();
    // Fatal, because the checks below would otherwise read the shared material.
    ASSERT_NE(own, shared);
    EXPECT_TRUE(own->IsInstance());
    // "_Alpha" equals 1 minus the clip time in seconds, so an alpha of 0.4 gives t = 0.6. The
    // expected colours are built from t and do not rely on an exact frame time.
    const float t = 1 - own->GetFloat("_Alpha");
    // Near either end the checks would also pass if only the first or the last key were applied.
    ASSERT_GT(t, 0.1f);
    ASSERT_LT(t, 0.9f);
    // At t = 0.6 this is (1, 0.4, 0.4, 0.7): red stays, green and blue fall to 0, alpha falls to
    // 0.5.
    EXPECT_TRUE(Near(own->GetColor("_Color"), Color(1, 1 - t, 1 - t, 1 - 0.5f * t)))
        << own->GetColor("_Color").g;
    // One channel keyed: the others keep their value.
    EXPECT_TRUE(Near(own->GetColor("_Black"), Color(t, 0, 0, 1)));
    // The animated property must also reach the effect values derived from the material.
    EXPECT_FLOAT_EQ(own->Effects().alpha, 1 - t);

    // The shared asset and its other user are untouched.
    EXPECT_EQ(shared->GetColor("_Color"), Color::White());
    EXPECT_EQ(shared->GetFloat("_Alpha"), 1.0f);
    EXPECT_EQ(other->GetComponent<SpriteRenderer>()->SharedMaterial(), shared);
    // An empty log shows that each of the three curves found its property.
    EXPECT_TRUE(h.Log().Entries().empty());
}

// The curve names the Animator itself, a component that is present but is no renderer, so the
// property has to be refused.
TEST(MaterialAnimation, MaterialCurvesOnOtherComponentsAreNotTaken) {
    engine::testing::Harness h;
    h.AddResource("animations/fx/wrong",
                  R"({"controller": {"states": [{"name": "S", "clip": {"length": 1, "curves": [
      {"component": "Engine.Animator", "property": "material._Color",
       "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 1]}]}]}}]}})");
    GameObject* go = h.Create("Panel");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(AnimatorControllerRef::Load("fx/wrong"));
    h.Step(3);
    // One entry after three steps: the refused curve is reported once and not on each frame.
    ASSERT_EQ(h.Log().Entries().size(), 1u);
    EXPECT_NE(h.Log().Entries()[0].text.find("cannot animate \"material._Color\""),
              std::string::npos)
        << h.Log().Entries()[0].text;
}

}  // namespace
