#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"

namespace game {

class CharacterAnimation;
class NPC;
enum class MoveType : std::int32_t;

// The skeletal events that reach the earlier hero.
enum class CharacterEvent : std::int32_t { Shooting = 0, Hitting = 1 };

// The earlier hero: one component without a state machine, driven by flags, time stamps and
// timed sequences. It runs only in a scene that holds it. It walks on the 2D character
// controller (the touch axis "Horizontal" and the arrow keys, up to jump), double-jumps, climbs
// over ledges, pushes and pulls boxes tagged "MobileBox", strikes with a ground combo, hits
// around itself in the air, stomps on enemies, fires a shot that hurts every enemy in a wide box
// and costs a life, takes damage with a knock-back, shows its lives with three marker objects,
// squashes on landing and dims the scene light in dark zones. Attack() and Shoot() are bound to
// the scene's buttons.
//
// Commands wait for the command lock: one is accepted once lastCommandTime + delay has passed.
// Units: world units, seconds (game time), degrees.
class CharacterControl : public engine::ScriptComponent {
    ENGINE_CLASS(CharacterControl)
  public:
    static inline engine::Handle<CharacterControl> Instance;

    static constexpr int FullHitPoints = 50;
    static constexpr int HazardDamage = 50;
    static constexpr int StompDamage = 30;
    static constexpr int SwordDamage = 30;
    static constexpr int FinalSwordDamage = 60;
    static constexpr int AirHitDamage = 15;
    static constexpr float AirHitDelay = 0.25f;
    static constexpr float AirHitRadius = 3;
    static constexpr int ShotDamage = 2147483647;
    static constexpr float ShotDamageDelay = 1.5f;
    static constexpr float ShotBlockTime = 2.5f;
    static constexpr float FinalHitBlockTime = 1.2f;
    static constexpr float SlopeLimit = 50;  // degrees

    engine::Handle<engine::Transform> _transform;
    float gravity = -25;
    float runSpeed = 8;
    float groundDamping = 20;
    float inAirDamping = 5;
    float jumpHeight = 3;
    // The three life markers.
    engine::Handle<engine::GameObject> Soul1;
    engine::Handle<engine::GameObject> Soul2;
    engine::Handle<engine::GameObject> Soul3;
    int Lives = 2;
    int HitPoints = FullHitPoints;
    engine::Handle<engine::BoxCollider2D> _collider;
    engine::Handle<CharacterAnimation> _animation;
    float lastCommandTime = 0;
    float delay = 0;
    float recieveDmgDelay = 0;
    engine::Handle<engine::CharacterController2D> Controller;
    float normalizedHorizontalSpeed = 0;
    engine::Vector3 _velocity;
    bool wasSecondJump = false;
    float angle = 0;
    int comboState = 1;
    bool wasAttackClicked = false;
    bool IS_STICKY = false;
    engine::Vector2 _stickyDirectionOffset;
    bool _upOffsetReached = false;
    float _notGroundedTime = 0;
    engine::Vector3 StartPosition;
    bool IS_ALIVE = true;
    bool SHOOTING_BLOCK = false;
    int Beans = 0;
    engine::Handle<engine::GameObject> BoxToMove;
    bool _scaleBlocked = false;
    float _zeroBoxVelocityTime = 0;
    engine::Handle<engine::Light> Directional;
    bool IsMovingInCombo = false;
    bool IsShooting = false;
    // Opens the sword's hit window for one ray; nothing in this controller sets it.
    bool CanHit = false;
    std::shared_ptr<engine::Material> TilesMaterial;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void Jump(float heightFactor);
    void Attack();
    void Shoot();
    void ApplyDamage(int damage, engine::Vector2 from);
    void RegisterEvent(CharacterEvent e);
    // Shows the lives on the markers (and asks the HUD to redraw its hearts).
    void ShowLives();

    bool FacingRight() const { return GetTransform()->LocalScale().x >= 0; }

  private:
    void OnTriggerEnterEvent(engine::Collider2D* other);
    void OnTriggerStayEvent(engine::Collider2D* other);
    void OnTriggerExitEvent(engine::Collider2D* other);

    void Walk(float now);
    void HandleBox(float dt);
    void ReleaseBox();
    void Stomp(NPC* npc);
    void LedgeTest(float now);
    void Climb(float dt);
    void Face(bool right);
    void Action(MoveType type, float actionAngle = 0, int id = 0);
    // The NPC behind an object tagged "NPC"; null (logged) without one.
    NPC* NpcOf(engine::GameObject* object) const;
    void RestartSquash();
    void SquashBy(float change);
    void RestartKnockBack(float time);
    void BlockFor(float seconds);
    float Damping() const;

    engine::Sequence ComboSequence();
    engine::Sequence ComboHitSequence();
    engine::Sequence KnockBack(float time);
    engine::Sequence ComboMoving();
    engine::Sequence ShootingMovement();
    engine::Sequence ShootingBlock(float seconds);
    engine::Sequence LivesDisplay();
    engine::Sequence LandingSquash();
    engine::Sequence Darkening();
    engine::Sequence Lightening();
    engine::Sequence MoveWhile(const bool& flag, bool backwards);
    engine::Sequence FadeLight(float towards, float direction, const char* what);

    float _lastHitRayTime = -1;
    bool _reportedNoMaterial = false;
    bool _reportedNoController = false;
    bool _reportedNoHud = false;
};

}  // namespace game
