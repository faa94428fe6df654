/*
 * Turns input into hero movement and carries out contacts, damage, sword and shot. Each Update
 * eases _velocity towards the input, adds gravity, lets HandleBox correct it and hands it to the
 * controller, whose resulting velocity starts the next frame. FixedUpdate handles falling and the
 * ledge climb. Attack on the ground just sets wasAttackClicked: ComboSequence plays the swing, and
 * ComboHitSequence deals its damage and advances comboState. Most actions share one lock,
 * lastCommandTime plus delay, so a step that writes either also decides when walking, jumping,
 * idling and shooting are possible again.
 */
#include "game/legacy/character_control.hpp"

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/text_format.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/vector4.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/npc.hpp"
#include "game/legacy/camera_follow.hpp"
#include "game/legacy/character_animation.hpp"
#include "game/legacy/checkpoint_controller.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// The bool exists so that its initialiser runs the registration during static initialisation; its
// value is not read here.
static const bool kCharacterEventNames = engine::RegisterEnum<CharacterEvent>(
    "CharacterEvent",
    {{CharacterEvent::Shooting, "Shooting"}, {CharacterEvent::Hitting, "Hitting"}});

ENGINE_REGISTER(CharacterControl, "Assets.Scripts.CharacterControl",
                engine::kScriptComponentClassName);

void CharacterControl::Reflect(engine::ClassBuilder<CharacterControl>& c) {
    using C = CharacterControl;
    // The names are plain strings, so renaming a C++ member leaves its registered name as it was
    // until the string is changed too.
    c.Field("_transform", &C::_transform, engine::Private)
        .Field("gravity", &C::gravity)
        .Field("runSpeed", &C::runSpeed)
        .Field("groundDamping", &C::groundDamping)
        .Field("inAirDamping", &C::inAirDamping)
        .Field("jumpHeight", &C::jumpHeight)
        .Field("Soul1", &C::Soul1)
        .Field("Soul2", &C::Soul2)
        .Field("Soul3", &C::Soul3)
        .Field("Lives", &C::Lives)
        .Field("HitPoints", &C::HitPoints)
        .Field("_collider", &C::_collider, engine::Private)
        .Field("_animation", &C::_animation, engine::Private)
        .Field("lastCommandTime", &C::lastCommandTime, engine::Private)
        .Field("delay", &C::delay, engine::Private)
        .Field("recieveDmgDelay", &C::recieveDmgDelay, engine::Private)
        .Field("Controller", &C::Controller)
        .Field("normalizedHorizontalSpeed", &C::normalizedHorizontalSpeed, engine::Private)
        .Field("_velocity", &C::_velocity, engine::Private)
        .Field("wasSecondJump", &C::wasSecondJump, engine::Private)
        .Field("angle", &C::angle, engine::Private)
        .Field("comboState", &C::comboState, engine::Private)
        .Field("wasAttackClicked", &C::wasAttackClicked, engine::Private)
        .Field("IS_STICKY", &C::IS_STICKY)
        .Field("_stickyDirectionOffset", &C::_stickyDirectionOffset, engine::Private)
        .Field("_upOffsetReached", &C::_upOffsetReached, engine::Private)
        .Field("_notGroundedTime", &C::_notGroundedTime, engine::Private)
        .Field("StartPosition", &C::StartPosition)
        .Field("IS_ALIVE", &C::IS_ALIVE)
        .Field("SHOOTING_BLOCK", &C::SHOOTING_BLOCK)
        .Field("Beans", &C::Beans)
        .Field("BoxToMove", &C::BoxToMove)
        .Field("_scaleBlocked", &C::_scaleBlocked, engine::Private)
        .Field("_zeroBoxVelocityTime", &C::_zeroBoxVelocityTime, engine::Private)
        .Field("Directional", &C::Directional)
        .Field("IsMovingInCombo", &C::IsMovingInCombo)
        .Field("IsShooting", &C::IsShooting)
        .Field("CanHit", &C::CanHit)
        .Method("Attack", &C::Attack)
        .Method("Shoot", &C::Shoot);
}

