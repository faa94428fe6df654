#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/custom_ground_constraint.hpp"
#include "game/player/fsm_character_control.hpp"

namespace hero_test {

// A hero skeleton for the tests: a body, a shooting arm, two legs whose ankle and toe targets
// the ground constraints drive, and short animations for the callback cases.
extern const char* kSkeleton;

// A small world: ground blocks on the layer "Map", a tile map tagged "Map" (cells 1 x 1), a
// "Directional light", and a hero (box 0.6 x 1.8 around its position, skeleton at its feet,
// four ground constraints) built the way the scene file builds it.
class HeroWorld {
  public:
    HeroWorld();

    engine::testing::Harness h;
    engine::ScriptedInput* input = nullptr;
    game::FSMCharacterControl* hero = nullptr;
    engine::GameObject* shell = nullptr;
    // "name|range|min|max" of every one-shot sound the hero requested.
    std::vector<std::string> sounds;

    // A solid box on the layer "Map" whose top is at `top`, from x0 to x1.
    engine::GameObject* Ground(float x0, float x1, float top, const char* tag = "Untagged");
    // A wall on the layer "Map" from y0 to y1 whose left face is at x.
    engine::GameObject* Wall(float x, float y0, float y1);
    // A slope of `degrees` (rising towards +x) starting at (x0, 0), `length` wide, with flat
    // ground on both sides.
    void Slope(float x0, float length, float degrees);

    // Builds the hero standing (feet) at `feet`; frames run until it has started and landed.
    game::FSMCharacterControl* MakeHero(engine::Vector3 feet);
    engine::CharacterController2D* Controller() const { return hero->Controller.Get(); }
    engine::SkeletonAnimation* Skeleton() const { return hero->AnimationSystem.Get(); }
    std::string Track(int track) const;
    engine::Vector3 Position() const { return hero->GetTransform()->Position(); }

    void HoldRight() { input->SetAxis("Horizontal", 1); }
    void HoldLeft() { input->SetAxis("Horizontal", -1); }
    void ReleaseAxis() { input->ClearAxis("Horizontal"); }
    // Presses a button for one frame.
    void Press(const char* button);
    int Count(const std::string& sound) const;

    float Dt() const { return h.FrameDelta(); }
};

}  // namespace hero_test
