#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace game {

// A shield an enemy carries (its object is named "Shield", which the hero's bullet looks for).
// Every physics step it moves to whichever of its owner's parts faces the hero; a bullet on it
// leaves a Shield hit effect and flashes its material ("_Black") from white to black over
// FlashTime. It hurts nobody; the bullet removes itself.
class BulletShield : public engine::ScriptComponent {
    ENGINE_CLASS(BulletShield)
  public:
    static constexpr float FlashTime = 1;  // seconds of game time
    static constexpr float HitEffectZ = -3;

    engine::Handle<engine::Transform> Transform;
    // The owner's transform: a positive horizontal scale faces left.
    engine::Handle<engine::Transform> MainParenTransform;
    engine::Handle<engine::Transform> FrontPartTransform;
    engine::Handle<engine::Transform> BackPartTransform;
    engine::Vector2 FrontPosition;
    engine::Vector2 BackPosition;
    float FrontAngle = 0;  // degrees
    float BackAngle = 0;
    engine::Handle<engine::Renderer> Renderer;
    // Carries a BulletHitHolder.
    engine::Handle<engine::GameObject> HitEffectTemplate;

    bool CurrentlyFront() const { return _currentlyFront; }
    // Moves the shield under the front or the back part.
    void SetCurrentlyFront(bool front);

    // A hero's bullet struck at `point` (world x and y).
    void HitLightUp(engine::Vector2 point);
    engine::Sequence Light();

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void WriteBlack();

    std::shared_ptr<engine::Material> _sharedMaterial;
    engine::Color _blackColor = engine::Color(0, 0, 0, 1);
    bool _currentlyFront = true;
};

}  // namespace game