namespace {

using engine::Mathf;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

// Horizontal input: the touch axis and the arrow keys.
constexpr float kSlopeIdleAngle = 5;         // degrees; steeper ground idles facing right
// Attack compares the absolute ground angle with this, so sword swings start on practically level
// ground and are ignored on slopes.
constexpr float kFlatForAttack = 0.1f;       // degrees
// Longer than kSquashAfter, so a landing after 0.4 s squashes the hero without playing Land.
constexpr float kLandAfter = 0.5f;           // seconds in the air before a landing plays Land
constexpr float kSquashAfter = 0.3f;         // seconds in the air before a landing squashes
constexpr float kFallSpeedUpBelow = -0.5f;   // vertical speed under which the fall quickens
constexpr float kFallingAfter = 0.25f;       // seconds in the air before the fall animation
constexpr float kAirHitAfter = 0.2f;         // seconds in the air before an air hit
constexpr float kJumpLift = 0.3f;            // units a grounded jump lifts the hero first
// The fall formula in Update adds 0.5 to the air time, so this start value makes that sum begin at
// 0. It also postpones the Falling animation: from -0.5 it takes 0.75 s to pass kFallingAfter.
constexpr float kSecondJumpAirTime = -0.5f;  // the double jump's start delays the quick fall
constexpr float kStompHeight = 0.5f;         // height factor of the stomp's jump
constexpr float kStompBelow = 1.5f;          // an enemy this far below the hero is stomped
constexpr float kBoxAbove = 0.5f;            // a box above hero y - this is taken
// The ledge climb.
constexpr float kLowRayHeight = 0.35f;  // of the collider's height
constexpr float kLowRayLength = 0.75f;
constexpr float kHighRayLength = 1;
constexpr float kClimbReach = 4;       // collider widths forward
constexpr float kClimbHeight = 0.85f;  // collider heights up
constexpr float kClimbDelay = 0.61f;
constexpr float kClimbRise = 2 + 5;  // units per second, the two rises together
constexpr float kClimbForward = 7;   // units per second
// Boxes.
constexpr float kBoxStillVelocity = 0.01f;
constexpr float kBoxReleaseStill = 0.5f;  // seconds standing still with the box
// Slightly more than 2, so the ray starts a little above the bottom of a box centred on the hero:
// for a height of 2.1 it starts 1 below the centre, not 1.05.
constexpr float kBoxFootDivisor = 2.1f;
constexpr float kPushRay = 2.3f;
constexpr float kPullRay = 0.3f;
constexpr float kRightBoxGap = 1.75f;
constexpr float kLeftBoxGap = 1.5f;
// Commands.
constexpr float kAttackDelay = 0.4f;
constexpr float kAttackWait = 0.6f;
constexpr float kFinalHitDelay = 1.2f;
// Lies between the two waits of ComboSequence, 0.6 and 1.2, so the wait after the final hit is the
// one that drops a queued attack.
constexpr float kDropAttackAfterWait = 0.9f;
constexpr float kComboIdleWait = 0.1f;
constexpr float kHitRayLength = 2.8f;
constexpr float kHitRayInterval = 0.1f;
constexpr float kNextHitDelay = 0.6f;
constexpr float kDamageDelay = 0.1f;
// Longer than kDamageDelay: after a hit, input works again at 0.1 s while the idle pose holds off
// until 0.2 s, which keeps the hurt animation on screen.
constexpr float kDamageIdleDelay = 0.2f;
constexpr float kKnockBackTime = 0.3f;
// Negative because it is multiplied by the facing scale: the hero is pushed backwards, away from
// the source that ApplyDamage has just turned it towards.
constexpr float kKnockBackSpeed = -5;
constexpr float kDeathDelay = 4;
constexpr Vector2 kShotBox{40, 25};
// Looks.
constexpr float kMaxSquashAirTime = 2;
// With the air time capped at 2 s, the deepest squash is 2 * 0.05 = 0.1, a vertical scale of 0.9.
constexpr float kSquashPerAirSecond = 0.05f;
constexpr float kDarkIntensity = 0.4f;
constexpr float kLightIntensity = 0.8f;

// These names are the keys by which a running sequence is stopped before its successor starts, so
// starting and stopping must use the same constant.
constexpr const char* kSquash = "LandingSquash";
constexpr const char* kKnockBack = "KnockBack";
constexpr const char* kDarkening = "Darkening";
constexpr const char* kLightening = "Lightening";

engine::LayerMask Mask(const char* layer) {
    return engine::Layers::GetMask({layer});
}

// A hit without a collider counts as untagged, so a ray that met nothing can be passed in
// directly.
bool Tagged(const engine::RaycastHit2D& hit, const char* tag) {
    const engine::Collider2D* c = hit.collider.Get();
    return c != nullptr && c->CompareTag(tag);
}

Vector2 Flat(Vector3 v) {
    return {v.x, v.y};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void CharacterControl::Awake() {
    // One hero is live at a time. A second one removes its own object and returns before it
    // subscribes to events or starts sequences, leaving Instance with the first.
    if (CharacterControl* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    // The time scale is global, so a value left by whatever ran before would otherwise carry over
    // into this hero's timing.
    Time::SetTimeScale(1);
    _transform = GetTransform();
    // The first start position is where the hero was placed; touching a checkpoint replaces it.
    StartPosition = GetTransform()->Position();
    _collider = GetComponent<engine::BoxCollider2D>();
    _animation = GetComponent<CharacterAnimation>();
    Controller = GetComponent<engine::CharacterController2D>();
    if (engine::CharacterController2D* controller = Controller.Get()) {
        controller->SetSlopeLimit(SlopeLimit);
        controller->onTriggerEnterEvent.Add(this, &CharacterControl::OnTriggerEnterEvent);
        controller->onTriggerExitEvent.Add(this, &CharacterControl::OnTriggerExitEvent);
        controller->onTriggerStayEvent.Add(this, &CharacterControl::OnTriggerStayEvent);
    } else {
        engine::Log::Error("CharacterControl: " + Name() +
                           " has no character controller; it will not move");
    }
    // The command lock counts from this moment, so delay has a valid starting point before the
    // first command.
    lastCommandTime = Time::GameTime();

    // Runs for the hero's whole life, polling wasAttackClicked. ComboHitSequence, started below,
    // polls CanHit in the same way, and the two communicate through comboState and delay.
    StartSequence("ComboSequence", ComboSequence());
    if (engine::GameObject* light = engine::GameObject::Find("Directional light"))
        Directional = light->GetComponent<engine::Light>();
    if (!Directional)
        engine::Log::Error(
            "CharacterControl: there is no \"Directional light\"; dark zones stay lit");
    engine::GameObject* mapObject = engine::GameObject::Find("Map");
    engine::Tilemap* map =
        mapObject != nullptr ? mapObject->GetComponent<engine::Tilemap>() : nullptr;
    // The material is looked up by the tile map's own material name, so that FixedUpdate can write
    // the hero's position into it. Without a map or a name TilesMaterial stays unset and
    // FixedUpdate reports that once.
    if (map != nullptr && !map->MaterialName().empty())
        TilesMaterial = engine::Material::Find(map->MaterialName());
    StartSequence("ComboHitSequence", ComboHitSequence());
}

void CharacterControl::Update() {
    // The order within a frame matters: jump, then walking or idling, then the ground test, then
    // speed and gravity, then the box, and the move last. Without a controller the whole step is
    // skipped and the error is logged once, not every frame.
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) {
        if (!_reportedNoController) {
            _reportedNoController = true;
            engine::Log::Error("CharacterControl: " + Name() +
                               " has no character controller; its frame step is skipped");
        }
        return;
    }
    const float now = Time::GameTime();
    const float dt = Time::DeltaTime();
    const float h = engine::TouchControls::GetAxis("Horizontal");

    if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) Jump(1);

    // During the lock neither direction branch is taken, so the last branch sets the target speed
    // to 0 and the hero slows down by damping instead of stopping dead.
    const bool unlocked = now - lastCommandTime >= delay;
    if ((h > 0 || engine::Input::GetKey(engine::KeyCode::RightArrow)) && unlocked) {
        normalizedHorizontalSpeed = 1;
        // The lock has run out by now; clearing delay keeps later stamps of lastCommandTime from
        // reviving the old duration.
        delay = 0;
        // While a box is held the facing stays fixed, which is how HandleBox can tell pulling from
        // pushing.
        if (!_scaleBlocked) Face(true);
        Walk(now);
    } else if ((h < 0 || engine::Input::GetKey(engine::KeyCode::LeftArrow)) && unlocked) {
        normalizedHorizontalSpeed = -1;
        delay = 0;
        if (!_scaleBlocked) Face(false);
        Walk(now);
    } else {
        normalizedHorizontalSpeed = 0;
        // Idle waits for both delays, so neither an attack nor the hurt animation is cut short by
        // standing still.
        if (controller->IsGrounded() && now - lastCommandTime > delay &&
            now - lastCommandTime > recieveDmgDelay) {
            if ((angle > kSlopeIdleAngle || angle < -kSlopeIdleAngle) && !_scaleBlocked) Face(true);
            // With a box in hand HandleBox chooses the pose, and an idle request here would
            // replace it.
            if (!BoxToMove) Action(MoveType::Idle, angle, 0);
        }
    }

    if (controller->IsGrounded()) {
        // The squash must start before the next line clears the air time, because LandingSquash
        // derives its depth from it. Walk, called above, relies on the uncleared value too.
        if (_notGroundedTime > kSquashAfter) RestartSquash();
        _notGroundedTime = 0;
        // Falling speed must not build up while standing. A jump made earlier in this frame keeps
        // its take-off speed only if the controller already reports the hero as airborne here.
        _velocity.y = 0;
        angle = controller->SlopeAngle();
    } else {
        _notGroundedTime += dt;
    }

    // Closes a share of the gap to the target speed each frame. With a damping of 10 and a dt of
    // 0.02 the share is 0.2, so from 0 towards 8 the first step gives 1.6.
    _velocity.x = Mathf::Lerp(_velocity.x, normalizedHorizontalSpeed * runSpeed, Damping() * dt);
    if (_velocity.y > kFallSpeedUpBelow) {
        _velocity.y += gravity * dt;
    } else {
        // Gravity grows with the square of the air time plus 0.5: the factor is 1 after 0.5 s and
        // 2.25 after 1 s. Near the top of a jump, above kFallSpeedUpBelow, plain gravity applies.
        const float air = _notGroundedTime + 0.5f;
        _velocity.y += gravity * air * air * dt;
    }

    // Runs before the move because a blocked box sets _velocity to zero, and that has to take
    // effect in this same frame.
    HandleBox(dt);

    controller->Move(_velocity * dt);
    // What the controller made of the move, not what was asked for, is the starting point for the
    // next frame's easing and gravity.
    _velocity = controller->Velocity();
}

void CharacterControl::Walk(float now) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr || !controller->IsGrounded()) return;
    // Land is reached when the hero touches down with a direction held; a landing without input
    // goes to Idle in Update. Both can squash.
    if (_notGroundedTime > kLandAfter) {
        lastCommandTime = now;
        Action(MoveType::Land);
        RestartSquash();
    } else if (!BoxToMove) {
        Action(MoveType::Walk, angle, 0);
    }
}

