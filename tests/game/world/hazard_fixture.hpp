#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "tests/game/player/combat_fixture.hpp"

namespace hazard_test {

// The hero's combat world (ground at y = 0 from -50 to 50, the hero standing at the origin with
// its sword, body trigger and bullet) with helpers for hazards and breakables.
class HazardWorld : public combat_test::CombatWorld {
  public:
    // A trigger box tagged "DamageObject" at `center`, with a body of `type` (none: no body).
    engine::GameObject* DamageTrigger(const char* name, engine::Vector2 center,
                                      engine::Vector2 size = {0.5f, 0.5f}, bool withBody = true);
    // A solid box on `layer` whose top is at `top`, from x0 to x1.
    engine::GameObject* Block(const char* name, const char* layer, float x0, float x1, float top);
    // Records "name|range|min|max" of each request of `e` into `sounds`.
    void Record(game::SoundAdditionalEvent& e, engine::GameObject* owner);
    // The number of recorded requests of `name`.
    int Requests(const std::string& name) const;

    std::vector<std::string> requests;
};

engine::BoxCollider2D* AddTrigger(engine::GameObject* go, engine::Vector2 size,
                                  engine::Vector2 offset = {});
engine::Rigidbody2D* AddBody(engine::GameObject* go, engine::RigidbodyType2D type,
                             float gravityScale = 1);

}  // namespace hazard_test
