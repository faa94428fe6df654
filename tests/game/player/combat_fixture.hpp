#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/npc_additional_part.hpp"
#include "game/player/player_additinal_collider.hpp"
#include "game/player/player_shell.hpp"
#include "game/player/sword_controller.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace combat_test {

// An enemy built on the real base: its kind, hit points, damage and bounce are test values, and
// it records what the hero deals it.
class TestEnemy : public game::NPC {
    ENGINE_CLASS(TestEnemy)
  public:
    game::NPCtype Kind = game::NPCtype::Small;
    int Hp = 1;
    int Dmg = 1;
    bool Bounce = true;
    float LastDamage = 0;
    // (damage, delay) of every ApplyDamageWithDelay.
    std::vector<std::pair<int, float>> Hits;
    std::vector<engine::Vector3> Pushes;

    game::NPCtype Type() const override { return Kind; }
    void SetType(game::NPCtype value) override { Kind = value; }
    int HitPoints() const override { return Hp; }
    void SetHitPoints(int value) override { Hp = value; }
    int Damage() const override { return Dmg; }
    void SetDamage(int value) override { Dmg = value; }
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return LastDamage; }
    void SetLastDamageTime(float value) override { LastDamage = value; }
    bool CanBounce() const override { return Bounce; }
    void SetTransition(game::Transition) override {}
    void ApplyDamageWithDelay(int damage, float delay) override {
        Hits.emplace_back(damage, delay);
    }
    void MoveFromPlayerRunHit(engine::Vector3 displacement) override {
        Pushes.push_back(displacement);
    }

    engine::Vector3 TotalPush() const;
};

// The hero's world with its combat kit: a skeleton with swings, shots and the death, the sword
// hit box ("SwordColliders", its two colliders off), the body trigger, a bullet template with
// its hit effect, and on request the camera, the HUD (with its hearts), the snapshots and the
// game manager.
class CombatWorld : public hero_test::HeroWorld {
  public:
    CombatWorld();

    game::SwordController* sword = nullptr;
    game::PlayerAdditinalCollider* body = nullptr;
    game::PlayerShell* bullet = nullptr;  // on the template
    engine::GameObject* hitEffect = nullptr;
    engine::BoxCollider2D* regular = nullptr;
    engine::BoxCollider2D* jumpHit = nullptr;

    // Ground from -50 to 50 at 0 and the hero standing at `feet`; time runs past the sword's and
    // the stomp's first intervals.
    game::FSMCharacterControl* MakeFighter(engine::Vector3 feet = {0, 0, 0});

    game::CameraFollowSquare* MakeCamera();
    // A HUD whose hearts are the object "Hearts" with three hearts, each with its fill.
    game::UIController* MakeHud();
    bool HeartShown(int i) const;

    TestEnemy* Enemy(const std::string& name = "Enemy");
    // A trigger tagged "NPCPart" at `center` linked to `enemy` (none: left unset).
    engine::GameObject* Part(TestEnemy* enemy, engine::Vector2 center,
                             engine::Vector2 size = {0.6f, 0.6f}, bool isStatic = false);
    // A trigger tagged `tag` at `center`.
    engine::GameObject* Trigger(const char* name, const char* tag, engine::Vector2 center,
                                engine::Vector2 size = {0.6f, 0.6f});

    // Runs frames until track 0 plays something other than `animation` (at most `frames`).
    bool StepUntilTrackLeaves(const std::string& animation, int frames = 60);
    // The live copies of the bullet template.
    std::vector<game::PlayerShell*> Bullets() const;
    // The live copies of the hit effect.
    int HitEffects() const;
};

}  // namespace combat_test