void CharacterControl::FixedUpdate() {
    const float now = Time::GameTime();
    const float dt = Time::DeltaTime();
    const Vector3 p = GetTransform()->Position();
    if (engine::Material* material = TilesMaterial.get()) {
        material->SetVector("_CharacterPosition", engine::Vector4(p.x, p.y, p.z, 0));
    } else if (!_reportedNoMaterial) {
        _reportedNoMaterial = true;
        engine::Log::Error(
            "CharacterControl: the tile map on \"Map\" has no material; the hero's "
            "position is not passed to it");
    }

    // Needs enough air time and an expired lock, so an attack, a climb or a hit in the air keeps
    // its animation until its delay has passed.
    if (_notGroundedTime > kFallingAfter && now > lastCommandTime + delay)
        Action(MoveType::Falling);

    engine::CharacterController2D* controller = Controller.Get();
    // A running climb takes precedence, and a new ledge is looked for only while the hero is in
    // the air.
    if (IS_STICKY) {
        Climb(dt);
    } else if (controller != nullptr && !controller->IsGrounded()) {
        LedgeTest(now);
    }
}

float CharacterControl::Damping() const {
    engine::CharacterController2D* controller = Controller.Get();
    // Without a controller the hero counts as airborne.
    return controller != nullptr && controller->IsGrounded() ? groundDamping : inAirDamping;
}

void CharacterControl::Face(bool right) {
    engine::Transform* t = GetTransform();
    Vector3 s = t->LocalScale();
    // Flips just the sign and only when the side differs, so the size is kept and repeated calls
    // change nothing. A scale of 0 counts as facing right.
    if ((s.x >= 0) != right) {
        s.x = -s.x;
        t->SetLocalScale(s);
    }
}

void CharacterControl::Action(MoveType type, float actionAngle, int id) {
    if (CharacterAnimation* animation = _animation.Get())
        animation->SetAction(type, actionAngle, id);
}

// ---------------------------------------------------------------------------------------------
// Ledge climb

