#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

// A flattened, mirrored copy of a sprite at its owner's feet, drawn with its own material (a
// reflection or a shadow). A static mimic is set up once and then removes itself; a moving one
// follows the sprite every physics step and, under the earlier hero's animation driver, its pose.
class SpriteMimic : public engine::ScriptComponent {
    ENGINE_CLASS(SpriteMimic)
  public:
    engine::MaterialRef mimicMaterial;
    // The sprite to copy; the one on its own object when not set.
    engine::Handle<engine::SpriteRenderer> originalRenderer;
    engine::Handle<engine::SpriteRenderer> mimicRenderer;
    bool isStatic = true;
    bool needFlips = true;

    void Reset() { originalRenderer = GetComponent<engine::SpriteRenderer>(); }
    void Start() override;
    void FixedUpdate() override;

  private:
    // The earlier hero's animation driver among the parents, when a scene has one; reached by
    // its field names so that the mimic does not depend on that class.
    engine::Handle<engine::Component> _controller;
    engine::Handle<engine::CharacterController2D> _controller2D;
};

}  // namespace game
