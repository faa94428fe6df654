/*
 * Loads a small scene with three LocalizedText components and steps one frame to see what each
 * does at its start: one finds its key, one has an unknown key and one has no text element beside
 * it. The resource and the locale must be ready before that frame, since the look-up happens in
 * it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/localized_text.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace game {
namespace {

TEST(LocalizedTextTest, FillsItsObjectsTextWithTheTextOfItsKeyWhenItStarts) {
    engine::test_env::ScopedEnv all("LC_ALL", "en_GB.UTF-8");
    engine::testing::Harness h;
    h.AddResource("Localizations/English",
                  R"({"Language": 10, "items": [{"key": "Village", "value": "Village"},
                                                {"key": "Swamp", "value": "Swamp"}]})");
    h.LoadSceneFromString("Menu", R"({"objects": [
        {"name": "Title", "components": [{"class": "Engine.Text", "fields": {"text": "?"}},
                                         {"class": "LocalizedText", "fields": {"key": "Swamp"}}]},
        {"name": "Missing", "components": [{"class": "Engine.Text"},
                                           {"class": "LocalizedText", "fields": {"key": "Nowhere"}}]},
        {"name": "Bare", "components": [{"class": "LocalizedText", "fields": {"key": "Village"}}]}
    ]})");
    // The scene's own "?" must survive loading, which proves that the later change comes from the
    // start and not from reading the scene.
    EXPECT_EQ(engine::GameObject::Find("Title")->GetComponent<engine::Text>()->GetText(),
              "?");  // not before start
    h.Step();
    EXPECT_EQ(engine::GameObject::Find("Title")->GetComponent<engine::Text>()->GetText(), "Swamp");
    EXPECT_EQ(engine::GameObject::Find("Missing")->GetComponent<engine::Text>()->GetText(),
              "Localized text not found");
    // A missing text element is reported by object name, and the other two objects are still
    // filled.
    EXPECT_TRUE(h.Log().Contains("LocalizedText on Bare has no text element to fill"));
}

}  // namespace
}  // namespace game