void CharacterControl::LedgeTest(float now) {
    // A ledge is a wall that a low ray meets and a high ray at the top of the collider does not.
    // When both hold, this sets the climb's target and state, and Climb moves the hero from the
    // next fixed step on.
    engine::BoxCollider2D* collider = _collider.Get();
    if (collider == nullptr) return;
    engine::Transform* t = GetTransform();
    const Vector3 p = t->Position();
    const engine::Bounds bounds = collider->GetBounds();
    const Vector3 size = bounds.Size();
    // The scale's sign carries the facing, so multiplying it in makes both rays point the way the
    // hero looks.
    const Vector3 facing = t->Rotation() * Vector3(t->LocalScale().x, 0, 0);
    const Vector2 f{facing.x, facing.y};
    const engine::LayerMask map = Mask("Map");

    const auto low =
        engine::Physics2D::RaycastAll({p.x, p.y + size.y * kLowRayHeight}, f, kLowRayLength, map);
    bool lowWall = false;
    // All hits are examined because the hero's own collider may be among them; anything tagged
    // Player is not a wall.
    for (const auto& hit : low) lowWall = lowWall || !Tagged(hit, "Player");
    if (!lowWall) return;
    const Vector3 corner = bounds.Max();
    const auto high = engine::Physics2D::RaycastAll({corner.x, corner.y}, f, kHighRayLength, map);
    for (const auto& hit : high) {
        // Something solid at head height means the wall goes on upwards, so there is no edge to
        // climb onto.
        if (!Tagged(hit, "Player")) return;
    }
    IS_STICKY = true;
    // For a hero at x 10 and y 0, 1 wide and 2 high with scale 1, the target is x 14 and y 1.7.
    // Facing left, scale -1, gives x 6.
    _stickyDirectionOffset = {p.x + size.x * kClimbReach * t->LocalScale().x,
                              p.y + size.y * kClimbHeight};
    // Holds back walking, jumping and the Falling animation at the start of the climb, and
    // clearing the air time below keeps Falling away a little longer.
    delay = kClimbDelay;
    lastCommandTime = now;
    _upOffsetReached = false;
    _notGroundedTime = 0;
    Action(MoveType::Climbing);
}

void CharacterControl::Climb(float dt) {
    engine::Transform* t = GetTransform();
    Vector3 p = t->Position();
    // The climb goes straight up first and then forward, so the hero clears the edge before moving
    // over it. A rise of 1.7 units at 7 per second takes about 0.24 s.
    if (!_upOffsetReached) {
        p.y += kClimbRise * dt;
        if (p.y >= _stickyDirectionOffset.y) _upOffsetReached = true;
    } else {
        p.x += t->LocalScale().x * kClimbForward * dt;
        // The comparison follows the facing because a climb to the left approaches its target from
        // larger x values.
        if (FacingRight() ? p.x >= _stickyDirectionOffset.x : p.x <= _stickyDirectionOffset.x)
            IS_STICKY = false;
    }
    // Sets the position directly instead of calling the controller's Move. Update keeps adding
    // gravity meanwhile, so the velocity is cleared each step to stop it from piling up during the
    // climb.
    t->SetPosition(p);
    _velocity = Vector3();
}

// ---------------------------------------------------------------------------------------------
// Jump

void CharacterControl::Jump(float heightFactor) {
    // Comes before the lock test, so even a jump that is refused lets go of the box.
    ReleaseBox();
    const float now = Time::GameTime();
    if (!(now - lastCommandTime > delay)) return;
    engine::Transform* t = GetTransform();
    if (engine::Camera* camera = engine::Camera::Main()) {
        const float cx = camera->GetTransform()->Position().x;
        const float hx = t->Position().x;
        // Turns the hero towards the camera's centre; at equal x the facing stays as it is.
        if (cx > hx) Face(true);
        if (cx < hx) Face(false);
    }
    delay = 0;
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    // The speed that just reaches the height, the square root of 2 * g * h. The root needs a
    // negative gravity: -25 with a height of 3 gives sqrt(150), about 12.2, and a factor of 0.5
    // gives about 8.7.
    const float takeOff = std::sqrt(gravity * (-2 * heightFactor * jumpHeight));
    if (controller->IsGrounded()) {
        // Update clears the vertical speed while the controller reports ground. The lift and the
        // Move at the end of this method take the hero off the ground before that test.
        t->SetPosition(t->Position() + Vector3(0, kJumpLift, 0));
        _velocity.y = takeOff;
        Action(MoveType::Jump);
        wasSecondJump = false;
    } else if (!wasSecondJump) {
        // One extra jump in the air. The flag is cleared by the next grounded jump or by a stomp,
        // not by the landing itself.
        wasSecondJump = true;
        _notGroundedTime = kSecondJumpAirTime;
        _velocity.y = takeOff;
        Action(MoveType::Jump_Second);
    }
    const float dt = Time::DeltaTime();
    _velocity.x = Mathf::Lerp(_velocity.x, normalizedHorizontalSpeed * runSpeed, Damping() * dt);
    // Moves at once instead of waiting for Update, since Stomp also calls this from a contact
    // event.
    controller->Move(_velocity * dt);
}

// ---------------------------------------------------------------------------------------------
// Boxes

void CharacterControl::ReleaseBox() {
    // Taking a box halves runSpeed and this doubles it back, for instance 8 to 4 to 8. The guard
    // ties the doubling to a box actually held; without it each jump or hit would double the
    // speed.
    if (!_scaleBlocked) return;
    BoxToMove = nullptr;
    _scaleBlocked = false;
    runSpeed *= 2;
}

