#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/interactable_obj.hpp"

namespace game::hud_test {

using json = nlohmann::json;

// An enemy of the level: its kind and hit points are scene values.
class HudEnemy : public NPC {
    ENGINE_CLASS(HudEnemy)
  public:
    NPCtype Kind = NPCtype::Small;
    int Hp = 1;

    NPCtype Type() const override { return Kind; }
    void SetType(NPCtype value) override { Kind = value; }
    int HitPoints() const override { return Hp; }
    void SetHitPoints(int value) override { Hp = value; }
    int Damage() const override { return 1; }
    void SetDamage(int) override {}
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return 0; }
    void SetLastDamageTime(float) override {}
    bool CanBounce() const override { return true; }
    void SetTransition(Transition) override {}
    void ApplyDamageWithDelay(int, float) override {}
    void MoveFromPlayerRunHit(engine::Vector3) override {}
};

// A level object that counts the presses of the action button.
class HudLever : public InteractableObj {
    ENGINE_CLASS(HudLever)
  public:
    int Presses = 0;
    void Active() override {}
    void Inactive() override {}
    void ButtonPressed() override { ++Presses; }
};

// Notes what `Note` says whenever a snapshot includes its object.
class SnapshotProbe : public engine::ScriptComponent {
    ENGINE_CLASS(SnapshotProbe)
  public:
    std::function<std::string()> Note = [] { return std::string("snapshot"); };
    std::vector<std::string> Seen;
    void OnSerialize() { Seen.push_back(Note()); }
};

json Component(const char* cls, json fields = json::object());
json Object(const std::string& id, const std::string& parent, std::vector<json> components,
            bool active = true);
// A rect transform at `anchored` of `size` around the parent's centre.
json Rect(float x, float y, float w, float h);
// A rect transform filling its parent.
json Fill();
json Ref(const std::string& id);
// An enemy tagged "NPC".
json Enemy(const std::string& id, NPCtype kind, int hp, bool active = true);
json Soul(const std::string& id, bool active = true);
// An object the snapshots take (an ObjectIdentifier) with `components` after it.
json Identified(const std::string& id, std::vector<json> components);
// A bare hero tagged "Player" (no controller, skeleton or map: its frame step is skipped).
json Hero();

// A level at 1920 × 1080 with the game manager and the HUD of the level: two canvases (play
// time and screens) with every link the HUD uses, its panels animated by the shipped panel
// controller on real time. Templates, animations and texts are the shipped ones. The HUD's
// sound requests are recorded in `sounds`.
class HudTest : public ::testing::Test {
  public:
    HudTest();

    static std::string LevelScene(int chapter, int level);
    // The game manager (and the ad layer when asked for), alive and kept across scene
    // changes, at that chapter and level.
    void Boot(int chapter, int level, bool withAds = false);
    // The level's scene with the HUD and `extra` objects, loaded now and started.
    void OpenLevel(std::vector<json> extra = {});
    static std::vector<json> HudObjects();

    UIController* Hud() const { return UIController::Instance.Get(); }
    static engine::GameObject* Find(const char* name) { return engine::GameObject::Find(name); }
    // Active objects are found by name; this finds switched-off ones too.
    static engine::GameObject* FindAny(const std::string& name);
    static bool Shown(const char* name);
    InfoLoadManager* Manager() const { return InfoLoadManager::Instance.Get(); }
    // The warnings and errors logged so far.
    std::vector<std::string> Problems();

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    std::vector<std::string> sounds;
};

}  // namespace game::hud_test
