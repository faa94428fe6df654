#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/light.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc.hpp"
#include "game/legacy/character_animation.hpp"
#include "game/legacy/character_control.hpp"

namespace legacy_test {

// An enemy that keeps every hit it is given.
class RecordingNpc : public game::NPC {
  public:
    game::NPCtype type = game::NPCtype::Small;
    int damage = 10;
    std::vector<std::pair<int, float>> hits;

    game::NPCtype Type() const override { return type; }
    void SetType(game::NPCtype t) override { type = t; }
    int HitPoints() const override { return 1; }
    void SetHitPoints(int) override {}
    int Damage() const override { return damage; }
    void SetDamage(int d) override { damage = d; }
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return 0; }
    void SetLastDamageTime(float) override {}
    bool CanBounce() const override { return false; }
    void SetTransition(game::Transition) override {}
    void ApplyDamageWithDelay(int d, float delay) override { hits.emplace_back(d, delay); }
    void MoveFromPlayerRunHit(engine::Vector3) override {}
};

// A small world for the earlier hero: a tile map named and tagged "Map" (laid before the
// camera, as the scenes lay it), a "Directional light" at 0.8, an orthographic main camera, and
// ground blocks on the layer "Map". The assets (skeleton, animator controllers) are the
// shipped ones.
class LegacyWorld {
  public:
    LegacyWorld();

    engine::testing::Harness h;
    engine::ScriptedInput* input = nullptr;
    engine::GameObject* camera = nullptr;
    engine::Light* light = nullptr;
    game::CharacterControl* hero = nullptr;
    game::CharacterAnimation* animation = nullptr;
    engine::GameObject* lives[3] = {nullptr, nullptr, nullptr};

    engine::GameObject* Ground(float x0, float x1, float top);
    // A solid block on the layer "Map" from (x0, y0) to (x1, y1).
    engine::GameObject* Block(float x0, float y0, float x1, float y1);
    // A trigger box with that name and tag, centred at `at`.
    engine::GameObject* Trigger(const char* name, const char* tag, engine::Vector2 at,
                                engine::Vector2 size = {0.6f, 0.6f});
    // An enemy tagged "NPC" with a trigger box on the layer "Default".
    RecordingNpc* Npc(engine::Vector2 at, int damage = 10, engine::Vector2 size = {0.8f, 1.2f});
    // The animation driver's parts on `go`: animator, sprite, skeleton, ground constraints and
    // the effect template.
    game::CharacterAnimation* AddAnimation(engine::GameObject* go);
    // The hero standing (feet) at `feet`, the camera straight above it; frames run until it has
    // started and landed.
    game::CharacterControl* MakeHero(engine::Vector3 feet, int settleFrames = 3);

    engine::Vector3 Position() const { return hero->GetTransform()->Position(); }
    std::string Track() const;
    std::string FrameState() const;
    bool FacingRight() const { return hero->GetTransform()->LocalScale().x > 0; }
};

}  // namespace legacy_test