void CharacterControl::HandleBox(float dt) {
    engine::GameObject* box = BoxToMove.Get();
    engine::CharacterController2D* controller = Controller.Get();
    if (box == nullptr || controller == nullptr) return;
    // Judged by the controller's velocity from its last move, since _velocity already contains
    // this frame's gravity and would look like a fall.
    const Vector3 v = controller->Velocity();
    // Vertical movement means that the hero has left level ground, so the box is let go.
    if (std::abs(v.y) > kBoxStillVelocity) {
        ReleaseBox();
        Action(MoveType::Falling);
        return;
    }
    if (std::abs(v.x) < kBoxStillVelocity) {
        if (CharacterAnimation* animation = _animation.Get()) animation->PauseAnimations();
        // Standing time adds up across frames and restarts at any horizontal movement; at 0.5 s
        // the hero lets go of the box.
        _zeroBoxVelocityTime += dt;
        if (_zeroBoxVelocityTime >= kBoxReleaseStill) ReleaseBox();
        return;
    }
    _zeroBoxVelocityTime = 0;

    engine::Transform* t = GetTransform();
    engine::Transform* boxTransform = box->GetTransform();
    const Vector3 hero = t->Position();
    const Vector3 boxPosition = boxTransform->Position();
    const float footHeight =
        controller->GetBoxCollider() != nullptr ? controller->GetBoxCollider()->Size().y : 0;
    const Vector2 feet{hero.x, hero.y - footHeight / kBoxFootDivisor};
    const Vector3 facing = t->Rotation() * Vector3(t->LocalScale().x, 0, 0);
    const Vector2 f{facing.x, facing.y};
    const bool boxRight = boxPosition.x > hero.x;
    const bool movingRight = v.x > 0;
    // Pushing casts ahead of the hero, pulling behind it.
    const bool push = boxRight == movingRight;
    Action(push ? MoveType::Push : MoveType::Pull);
    const Vector2 direction = push ? f : Vector2(-f.x, -f.y);
    const float length = push ? kPushRay : kPullRay;
    const engine::LayerMask mask = Mask(boxRight ? "Map" : "Default");
    // Signed offset from hero to box. A hero at x 10 has the box at 11.75 on the right or at 8.5
    // on the left.
    const float gap = boxRight ? kRightBoxGap : -kLeftBoxGap;
    if (!engine::Physics2D::Raycast(feet, direction, length, mask)) {
        // With the way clear, the box is set to its fixed distance from the hero, so it follows
        // exactly and keeps its own height and depth.
        boxTransform->SetPosition({hero.x + gap, boxPosition.y, boxPosition.z});
    } else {
        // With the way blocked, the box stays and the hero is put at the fixed distance from it: a
        // box at x 20 on the right puts the hero at 18.25. Both velocities are cleared, or
        // Update's move would push on into the obstacle.
        t->SetPosition({boxPosition.x - gap, hero.y, hero.z});
        controller->SetVelocity(Vector3());
        _velocity = Vector3();
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts

NPC* CharacterControl::NpcOf(engine::GameObject* object) const {
    // The object must not be null. A null result has already been logged, so callers just skip the
    // contact.
    NPC* npc = object->GetComponent<NPC>();
    if (npc == nullptr)
        engine::Log::Error("CharacterControl: " + object->Name() +
                           " is tagged \"NPC\" but carries no NPC; the contact is ignored");
    return npc;
}

void CharacterControl::OnTriggerEnterEvent(engine::Collider2D* other) {
    // The tests below are independent, not alternatives, so one object can trigger several of
    // them.
    if (other == nullptr) return;
    engine::GameObject* object = other->GetGameObject();
    const Vector3 p = GetTransform()->Position();
    const Vector3 at = object->GetTransform()->Position();

    if (other->CompareTag("Bean")) {
        engine::Destroy(object);
        ++Beans;
    }
    if (other->CompareTag("Checkpoint")) {
        // Records where the hero stands, not where the checkpoint is. The object is destroyed
        // afterwards, so each checkpoint counts once.
        StartPosition = p;
        if (CheckpointController* checkpoints = CheckpointController::Instance.Get()) {
            checkpoints->CheckpointReached();
        } else {
            engine::Log::Error(
                "CharacterControl: there is no CheckpointController; the checkpoint "
                "is not recorded");
        }
        engine::Destroy(object);
    }
    if (other->CompareTag("DamageObject")) ApplyDamage(HazardDamage, Flat(at));
    if (other->CompareTag("Finish")) {
        engine::GameObject* canvas = engine::GameObject::FindWithTag("Canvas");
        UIController* hud = canvas != nullptr ? canvas->GetComponent<UIController>() : nullptr;
        if (hud != nullptr) {
            hud->Win();
        } else {
            engine::Log::Error(
                "CharacterControl: there is no HUD on the object tagged \"Canvas\"; "
                "the finish shows no win screen");
        }
        // Removes just the collider: the finish object stays in the scene but cannot report a win
        // again.
        engine::Destroy(other);
    }
    // The height test leaves out boxes under the feet. With the hero at y 2, a box at 1.6 is taken
    // and one at 1.4 can be stood on.
    if (other->CompareTag("MobileBox") && at.y > p.y - kBoxAbove) {
        _scaleBlocked = true;
        runSpeed /= 2;
        BoxToMove = object;
        _zeroBoxVelocityTime = 0;
        // Puts the box in place in the same frame, judged by the speed the hero arrived with; that
        // speed is cleared afterwards.
        HandleBox(Time::DeltaTime());
        if (engine::CharacterController2D* controller = Controller.Get())
            controller->SetVelocity(Vector3());
    }
    if (object->Name() == "Dark") {
        // Both fades are stopped first, because a fade still running the other way would work
        // against the new one on the same light.
        StopSequence(kLightening);
        StopSequence(kDarkening);
        StartSequence(kDarkening, Darkening());
    }
    if (other->CompareTag("NPC")) {
        if (NPC* npc = NpcOf(object)) {
            // Height decides who gets hurt. With the hero at y 5, an NPC at 3.6 damages the hero
            // and one at 3.4 is stomped.
            if (at.y > p.y - kStompBelow) {
                ApplyDamage(npc->Damage(), Flat(at));
            } else {
                Stomp(npc);
            }
        }
    }
    if (other->CompareTag("Interactable Objects")) {
        if (auto* interactable = object->GetComponent<InteractableObj>()) interactable->Active();
    }
    if (other->CompareTag("Soul")) {
        if (CheckpointController* checkpoints = CheckpointController::Instance.Get()) {
            // The soul is registered before its object is destroyed below, while it can still be
            // identified.
            checkpoints->RegisterCollectedSoul(object);
        } else {
            engine::Log::Error(
                "CharacterControl: there is no CheckpointController; the soul is not "
                "recorded");
        }
        if (UIController* hud = UIController::Instance.Get()) {
            hud->AddSouls(1);
        } else if (!_reportedNoHud) {
            _reportedNoHud = true;
            engine::Log::Error(
                "CharacterControl: there is no HUD; souls are not counted on screen");
        }
        engine::Destroy(object);
    }
    engine::Log::Info("onTriggerEnterEvent: " + object->Name());
}

void CharacterControl::OnTriggerStayEvent(engine::Collider2D* other) {
    if (other == nullptr) return;
    engine::GameObject* object = other->GetGameObject();
    const Vector3 p = GetTransform()->Position();
    const Vector3 at = object->GetTransform()->Position();
    if (other->CompareTag("NPC")) {
        if (NPC* npc = NpcOf(object)) {
            if (at.y > p.y - kStompBelow) {
                // Staying in contact costs no hit points, but a damage of 0 still turns the hero,
                // restarts the knock-back and renews the input lock, so the hero is driven out of
                // the contact.
                ApplyDamage(0, Flat(at));
            } else {
                Stomp(npc);
            }
        }
    }
    if (other->CompareTag("DamageObject")) ApplyDamage(0, Flat(at));
}

void CharacterControl::OnTriggerExitEvent(engine::Collider2D* other) {
    if (other == nullptr) return;
    engine::GameObject* object = other->GetGameObject();
    engine::Log::Info("onTriggerExitEvent: " + object->Name());
    if (other->CompareTag("Interactable Objects")) {
        // Counterpart of the Active call made on entry.
        if (auto* interactable = object->GetComponent<InteractableObj>()) interactable->Inactive();
    }
    if (object->Name() == "Dark") {
        StopSequence(kDarkening);
        StopSequence(kLightening);
        StartSequence(kLightening, Lightening());
    }
}

void CharacterControl::Stomp(NPC* npc) {
    // Marks the hero as grounded so that Jump takes its ground branch and bounces off the enemy.
    // If the command lock is still running, Jump returns early and the enemy just takes the
    // damage.
    if (engine::CharacterController2D* controller = Controller.Get()) controller->SetGrounded(true);
    Action(MoveType::Jump);
    _notGroundedTime = 0;
    npc->ApplyDamageWithDelay(StompDamage, 0);
    // Allows a double jump after the bounce.
    wasSecondJump = false;
    Jump(kStompHeight);
}

// ---------------------------------------------------------------------------------------------
// Damage and lives

void CharacterControl::ApplyDamage(int damage, Vector2 from) {
    // During a shot or the final sword hit the hero takes no damage, knock-back or turn.
    if (SHOOTING_BLOCK) return;
    // Discards a queued attack. KnockBack also ends as soon as this flag is set, so a leftover
    // click would cancel the push at once.
    wasAttackClicked = false;
    ReleaseBox();
    if (!IS_ALIVE) return;
    HitPoints -= damage;
    const float x = GetTransform()->Position().x;
    // Turning towards the source gives the knock-back its direction, since that pushes against the
    // facing.
    if (from.x > x) Face(true);
    if (from.x < x) Face(false);
    // Losing a life refills the hit points and drops the excess: 1 hit point and a damage of 3
    // cost one life, and the next life starts full.
    if (HitPoints <= 0) {
        --Lives;
        if (engine::CharacterController2D* controller = Controller.Get())
            controller->SetVelocity(Vector3());
        if (Lives <= 0) {
            StopSequence(kKnockBack);
            IS_ALIVE = false;
        } else {
            Action(MoveType::Idle);
            HitPoints = FullHitPoints;
        }
    }
    delay = kDamageDelay;
    recieveDmgDelay = kDamageIdleDelay;
    // Must be set before the knock-back starts, because KnockBack measures its duration from this
    // time.
    lastCommandTime = Time::GameTime();
    if (Lives > 0) {
        RestartKnockBack(kKnockBackTime);
        if (CameraFollow* camera = CameraFollow::Instance.Get()) {
            camera->BlockFollowingOnTime();
        } else {
            engine::Log::Error("CharacterControl: there is no CameraFollow to pause");
        }
        Action(MoveType::DamageRecieve);
    }
    // Comes last because with no lives left LivesDisplay replaces the short damage delay with the
    // long one of the death animation.
    ShowLives();
}

void CharacterControl::RestartKnockBack(float time) {
    // Stopping the old push first keeps repeated hits from moving the hero several times per
    // frame.
    StopSequence(kKnockBack);
    StartSequence(kKnockBack, KnockBack(time));
}

engine::Sequence CharacterControl::KnockBack(float time) {
    // Pushes for the given time after the hit, or until the player clicks an attack on the ground.
    while (Time::GameTime() - lastCommandTime < time && !wasAttackClicked) {
        const float dt = Time::DeltaTime();
        // Set anew in each step, so the push does not fade: with scale 1 it starts from -5, and
        // the easing below takes off a small part towards the input speed.
        _velocity.x = GetTransform()->LocalScale().x * kKnockBackSpeed;
        _velocity.x =
            Mathf::Lerp(_velocity.x, normalizedHorizontalSpeed * runSpeed, dt * Damping());
        _velocity.y += gravity * dt;
        if (engine::CharacterController2D* controller = Controller.Get())
            controller->Move(_velocity * dt);
        co_await engine::WaitSeconds(dt);
    }
}

void CharacterControl::ShowLives() {
    StartSequence("LivesDisplay", LivesDisplay());
}

engine::Sequence CharacterControl::LivesDisplay() {
    if (UIController* hud = UIController::Instance.Get()) hud->UpdateHpImage();
    const auto show = [](const engine::Handle<engine::GameObject>& marker, bool on) {
        if (engine::GameObject* m = marker.Get()) m->SetActive(on);
    };
    // The markers go out in the order Soul3, Soul1, Soul2, so the last life shows Soul2. A count
    // outside 0 to 3 leaves them unchanged.
    switch (Lives) {
        case 3:
            show(Soul1, true);
            show(Soul2, true);
            show(Soul3, true);
            break;
        case 2:
            show(Soul1, true);
            show(Soul2, true);
            show(Soul3, false);
            break;
        case 1:
            show(Soul2, true);
            show(Soul1, false);
            show(Soul3, false);
            break;
        case 0:
            // The lock runs from lastCommandTime, so Idle and Falling leave the death animation
            // alone for 4 s.
            delay = kDeathDelay;
            Action(MoveType::Death);
            show(Soul1, false);
            show(Soul2, false);
            show(Soul3, false);
            break;
        default:
            break;
    }
    // There is nothing to wait for; this statement makes the function a coroutine, as its return
    // type requires.
    co_return;
}

// ---------------------------------------------------------------------------------------------
// Sword and shot

void CharacterControl::Attack() {
    // On the ground a click is just noted, and ComboSequence plays it at its next turn. In the air
    // the hit happens here at once.
    if (_scaleBlocked || SHOOTING_BLOCK) return;
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    if (controller->IsGrounded()) {
        // One click can be waiting at a time; further ones are ignored until ComboSequence has
        // taken it.
        if (!wasAttackClicked && std::abs(angle) < kFlatForAttack) {
            lastCommandTime = Time::GameTime();
            wasAttackClicked = true;
        }
        return;
    }
    if (_notGroundedTime < kAirHitAfter) return;
    // Makes the next air hit wait another 0.2 s. It also puts off the Falling animation and
    // softens the fall, as both depend on the air time.
    _notGroundedTime = 0;
    Action(MoveType::Jump_Hit);
    const Vector3 p = GetTransform()->Position();
    for (engine::Collider2D* c :
         engine::Physics2D::OverlapCircleAll({p.x, p.y}, AirHitRadius, Mask("Default"))) {
        if (!c->CompareTag("NPC")) continue;
        if (NPC* npc = NpcOf(c->GetGameObject()))
            npc->ApplyDamageWithDelay(AirHitDamage, AirHitDelay);
    }
}

void CharacterControl::BlockFor(float seconds) {
    StartSequence("ShootingBlock", ShootingBlock(seconds));
}

engine::Sequence CharacterControl::ShootingBlock(float seconds) {
    SHOOTING_BLOCK = true;
    co_await engine::WaitSeconds(seconds);
    SHOOTING_BLOCK = false;
}

engine::Sequence CharacterControl::ComboSequence() {
    co_await engine::NextFrame();
    while (true) {
        // No click waiting when the sequence wakes means that the combo has lapsed, so the next
        // swing starts at position 1 again.
        if (!wasAttackClicked) {
            comboState = 1;
            co_await engine::WaitSeconds(kComboIdleWait);
            continue;
        }
        // The lock set by an attack keeps Update from turning the hero, so the direction held is
        // applied here before each swing.
        const float h = engine::TouchControls::GetAxis("Horizontal");
        if (h > 0 || engine::Input::GetKey(engine::KeyCode::RightArrow)) {
            Face(true);
        } else if (h < 0 || engine::Input::GetKey(engine::KeyCode::LeftArrow)) {
            Face(false);
        }
        delay = kAttackDelay;
        float wait = kAttackWait;
        // comboState is read, not advanced: ComboHitSequence raises it when a swing lands.
        // Position 4 therefore takes three landed hits in a row.
        Action(MoveType::Attack, angle, comboState);
        lastCommandTime = Time::GameTime();
        if (comboState == 4) {
            delay = kFinalHitDelay;
            BlockFor(FinalHitBlockTime);
            wait = kFinalHitDelay;
        }
        // Cleared before the wait, so a click made during the swing is kept and continues the
        // combo when the 0.6 s are over.
        wasAttackClicked = false;
        co_await engine::WaitSeconds(wait);
        // An attack registered during a long wait is stale.
        if (wait > kDropAttackAfterWait) wasAttackClicked = false;
    }
}

engine::Sequence CharacterControl::ComboHitSequence() {
    while (true) {
        const float now = Time::GameTime();
        // A CanHit raised within 0.1 s of the last ray stays set and is used once the interval has
        // passed.
        if (CanHit && now - _lastHitRayTime > kHitRayInterval) {
            CanHit = false;
            _lastHitRayTime = now;
            engine::Log::Info("hit");
            const Vector3 p = GetTransform()->Position();
            // A single ray returns the nearest hit, so one swing damages at most one NPC and
            // anything else on that layer in front of it shields it.
            const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
                {p.x, p.y}, {FacingRight() ? 1.0f : -1.0f, 0}, kHitRayLength, Mask("Default"));
            // Tagged has already ruled out a missing collider, so the access is valid.
            NPC* npc = Tagged(hit, "NPC") ? NpcOf(hit.collider->GetGameObject()) : nullptr;
            if (npc != nullptr) {
                // Damage uses the position before it is raised, the one the swing was played with.
                // After the fourth hit the combo starts over with the long delay.
                npc->ApplyDamageWithDelay(comboState == 4 ? FinalSwordDamage : SwordDamage, 0);
                if (comboState == 4) {
                    delay = kFinalHitDelay;
                    comboState = 1;
                } else {
                    delay = kNextHitDelay;
                    ++comboState;
                }
            } else {
                // A miss breaks the combo, yet a missed final swing still costs its full delay.
                delay = comboState == 4 ? kFinalHitDelay : kAttackDelay;
                comboState = 1;
            }
        }
        co_await engine::WaitSeconds(Time::DeltaTime());
    }
}

void CharacterControl::Shoot() {
    engine::CharacterController2D* controller = Controller.Get();
    const float now = Time::GameTime();
    // A shot costs a life, so at least two are needed and shooting cannot kill the hero.
    if (Lives < 2 || now < lastCommandTime + delay || controller == nullptr ||
        !controller->IsGrounded() || _scaleBlocked)
        return;
    BlockFor(ShotBlockTime);
    --Lives;
    Action(MoveType::Shoot);
    delay = ShotBlockTime;
    lastCommandTime = now;
    const Vector3 p = GetTransform()->Position();
    // The box is centred on the hero and reaches 20 units to each side and 12.5 up and down, so
    // NPCs behind the hero are hit as well.
    for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll({p.x, p.y}, kShotBox, 0)) {
        if (!c->CompareTag("NPC")) continue;
        if (NPC* npc = NpcOf(c->GetGameObject()))
            npc->ApplyDamageWithDelay(ShotDamage, ShotDamageDelay);
    }
    ShowLives();
}

