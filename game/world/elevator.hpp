#pragma once

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A platform that runs back and forth between two points (world coordinates) at Velocity world
// units per second while IsActive; a lever or a zone starts and stops it (Switch). The hero
// rides it through its ground or trigger tagged "Elevator".
class Elevator : public InteractableObj {
    ENGINE_CLASS(Elevator)
  public:
    // Within this distance (in x and in y) of its target it turns round.
    static constexpr float TurnDistance = 0.5f;

    engine::Vector2 Position1;
    engine::Vector2 Position2;
    float Velocity = 0;
    // Heading for Position2; else for Position1.
    bool MovingRight = false;
    bool IsActive = true;

    void Start() override;
    void Update() override;
    void Active() override {}
    void Inactive() override {}
    // false stops it where it is, true resumes with the same heading.
    void Switch(bool active) override { IsActive = active; }

  private:
    engine::Handle<engine::Transform> _transform;
};

}  // namespace game
