/*
 * Checks who shares a material and who has a copy, what a material's properties default to, and
 * how the built-in properties change the pixels drawn. Sharing follows one rule: renderers point
 * at a common material until GetMaterial is called on one of them, which gives that renderer its
 * own copy. Changes to a shared material therefore show on every renderer still using it, while
 * changes to a copy stay with its owner. The pixel tests load a scene from JSON, render it to a
 * texture and compare the colour at chosen world points.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;

// The black background makes opacity readable as brightness: a sprite drawn at half alpha shows
// exactly half its colour.
nlohmann::json CameraObject() {
    return {{"name", "Camera"},
            {"tag", "MainCamera"},
            {"position", {0, 0, -10}},
            {"components",
             {{{"class", "Engine.Camera"}, {"fields", {{"backgroundColor", {0, 0, 0, 1}}}}}}}};
}

// The material may be a string naming an asset, an object with inline properties, or null. Null
// leaves the field out, so the sprite is drawn with the renderer's default.
nlohmann::json Sprite(const char* name, float x, const nlohmann::json& material,
                      const char* color = "#808080") {
    nlohmann::json fields = {{"sprite", {{"size", {2, 2}}, {"color", color}}}};
    if (!material.is_null()) fields["material"] = material;
    return {{"name", name},
            {"position", {x, 0, 0}},
            {"components", {{{"class", "Engine.SpriteRenderer"}, {"fields", fields}}}}};
}

// Follows one asset through sharing, copying, editing and a scene change. The order of steps
// matters: SharedMaterial is checked before GetMaterial is first called, because that call
// replaces the renderer's material.
TEST(Material, OwnCopyOnFirstAccessAndSharedAssetForEveryUser) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(160, 80);
    h.AddResource("Materials/Enemy",
                  R"({"shader": "Sprites/Default", "properties": {"_Black": [0, 0, 0, 1]}})");
    h.LoadSceneFromString("A",
                          nlohmann::json{{"objects",
                                          {CameraObject(), Sprite("One", -4, "Enemy", "#ffffff"),
                                           Sprite("Two", 0, "Enemy", "#ffffff"),
                                           Sprite("Three", 4, "Enemy", "#ffffff")}}}
                              .dump());
    auto* one = GameObject::Find("One")->GetComponent<SpriteRenderer>();
    auto* two = GameObject::Find("Two")->GetComponent<SpriteRenderer>();
    auto asset = Material::Find("Enemy");
    EXPECT_EQ(one->SharedMaterial(), asset);

    // Flashing one enemy flashes only that one.
    auto own = one->GetMaterial();
    EXPECT_NE(own, asset);
    EXPECT_TRUE(own->IsInstance());
    // A second call must return the same copy; a new one each time would lose the colour set
    // through the earlier pointer.
    EXPECT_EQ(one->GetMaterial(), own);  // made once
    own->SetColor("_Color", Color(0, 0, 1, 1));
    EXPECT_EQ(two->SharedMaterial(), asset);
    // The asset still reads white, so the blue was written to the copy alone.
    EXPECT_EQ(asset->GetColor("_Color"), Color::White());

    // A change to the asset shows on every renderer that still uses it.
    asset->SetColor("_Color", Color(0, 1, 0, 1));
    auto frame = RenderModule::Get().RenderToTexture();
    const Camera& cam = *Camera::Main();
    // The sprites are plain white, so each pixel shows its material's _Color directly: blue for
    // the copy, green for the two still on the asset.
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {-4, 0, 0}), Color(0, 0, 1, 1)));
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {0, 0, 0}), Color(0, 1, 0, 1)));
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {4, 0, 0}), Color(0, 1, 0, 1)));

    // ...and lasts across scene loads, until the game resets it.
    h.AddScene("B", nlohmann::json{{"objects", {Sprite("Four", 0, "Enemy")}}}.dump());
    SceneManager::LoadScene("B");
    // The load needs stepping to complete. The pointers and the camera taken from the first scene
    // are not used after this.
    h.Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    auto* four = GameObject::Find("Four")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(four->SharedMaterial(), asset);
    EXPECT_EQ(Material::Find("Enemy")->GetColor("_Color"), Color(0, 1, 0, 1));
}

// Covers materials without a renderer: built-in defaults, setting and reading back, copying, and
// loading from a resource, including one that can't be parsed.
TEST(Material, PropertiesDefaultsCopiesAndAssetFiles) {
    testing::Harness h;
    auto m = Material::Create("Custom/UI-Saturated");
    EXPECT_EQ(m->Shader(), "Custom/UI-Saturated");
    EXPECT_EQ(m->RenderQueue(), 3000);
    EXPECT_EQ(m->GetColor("_Color"), Color::White());
    EXPECT_EQ(m->GetColor("_Black"), Color::Black());
    EXPECT_EQ(m->GetFloat("_Alpha"), 1.0f);
    EXPECT_EQ(m->GetFloat("_Brightness"), 1.0f);
    // A property with no built-in default reads as 0 and doesn't count as present, unlike _Alpha
    // and _Brightness, which read as 1 when unset.
    EXPECT_EQ(m->GetFloat("_ChangePoint1"), 0.0f);
    EXPECT_FALSE(m->HasProperty("_ChangePoint1"));
    m->SetFloat("_ChangePoint1", 1.1f);
    m->SetVector("_FirstPosition", {2, 3, 0, 0});
    m->SetVector("_CharacterPosition", {4, 5, 0, 0});
    m->SetMainTextureOffset({0.25f, 0});
    m->SetRenderQueue(3001);
    EXPECT_EQ(m->GetFloat("_ChangePoint1"), 1.1f);
    EXPECT_EQ(m->GetVector("_FirstPosition"), Vector4(2, 3, 0, 0));
    EXPECT_EQ(m->GetVector("_CharacterPosition"), Vector4(4, 5, 0, 0));
    // The main texture's offset is stored under "_MainTex", so the short setter and the named
    // getter must reach the same value.
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.25f, 0));

    auto copy = Material::Copy(*m);
    copy->SetFloat("_ChangePoint1", 0);
    // Writing to the copy must leave the source alone, while the queue and the vectors set before
    // copying come along.
    EXPECT_EQ(m->GetFloat("_ChangePoint1"), 1.1f);
    EXPECT_EQ(copy->RenderQueue(), 3001);
    EXPECT_EQ(copy->GetVector("_FirstPosition"), Vector4(2, 3, 0, 0));

    h.AddResource("Materials/Water", R"({"shader": "Sprites/Unlit", "renderQueue": 2900,
        "properties": {"_Color": "#ff000080", "_Alpha": 0.5, "_FirstPosition": [1, 2]}})");
    auto water = Material::Find("Water");
    EXPECT_EQ(water->Shader(), "Sprites/Unlit");
    EXPECT_EQ(water->RenderQueue(), 2900);
    // The alpha byte 80 is 128 / 255 = 0.502 and not exactly 0.5, hence the tolerance.
    EXPECT_TRUE(render_test::Near(water->GetColor("_Color"), Color(1, 0, 0, 0.5f), 0.01f));
    EXPECT_EQ(water->GetFloat("_Alpha"), 0.5f);
    // The file gives two numbers; the missing z and w are filled with zero.
    EXPECT_EQ(water->GetVector("_FirstPosition"), Vector4(1, 2, 0, 0));
    // Asking again returns the same object, which is what lets an edit to an asset reach everyone
    // who looks it up by name.
    EXPECT_EQ(Material::Find("Water"), water);

    h.AddResource("Materials/Broken", "{not json");
    // Bad JSON must not give null: the caller gets a usable default material, and the log names
    // the broken one.
    auto broken = Material::Find("Broken");
    EXPECT_EQ(broken->Shader(), "Sprites/Default");
    EXPECT_TRUE(h.Log().Contains("Material \"Broken\": malformed JSON; using a default material"));
}

struct EffectCase {
    const char* what;
    // A null here means the sprite is written without any material.
    nlohmann::json material;
    float light;  // < 0: no light in the scene
    Color expected;
};

TEST(Material, BuiltInEffectsOnGrey) {
    // The sprites are #808080, and hex 80 is 128, so the undisturbed grey is 128 / 255 = 0.502.
    const float g = 128 / 255.0f;
    // Expected colours are what is left after blending over black, so alpha is 1 even for faded
    // sprites. Half opacity gives 0.502 * 0.5 = 0.251, and a brightness of 1.5 gives 0.753.
    const EffectCase cases[] = {
        {"as drawn", nullptr, -1, {g, g, g, 1}},
        {"_Color multiplies",
         {{"properties", {{"_Color", {1, 0.5, 0, 1}}}}},
         -1,
         {g, g * 0.5f, 0, 1}},
        {"_Color alpha fades",
         {{"properties", {{"_Color", {1, 1, 1, 0.5}}}}},
         -1,
         {g * 0.5f, g * 0.5f, g * 0.5f, 1}},
        {"white _Black paints the shape white",
         {{"properties", {{"_Black", {1, 1, 1, 1}}}}},
         -1,
         {1, 1, 1, 1}},
        {"black _Black leaves it as drawn",
         {{"properties", {{"_Black", {0, 0, 0, 1}}}}},
         -1,
         {g, g, g, 1}},
        {"_Alpha is the opacity",
         {{"properties", {{"_Alpha", 0.5}}}},
         -1,
         {g * 0.5f, g * 0.5f, g * 0.5f, 1}},
        {"_Brightness above 1 brightens",
         {{"properties", {{"_Brightness", 1.5}}}},
         -1,
         {g * 1.5f, g * 1.5f, g * 1.5f, 1}},
        {"_Brightness below 1 darkens",
         {{"properties", {{"_Brightness", 0.5}}}},
         -1,
         {g * 0.5f, g * 0.5f, g * 0.5f, 1}},
        {"the scene light scales lit renderers", nullptr, 0.5f, {g * 0.5f, g * 0.5f, g * 0.5f, 1}},
        {"unlit shaders ignore the light", {{"shader", "Sprites/Unlit"}}, 0.5f, {g, g, g, 1}},
        {"additive shaders add", {{"shader", "Particles/Additive"}}, -1, {g, g, g, 1}},
    };
    for (const auto& c : cases) {
        testing::Harness h;
        h.GetEngine().SetScreenSize(64, 64);
        // The elements are JSON objects and not name and value pairs, so the braces make an array,
        // which the push_back below relies on.
        nlohmann::json objects = {CameraObject(), Sprite("Grey", 0, c.material)};
        // With no light in the scene lit sprites are drawn at full strength, so the light is added
        // only for the cases that ask for one.
        if (c.light >= 0) {
            objects.push_back(
                {{"name", "Directional light"},
                 {"components",
                  {{{"class", "Engine.Light"}, {"fields", {{"intensity", c.light}}}}}}});
        }
        h.LoadSceneFromString("Effects", nlohmann::json{{"objects", objects}}.dump());
        auto frame = RenderModule::Get().RenderToTexture();
        Color got = PixelAt(*frame, *Camera::Main(), {0, 0, 0});
        // A tolerance of 0.02 is about five steps of 255, enough to absorb rounding to bytes.
        EXPECT_TRUE(Near(got, c.expected, 0.02f)) << c.what << ": " << Describe(got);
    }
}

// Lights a wide strip from a point near its left end and samples it at three distances: at the
// light, partway out and far away.
TEST(Material, LightSpotAroundFirstPosition) {
    testing::Harness h;
    // The strip spans x from -8 to 8, so the screen is four times as wide as it is high to keep
    // both outer samples in view.
    h.GetEngine().SetScreenSize(320, 80);
    nlohmann::json tiles = {
        {"properties",
         {{"_FirstPosition", {-6, 0, 0, 0}}, {"_LightRadius", 1}, {"_LightFalloff", 4}}}};
    nlohmann::json objects = {
        CameraObject(),
        {{"name", "Tiles"},
         {"components",
          {{{"class", "Engine.SpriteRenderer"},
            {"fields",
             {{"sprite", {{"size", {16, 2}}, {"color", "#ffffff"}}}, {"material", tiles}}}}}}}};
    h.LoadSceneFromString("Dark", nlohmann::json{{"objects", objects}}.dump());
    auto frame = RenderModule::Get().RenderToTexture();
    const Camera& cam = *Camera::Main();
    EXPECT_GT(PixelAt(*frame, cam, {-6, 0, 0}).r, 0.9f);
    // This point is 12 from the light, well past the radius and falloff together (1 + 4 = 5), so
    // it must be nearly black.
    EXPECT_LT(PixelAt(*frame, cam, {6, 0, 0}).r, 0.05f);
    // At 2.5 from the light the point is 1.5 beyond the radius, less than the falloff of 4, so it
    // is partly lit. The wide bounds don't tie the test to one falloff curve.
    float mid = PixelAt(*frame, cam, {-3.5f, 0, 0}).r;
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Copies an object whose renderer already has its own material, a case that the sharing of assets
// doesn't cover.
TEST(Material, CopiesOfALiveObjectShareUntilTheyTakeTheirOwn) {
    testing::Harness h;
    GameObject* enemy = h.Create("Enemy");
    auto* r = enemy->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Placeholder({1, 1}, Color::White()));
    auto flash = r->GetMaterial();
    flash->SetColor("_Black", Color::White());

    GameObject* copy = Instantiate(enemy, Vector3(3, 0, 0), Quaternion::Identity());
    auto* r2 = copy->GetComponent<SpriteRenderer>();
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->GetSprite(), r->GetSprite());
    // The copied renderer points at the very material the first one made for itself. That material
    // is already an instance, so being an instance can't be taken as proof that this renderer owns
    // it.
    EXPECT_EQ(r2->SharedMaterial(), flash);  // as it was when copied
    auto own = r2->GetMaterial();            // its own on first access
    EXPECT_NE(own, flash);
    own->SetColor("_Black", Color::Black());
    // Had the copy kept sharing, setting black on it would have ended the flash on the original as
    // well.
    EXPECT_EQ(flash->GetColor("_Black"), Color::White());
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace
}  // namespace engine