void CharacterControl::RegisterEvent(CharacterEvent e) {
    if (e == CharacterEvent::Hitting) {
        // The same event marks the beginning and the end of the movement: the first one sets the
        // flag and starts the sequence, the second clears it and lets the loop run out.
        IsMovingInCombo = !IsMovingInCombo;
        if (IsMovingInCombo) StartSequence("ComboMoving", ComboMoving());
    } else if (e == CharacterEvent::Shooting) {
        IsShooting = !IsShooting;
        if (IsShooting) StartSequence("ShootingMovement", ShootingMovement());
    }
}

engine::Sequence CharacterControl::ComboMoving() {
    // The member itself is passed by reference, so a later toggle in RegisterEvent reaches the
    // running loop.
    return MoveWhile(IsMovingInCombo, false);
}

engine::Sequence CharacterControl::ShootingMovement() {
    return MoveWhile(IsShooting, true);
}

// The combo's forward step and the shot's backward drift: the drift negates each step's speed.
engine::Sequence CharacterControl::MoveWhile(const bool& flag, bool backwards) {
    // Re-read after each wait. A copy of the flag would keep the loop going for good, and the
    // reference must outlive the sequence, which a member of the hero does.
    while (flag) {
        const float dt = Time::DeltaTime();
        // Movement follows the facing, not the input, which is locked during these actions.
        normalizedHorizontalSpeed = FacingRight() ? 1 : -1;
        _velocity.x =
            Mathf::Lerp(_velocity.x, normalizedHorizontalSpeed * runSpeed, dt * Damping());
        if (backwards) _velocity.x = -_velocity.x;
        if (engine::CharacterController2D* controller = Controller.Get())
            controller->Move(_velocity * dt);
        co_await engine::WaitSeconds(dt);
    }
}

