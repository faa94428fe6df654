#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/npc.hpp"
#include "game/player/fsm_character_control.hpp"

namespace enemy_test {

// A Tiled map text from rows drawn top row first: '#' is a solid cell of 1 x 1, anything else
// empty; the map's lower left corner is at the world origin.
std::string MapFromRows(const std::vector<std::string>& rows);

// A room of width x height cells: a floor two cells high (its top at y = 2) and a wall of one
// cell at each end.
std::vector<std::string> Room(int width, int height);
// A 60 x 12 room: walls at x 0..1 and 59..60.
const std::vector<std::string>& FlatRoom();

// A small level for enemy scenarios, with the shipped assets: the hero of the "EnemyTest" level
// (sword, body trigger, bullet and its hit effect), a tile map tagged "Map" drawn from rows,
// optionally the level camera, and enemies made from their shipped templates.
class EnemyWorld {
  public:
    explicit EnemyWorld(const std::vector<std::string>& rows = FlatRoom(), bool camera = false);

    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    engine::ScriptedInput* input = nullptr;
    game::FSMCharacterControl* hero = nullptr;
    // "name|range|min|max" of every sound the enemies made with Spawn requested.
    std::vector<std::string> sounds;

    // An enemy from "Enemies/<templateName>" standing with its feet at `feet` (the bottom of its
    // first box collider); facing left unless `facingRight`. Frames run until it has started.
    template <class T>
    T* Spawn(const char* templateName, engine::Vector3 feet, bool facingRight = false) {
        return dynamic_cast<T*>(SpawnNpc(templateName, feet, facingRight));
    }
    game::NPC* SpawnNpc(const char* templateName, engine::Vector3 feet, bool facingRight);
    // The message its ActivationHelper sends when it is first seen.
    void Wake(game::NPC* npc);

    // Puts the hero's feet at `feet` (it stands still there).
    void PutHero(engine::Vector3 feet);
    engine::Vector3 HeroFeet() const;

    // Runs physics steps (whole frames) until `done` or `steps` have run; true when done.
    template <class F>
    bool StepUntil(F&& done, int steps = 300) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            h.StepPhysics(1);
        }
        return done();
    }
    int Count(const std::string& sound) const;
    int Souls() const;
    // Live objects active in the scene whose name begins with `name` (copies end in "(Clone)").
    int Live(const char* name) const;
};

// The name of the animation on track 0 of the enemy's skeleton.
std::string Animation(const game::EnemyKit& kit);
game::StateID State(const game::EnemyKit& kit);

}  // namespace enemy_test