// ---------------------------------------------------------------------------------------------
// Looks

void CharacterControl::RestartSquash() {
    // Two squashes at once would both change the scale. The new one carries on from whatever scale
    // the stopped one left.
    StopSequence(kSquash);
    StartSequence(kSquash, LandingSquash());
}

engine::Sequence CharacterControl::LandingSquash() {
    engine::Log::Info("started jelly");
    engine::Log::Info(engine::ToText(_notGroundedTime));
    // Taken before the first wait, since Update clears the air time. One second in the air gives
    // 0.05, five are capped to 2 and give 0.1, and a negative time after a double jump gives 0.
    const float depth =
        Mathf::Clamp(_notGroundedTime, 0.0f, kMaxSquashAirTime) * kSquashPerAirSecond;
    while (GetTransform()->LocalScale().y > 1 - depth) {
        SquashBy(-Time::DeltaTime());
        co_await engine::WaitSeconds(Time::DeltaTime());
    }
    while (GetTransform()->LocalScale().y < 1) {
        SquashBy(Time::DeltaTime());
        co_await engine::WaitSeconds(Time::DeltaTime());
    }
    // The steps overshoot by up to a frame, so this puts the scale back to exactly 1: at 1.01 it
    // adds -0.01.
    SquashBy(1 - GetTransform()->LocalScale().y);
}

void CharacterControl::SquashBy(float change) {
    engine::Transform* t = GetTransform();
    const Vector3 s = t->LocalScale();
    // The horizontal scale is passed through because its sign is the facing.
    t->SetLocalScale({s.x, s.y + change, 1});
    // The box scales about the hero's centre: keep its bottom where it stands, so that the
    // controller's rays never start inside the ground as the hero grows back.
    engine::CharacterController2D* controller = Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    // Half the change in height: with a box 2 high, a change of -0.02 lowers the centre by 0.02,
    // and growing back raises it by the same amount.
    if (box != nullptr) t->SetPosition(t->Position() + Vector3(0, box->Size().y * change / 2, 0));
}

engine::Sequence CharacterControl::Darkening() {
    return FadeLight(kDarkIntensity, -1, "darken");
}

engine::Sequence CharacterControl::Lightening() {
    return FadeLight(kLightIntensity, 1, "lighten");
}

// Moves the scene light's intensity by one unit per second in `direction` (-1 or 1) while it has
// not passed `towards`.
engine::Sequence CharacterControl::FadeLight(float towards, float direction, const char* what) {
    engine::Light* light = Directional.Get();
    if (light == nullptr) {
        engine::Log::Error(std::string("CharacterControl: there is no \"Directional light\" to ") +
                           what);
        co_return;
    }
    // The product is positive while the target lies ahead. From 0.8 towards 0.4 with direction -1
    // it is 0.4, so the fade takes about 0.4 s; a light already past the target is left alone. The
    // light is fetched anew each time because it may disappear during a wait.
    while ((light = Directional.Get()) != nullptr &&
           (towards - light->Intensity()) * direction > 0) {
        light->SetIntensity(light->Intensity() + direction * Time::DeltaTime());
        co_await engine::WaitSeconds(Time::DeltaTime());
    }
}

}  // namespace game
