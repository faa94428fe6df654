/*
 * Drives the player character. Awake finds the physics controller and scene objects and builds the
 * state machine, Start hooks the skeletal animation and enters idle, and Update then runs the
 * current state's Reason and Act once a frame. Movement passes through the shared Velocity: the
 * move methods set the horizontal speed, add gravity, cancel motion into walls and hand the step
 * to the controller. Animation callbacks act on the same hero, so clip events fire bullets or
 * switch the sword, and finished clips end a climb, swing or shot. The machine has to exist before
 * SetTransition is called.
 */
#include "game/player/fsm_character_control.hpp"

#include <cmath>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/render/vector4.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/character_box_handling_state.hpp"
#include "game/player/character_climbing_state.hpp"
#include "game/player/character_damaged_state.hpp"
#include "game/player/character_fighting_state.hpp"
#include "game/player/character_ice_state.hpp"
#include "game/player/character_idle_state.hpp"
#include "game/player/character_jumping_ice_state.hpp"
#include "game/player/character_jumping_state.hpp"
#include "game/player/character_liana_state.hpp"
#include "game/player/character_mushroom_state.hpp"
#include "game/player/character_running_state.hpp"
#include "game/player/character_shooting_state.hpp"
#include "game/player/character_slowing_dirt_state.hpp"
#include "game/player/character_spitted_state.hpp"
#include "game/player/player_shell.hpp"
#include "game/player/sword_controller.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/box_holder.hpp"
#include "game/world/liana.hpp"
#include "game/world/mushroom.hpp"
#include "game/world/slowing_dirt_builder.hpp"
#include "game/world/spline_walker.hpp"

namespace game {

ENGINE_REGISTER(FSMCharacterControl, "Assets.Scripts.CharacterControlling.FSMCharacterControl",
                engine::kScriptComponentClassName);

// FightState, like Fsm, is the state machine's own and not registered.
void FSMCharacterControl::Reflect(engine::ClassBuilder<FSMCharacterControl>& c) {
    using S = FSMCharacterControl;
    c.Field("Transform", &S::Transform)
        .Field("NPCMovementOnHit", &S::NPCMovementOnHit)
        .Field("BlurOnShake", &S::BlurOnShake)
        .Field("BlurAmount", &S::BlurAmount)
        .Field("ShakeCameraAmount", &S::ShakeCameraAmount)
        .Field("ShakeCameraDuration", &S::ShakeCameraDuration)
        .Field("HitInMovement", &S::HitInMovement)
        .Field("FightMoveSpeed", &S::FightMoveSpeed)
        .Field("IsHittingInMovement", &S::IsHittingInMovement)
        .Field("ShootDelay", &S::ShootDelay)
        .Field("MicroDelayTime", &S::MicroDelayTime)
        .Field("Gravity", &S::Gravity)
        .Field("RunSpeed", &S::RunSpeed)
        .Field("OnIceActivatedCoeffitient", &S::OnIceActivatedCoeffitient)
        .Field("IceMaximumSpeed", &S::IceMaximumSpeed)
        .Field("IceInertiaValue", &S::IceInertiaValue)
        .Field("GroundDamping", &S::GroundDamping)
        .Field("InAirDamping", &S::InAirDamping)
        .Field("MushroomInAirDamping", &S::MushroomInAirDamping)
        .Field("InitialInAirDamping", &S::InitialInAirDamping)
        .Field("JumpHeight", &S::JumpHeight)
        .Field("Soul1", &S::Soul1)
        .Field("Soul2", &S::Soul2)
        .Field("Soul3", &S::Soul3)
        .Field("cachedRunSpeed", &S::cachedRunSpeed)
        .Field("Lives", &S::Lives)
        .Field("HitPoints", &S::HitPoints)
        .Field("Controller", &S::Controller)
        .Field("Velocity", &S::Velocity)
        .Field("BouncingSomeone", &S::BouncingSomeone)
        .Field("LastNpcJumpTime", &S::LastNpcJumpTime)
        .Field("_stickyDirectionOffset", &S::_stickyDirectionOffset)
        .Field("_upOffsetReached", &S::_upOffsetReached)
        .Field("NotGroundedTime", &S::NotGroundedTime)
        .Field("StartPosition", &S::StartPosition)
        .Field("Beans", &S::Beans)
        .Field("BoxToMove", &S::BoxToMove)
        .Field("Directional", &S::Directional)
        .Field("TilesMaterial", &S::TilesMaterial)
        .Field("FxAnimTemplate", &S::FxAnimTemplate)
        .Field("AnimationSystem", &S::AnimationSystem)
        .Field("Sword", &S::Sword)
        .Field("GunBarrelTransform", &S::GunBarrelTransform)
        .Field("ShellTemplate", &S::ShellTemplate)
        .Field("LeftLegIkConstraint", &S::LeftLegIkConstraint)
        .Field("LeftFootIkConstraint", &S::LeftFootIkConstraint)
        .Field("RightLegIkConstraint", &S::RightLegIkConstraint)
        .Field("RightFootIkConstraint", &S::RightFootIkConstraint)
        .Field("WasAttackPressed", &S::WasAttackPressed)
        .Field("WasJumpPressed", &S::WasJumpPressed)
        .Field("WasShootPressed", &S::WasShootPressed)
        .Field("NpcJump", &S::NpcJump)
        .Field("_originalMaterial", &S::_originalMaterial)
        .Field("PlatformsMaterial", &S::PlatformsMaterial)
        .Field("AdditionalObjectsMaterial", &S::AdditionalObjectsMaterial)
        .Field("LianaToHandle", &S::LianaToHandle)
        .Field("Platform", &S::Platform)
        .Field("LastNotGroundedTime", &S::LastNotGroundedTime)
        .Field("LastStateId", &S::LastStateId)
        .Field("MushroomToHandle", &S::MushroomToHandle)
        .Field("PlatformsToClingMask", &S::PlatformsToClingMask)
        .Field("DirtBuilder", &S::DirtBuilder)
        .Field("CanMoveRight", &S::CanMoveRight)
        .Field("CanMoveLeft", &S::CanMoveLeft)
        .Field("ChasingPlayerNpcs", &S::ChasingPlayerNpcs)
        .Field("Map", &S::Map)
        .Field("Spit", &S::Spit)
        .Field("OnPlayerDiedDelegate", &S::OnPlayerDiedDelegate)
        .Field("OnPlayerDiedFromObjectDelegate", &S::OnPlayerDiedFromObjectDelegate)
        .Field("OnPlayerShootDelegate", &S::OnPlayerShootDelegate)
        .Field("BodyBoneTransform", &S::BodyBoneTransform)
        .Field("ShootArmBone", &S::ShootArmBone)
        .Field("OnMushroomJumpDelegate", &S::OnMushroomJumpDelegate)
        .Field("OnFightUsedDelegate", &S::OnFightUsedDelegate)
        .Field("OnBoxedMoveDelegate", &S::OnBoxedMoveDelegate)
        .Field("_soundEvent", &S::_soundEvent, engine::Private)
        .Field("_soundLoopEvent", &S::_soundLoopEvent, engine::Private)
        .Field("SwordActivateEvent", &S::SwordActivateEvent)
        .Field("SwordDeactivateEvent", &S::SwordDeactivateEvent)
        .Field("ShootEventName", &S::ShootEventName)
        .Field("StepEventName", &S::StepEventName)
        .Field("DirtStretchEventName", &S::DirtStretchEventName)
        .Field("_lastShootTime", &S::_lastShootTime, engine::Private)
        .Field("_shooting", &S::_shooting, engine::Private)
        .Field("_damageBlinkDamp", &S::_damageBlinkDamp, engine::Private);
    c.Method("MicroDelay", &S::MicroDelay)
        .Method("RegisterJumpButton", &S::RegisterJumpButton)
        .Method("RegisterFightButton", &S::RegisterFightButton)
        .Method("RegisterShootButton", &S::RegisterShootButton);
    // These are coroutines that return a Sequence and can spread over many frames, so they are
    // registered apart from the plain methods above.
    c.SequenceMethod("IceInertiaSpeedAdjuster", &S::IceInertiaSpeedAdjuster)
        .SequenceMethod("MakeDark", &S::MakeDark)
        .SequenceMethod("MakeLight", &S::MakeLight);
}

// The hero that claimed this slot in Awake; a later copy that finds another living hero here
// destroys its own game object.
engine::Handle<FSMCharacterControl> FSMCharacterControl::Instance;

namespace {

// Length in world units of the ray StopAtWall casts from the hero's position in the direction of
// travel.
constexpr float kWallStopDistance = 0.4f;
// Below this vertical speed the fall accelerates with the time spent in the air.
constexpr float kFallSpeedUpBelow = -0.5f;
// How far above the body bone the hero is placed when a ledge climb ends.
constexpr float kLedgeStandUp = 1;
// How far below that new position map ground may lie for the hero to be snapped down onto it.
constexpr float kLedgeGroundProbe = 2;
// Seconds of animation played in one go after a climb, so the pose has moved on to the idle clip.
constexpr float kLedgeSettleStep = 0.1f;

// Clips are recognised by a part of their name, so "22" matches "22_shot_running_hand_only". A new
// clip whose name holds one of the tested parts will trigger the same handling.
bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// Rays with this mask see the "Map" layer only; colliders on other layers neither stop the hero at
// a wall nor count as ground after a climb.
engine::LayerMask MapMask() {
    return engine::Layers::GetMask({"Map"});
}

}  // namespace

// Constructor and destructor are defaulted in this file, where the full type of the state machine
// held by the unique_ptr is known.
FSMCharacterControl::FSMCharacterControl() = default;
FSMCharacterControl::~FSMCharacterControl() = default;

// ---------------------------------------------------------------------------------------------
// Lifecycle

void FSMCharacterControl::Awake() {
    // A second hero leaves before it claims Instance or builds a state machine. Its Fsm therefore
    // stays null, which is one of the cases the null checks in Update, SetTransition and
    // RegisterShootButton cover.
    if (FSMCharacterControl* living = Instance.Get(); living != nullptr && living != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    SnapshotHero::SetInstance(this, this);
    Transform = GetTransform();
    // Taken before the hero has moved, so it holds the place where the scene put him.
    StartPosition = Transform->Position();
    Controller = GetComponent<engine::CharacterController2D>();
    if (!Controller)
        engine::Log::Error("FSMCharacterControl: " + Name() +
                           " has no character controller; it will not move");
    // Collisions and triggers reach the hero through the controller's events, so without a
    // controller none of these four handlers is connected.
    if (engine::CharacterController2D* controller = Controller.Get()) {
        controller->onControllerCollidedEvent.Add(this, &FSMCharacterControl::OnControllerCollided);
        controller->onTriggerEnterEvent.Add(this, &FSMCharacterControl::OnTriggerEnterEvent);
        controller->onTriggerExitEvent.Add(this, &FSMCharacterControl::OnTriggerExitEvent);
        controller->onTriggerStayEvent.Add(this, &FSMCharacterControl::OnTriggerStayEvent);
    }
    if (engine::GameObject* light = engine::GameObject::Find("Directional light"))
        Directional = light->GetComponent<engine::Light>();
    if (!Directional) engine::Log::Error("FSMCharacterControl: there is no \"Directional light\"");
    if (engine::GameObject* mapObject = engine::GameObject::FindWithTag("Map"))
        Map = mapObject->GetComponent<engine::Tilemap>();
    if (engine::Tilemap* map = Map.Get()) {
        // A map without a material name leaves TilesMaterial as it was; ResetMaterialPositions
        // copes with an unset handle.
        if (!map->MaterialName().empty())
            TilesMaterial = engine::Material::Find(map->MaterialName());
    } else {
        engine::Log::Error("FSMCharacterControl: there is no tile map tagged \"Map\"");
    }
    // Has to happen in Awake, because Start already requests the first transition.
    MakeFSM();
}

// Builds the states and the table of transitions each one permits; every transition leads to the
// state of the same name. RegisterShootButton consults these tables: a press is turned away when
// the current state has no target for CharacterShoot. Adding or removing an entry here therefore
// changes what the player can do in that state.
void FSMCharacterControl::MakeFSM() {
    using T = Transition;
    using I = StateID;
    auto idle = std::make_shared<CharacterIdleState>(this);
    // Only the first entry spells out std::pair. It fixes the element type of the list, and the
    // bare braces after it convert to that type; the loops below rely on the same rule.
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterRun, I::CharacterRun},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterFight, I::CharacterFight},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterLadder, I::CharacterLadder},
                         {T::CharacterMushroom, I::CharacterMushroom},
                         {T::CharacterSpit, I::CharacterSpit},
                         {T::CharacterSlowingDirt, I::CharacterSlowingDirt},
                         {T::CharacterBoxHandle, I::CharacterBoxHandle},
                         {T::CharacterIce, I::CharacterIce}})
        idle->AddTransition(t, id);

    auto run = std::make_shared<CharacterRunningState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterFight, I::CharacterFight},
                         {T::CharacterBoxHandle, I::CharacterBoxHandle},
                         {T::CharacterLiana, I::CharacterLiana},
                         {T::CharacterMushroom, I::CharacterMushroom},
                         {T::CharacterSlowingDirt, I::CharacterSlowingDirt},
                         {T::CharacterIce, I::CharacterIce},
                         {T::CharacterSpit, I::CharacterSpit}})
        run->AddTransition(t, id);

    // Jump lists itself as a target, so a new jump can begin from within a jump. Running and
    // fighting are not listed: the way back to them on the ground leads through idle.
    auto jump = std::make_shared<CharacterJumpingState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterClimb, I::CharacterClimb},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterLiana, I::CharacterLiana},
                         {T::CharacterMushroom, I::CharacterMushroom},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterIce, I::CharacterIce},
                         {T::CharacterSpit, I::CharacterSpit}})
        jump->AddTransition(t, id);

    // Idle is the sole way out, so a damaged hero can't shoot, jump or be sent into the damaged
    // state again until he has returned to idle.
    auto damaged = std::make_shared<CharacterDamagedState>(this);
    damaged->AddTransition(T::CharacterIdle, I::CharacterIdle);

    // A swing can't be broken off by a jump or a shot, since neither is listed here.
    auto fight = std::make_shared<CharacterFightingState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterRun, I::CharacterRun},
                         {T::CharacterIce, I::CharacterIce}})
        fight->AddTransition(t, id);
    // Keeps a typed, shared reference to the fighting state, so the hero can reach it directly as
    // well as through the state machine.
    FightState = fight;

    auto shoot = std::make_shared<CharacterShootingState>(this);
    shoot->AddTransition(T::CharacterIdle, I::CharacterIdle);
    shoot->AddTransition(T::CharacterJump, I::CharacterJump);

    // The idle entry is the one EndLedgeClimb uses when the climbing clip has finished.
    auto climb = std::make_shared<CharacterClimbingState>(this);
    climb->AddTransition(T::CharacterIdle, I::CharacterIdle);
    climb->AddTransition(T::CharacterDmgd, I::CharacterDmgd);

    auto box = std::make_shared<CharacterBoxHandlingState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterDmgd, I::CharacterDmgd}})
        box->AddTransition(t, id);

    auto liana = std::make_shared<CharacterLianaState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterClimb, I::CharacterClimb},
                         {T::CharacterDmgd, I::CharacterDmgd}})
        liana->AddTransition(t, id);

    // The mushroom state can follow itself, which allows a bounce from one mushroom straight onto
    // the next.
    auto mushroom = std::make_shared<CharacterMushroomState>(this);
    for (auto [t, id] : {std::pair{T::CharacterJump, I::CharacterJump},
                         {T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterMushroom, I::CharacterMushroom},
                         {T::CharacterLiana, I::CharacterLiana},
                         {T::CharacterClimb, I::CharacterClimb},
                         {T::CharacterShoot, I::CharacterShoot}})
        mushroom->AddTransition(t, id);

    auto dirt = std::make_shared<CharacterSlowingDirtState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterRun, I::CharacterRun},
                         {T::CharacterJump, I::CharacterJump},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterFight, I::CharacterFight},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterBoxHandle, I::CharacterBoxHandle}})
        dirt->AddTransition(t, id);

    // A jump off the ice uses CharacterJumpIce instead of CharacterJump, so it enters a jumping
    // state of its own.
    auto ice = std::make_shared<CharacterIceState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterJumpIce, I::CharacterJumpIce},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterFight, I::CharacterFight},
                         {T::CharacterDmgd, I::CharacterDmgd}})
        ice->AddTransition(t, id);

    auto spit = std::make_shared<CharacterSpittedState>(this);
    spit->AddTransition(T::CharacterIdle, I::CharacterIdle);
    spit->AddTransition(T::CharacterDmgd, I::CharacterDmgd);

    // Has the same targets as the ordinary jump. Landing on ice leads back to the ice state, and
    // CharacterJump hands over to the ordinary jumping state.
    auto jumpIce = std::make_shared<CharacterJumpingIceState>(this);
    for (auto [t, id] : {std::pair{T::CharacterIdle, I::CharacterIdle},
                         {T::CharacterDmgd, I::CharacterDmgd},
                         {T::CharacterClimb, I::CharacterClimb},
                         {T::CharacterLiana, I::CharacterLiana},
                         {T::CharacterMushroom, I::CharacterMushroom},
                         {T::CharacterShoot, I::CharacterShoot},
                         {T::CharacterIce, I::CharacterIce},
                         {T::CharacterJump, I::CharacterJump}})
        jumpIce->AddTransition(t, id);

    Fsm = std::make_unique<FSMSystem>();
    // The element type is written out because the states are shared pointers to different classes,
    // from which no common list type could be deduced.
    for (const std::shared_ptr<FSMState>& state : std::initializer_list<std::shared_ptr<FSMState>>{
             idle, run, jump, damaged, fight, shoot, climb, box, liana, mushroom, dirt, ice, spit,
             jumpIce})
        Fsm->AddState(state);
}

void FSMCharacterControl::Start() {
    // These hooks feed the Handle methods below. Without a skeletal animation none of them runs,
    // so nothing that depends on clip events or clip ends takes place, such as the bullet leaving
    // the gun.
    if (engine::AnimationState* state = AnimationStateOrNull()) {
        state->Event.Add([this](engine::TrackEntry* entry,
                                const engine::SkeletonEvent& e) { HandleEvent(entry, e); },
                         this);
        state->Complete.Add([this](engine::TrackEntry* entry) { HandleAnimationEnd(entry); }, this);
        state->Interrupt.Add([this](engine::TrackEntry* entry) { HandleAnimationInterrupt(entry); },
                             this);
        state->Start.Add([this](engine::TrackEntry* entry) { HandleAnimationStart(entry); }, this);
    } else {
        engine::Log::Error("FSMCharacterControl: " + Name() +
                           " has no skeletal animation; it plays no animations");
    }
    // One message is enough however many constraints are missing, hence the break; the hero
    // carries on without them.
    for (const auto* c : {&LeftLegIkConstraint, &LeftFootIkConstraint, &RightFootIkConstraint,
                          &RightLegIkConstraint}) {
        if (!*c) {
            engine::Log::Error("FSMCharacterControl: " + Name() +
                               " lacks one of its four ground constraints");
            break;
        }
    }
    // Saved before the first transition, so the copies hold the configured values even if a state
    // changes the live ones later. IceInertiaSpeedAdjuster restores RunSpeed from this copy.
    cachedRunSpeed = RunSpeed;
    InitialInAirDamping = InAirDamping;
    SetTransition(Transition::CharacterIdle);
}

void FSMCharacterControl::Update() {
    // While the game is paused the buttons are not read either, so a press of jump or sword during
    // a pause does not take effect here afterwards.
    if (engine::Time::TimeScale() == 0) return;
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr || !Fsm) {
        // The flag limits this message to once per hero; without it the log would get a line each
        // frame.
        if (!_noControllerLogged) {
            _noControllerLogged = true;
            engine::Log::Error("FSMCharacterControl: " + Name() +
                               " has no character controller; its frame step is skipped");
        }
        return;
    }
    engine::Transform* t = GetTransform();

    if (controller->IsGrounded()) {
        // On the landing frame this takes over the length of the flight, and on the next grounded
        // frame it becomes 0, because NotGroundedTime has been cleared by then. After 0.6 seconds
        // in the air it reads 0.6 for one frame and then 0.
        LastNotGroundedTime = NotGroundedTime;
        NotGroundedTime = 0;
        engine::Transform* ground = controller->GroundedTo();
        // Standing on an elevator makes the hero its child, so he is carried along with it. A hero
        // who already has a parent keeps that one.
        if (ground != nullptr && ground->CompareTag("Elevator") && t->Parent() == nullptr)
            t->SetParent(ground, true);
    } else {
        controller->SetGroundedTo(nullptr);
        // Seconds since the hero last stood on ground; StepGravity uses them to make a long fall
        // faster.
        NotGroundedTime += engine::Time::DeltaTime();
    }

    if (engine::Input::GetButtonDown("Jump")) WasJumpPressed = true;
    if (engine::Input::GetButtonDown("Sword")) {
        // Update clears only WasJumpPressed at its end, so this flag outlives the frame in which
        // the button went down.
        WasAttackPressed = true;
        OnFightUsedDelegate.Raise();
    }
    if (engine::Input::GetButtonDown("Shoot")) RegisterShootButton();
    if (engine::Input::GetButtonDown("Use")) {
        if (UIController* hud = UIController::InstanceFor("FSMCharacterControl")) hud->Action();
    }

    // The current state is looked up again for Act because Reason may perform a transition; in
    // that case the new state already acts in this frame.
    Fsm->CurrentState()->Reason();
    Fsm->CurrentState()->Act();

    // A jump press lasts for one step. One that the state did not use is dropped here, so it can't
    // set off a late jump on landing.
    WasJumpPressed = false;
    // Keeps the hero upright whatever a state or a turning parent did to his rotation during the
    // frame.
    t->SetRotation(engine::Quaternion::Identity());
}

// Puts the character position in the materials back to zero, so the hero's last position does not
// stay behind in them once he is gone. Unset materials are skipped.
void FSMCharacterControl::ResetMaterialPositions() {
    for (const auto* m : {&TilesMaterial, &AdditionalObjectsMaterial, &PlatformsMaterial}) {
        if (*m) (*m)->SetVector("_CharacterPosition", engine::Vector4(0, 0, 0, 0));
    }
}

void FSMCharacterControl::OnDestroy() {
    ResetMaterialPositions();
}

void FSMCharacterControl::OnApplicationQuit() {
    ResetMaterialPositions();
}

// ---------------------------------------------------------------------------------------------
// Operations

void FSMCharacterControl::SetTransition(Transition t) {
    if (!Fsm) {
        engine::Log::Error("FSMCharacterControl.SetTransition: the state machine is not built");
        return;
    }
    // Must be read before PerformTransition, since afterwards the current state may already be the
    // new one.
    LastStateId = Fsm->CurrentStateID();
    Fsm->PerformTransition(t);
}

// Facing is held in the sign of the horizontal world scale: positive is right, negative is left.
// World scale is used so that a parent's scale is taken into account.
float FSMCharacterControl::FacingSign() const {
    return engine::Mathf::Sign(GetTransform()->LossyScale().x);
}

// While the hero rises or has barely begun to fall, gravity is added evenly. Once vertical speed
// is -0.5 or lower it is multiplied by the square of the air time plus 0.5: after 0.1 seconds in
// the air the factor is 0.36, after 0.5 seconds it is 1, and after 1 second 2.25.
void FSMCharacterControl::StepGravity(float dt) {
    if (Velocity.y > kFallSpeedUpBelow) {
        Velocity.y += Gravity * dt;
    } else {
        const float air = NotGroundedTime + 0.5f;
        Velocity.y += Gravity * air * air * dt;
    }
}

// Cancels horizontal speed only, so a hero pressed against a wall still rises or falls.
// CanMoveRight and CanMoveLeft block a direction even where the ray finds no wall. It has to run
// after the new horizontal speed is set and before the controller moves.
void FSMCharacterControl::StopAtWall() {
    const engine::Vector3 p = GetTransform()->Position();
    const bool wall = static_cast<bool>(
        engine::Physics2D::Raycast({p.x, p.y}, {Velocity.x, 0}, kWallStopDistance, MapMask()));
    if (wall || (Velocity.x > 0 && !CanMoveRight) || (Velocity.x < 0 && !CanMoveLeft))
        Velocity.x = 0;
}

// One frame of ordinary movement: the sign of s gives the direction, its size scales RunSpeed, and
// 0 brakes. The speed covers a share of the remaining gap each frame: with RunSpeed 8, damping 10
// and a step of 0.02 seconds the share is 0.2, so from rest it goes to 1.6 and then 2.88. Call it
// once per frame, because gravity is added on each call.
void FSMCharacterControl::Move(float s) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    const float dt = engine::Time::DeltaTime();
    const float damping = controller->IsGrounded() ? GroundDamping : InAirDamping;
    Velocity.x = engine::Mathf::Lerp(Velocity.x, RunSpeed * s, damping * dt);
    StepGravity(dt);
    StopAtWall();

    const StateID state = CurrentStateID();
    // While handling a box or fighting the hero keeps facing the same way, so he can move
    // backwards without turning round.
    if (state != StateID::CharacterBoxHandle && state != StateID::CharacterFight) {
        const float facing = FacingSign();
        // The scale is written only when input and facing disagree, and s of 0 leaves the facing
        // alone. Setting the global scale makes the result independent of a parent such as an
        // elevator.
        if (s > 0 && facing < 0) Utils::SetGlobalScale(GetTransform(), {1, 1, 1});
        if (s < 0 && facing > 0) Utils::SetGlobalScale(GetTransform(), {-1, 1, 1});
    }

    controller->Move(Velocity * dt);
    // The next frame starts from the speed the controller reports after the move, not from the
    // speed that was asked for.
    Velocity = controller->Velocity();
}

void FSMCharacterControl::MoveWithInertia(float s) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) return;
    // Ice affects the hero only while he touches the ground; in the air he is steered by Move,
    // with its damping and turning.
    if (!controller->IsGrounded()) {
        Move(s);
        return;
    }
    const float dt = engine::Time::DeltaTime();
    // Without input the horizontal speed is left as it is, so the hero slides on until a wall or
    // new input changes it. With input it creeps towards the ice maximum: for a maximum of 10,
    // inertia 0.5 and a step of 0.02 seconds the share is 0.01, which gives 0.1 after the first
    // frame from rest.
    if (s != 0)
        Velocity.x = engine::Mathf::Lerp(Velocity.x, IceMaximumSpeed * s, dt * IceInertiaValue);
    StepGravity(dt);
    StopAtWall();
    // The slide keeps its own velocity: the controller's is not taken back.
    controller->Move(Velocity * dt);
}

void FSMCharacterControl::DashActivation(float time, float dir) {
    StartSequence("Dash", Dash(time, dir));
}

// Calls Move once a frame until the summed frame times reach the requested time, so the last step
// may overshoot. For 0.05 seconds at 0.02 a frame the sum goes 0.02, 0.04, 0.06, which makes three
// moves. A time of 0 or less moves nothing. Gravity and the wall stop apply as in any Move.
engine::Sequence FSMCharacterControl::Dash(float time, float dir) {
    float t = 0;
    while (t < time) {
        Move(dir);
        t += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
}

engine::Sequence FSMCharacterControl::IceInertiaSpeedAdjuster() {
    // The speed at this moment becomes the running speed, so a hero leaving the ice keeps his
    // momentum in Move. The sign is dropped because Move gets the direction from its argument: -6
    // gives a RunSpeed of 6.
    RunSpeed = std::fabs(Velocity.x);
    while (true) {
        // Fetched afresh on each pass, since the component may be gone after a wait. A missing
        // controller just keeps the sequence waiting.
        engine::CharacterController2D* controller = Controller.Get();
        const StateID state = CurrentStateID();
        // Being grounded is not enough: on ice or in the jumping state the borrowed speed must
        // last, and it ends on the first grounded frame in some other state.
        if (controller != nullptr && controller->IsGrounded() && state != StateID::CharacterIce &&
            state != StateID::CharacterJump) {
            RunSpeed = cachedRunSpeed;
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}

// Calling it has no effect, but Reflect binds the name to it, so removing the method means
// removing that entry too.
void FSMCharacterControl::MicroDelay() {}

void FSMCharacterControl::RegisterJumpButton() {
    // Stays set until the next unpaused Update, which shows it to the current state and then
    // clears it.
    WasJumpPressed = true;
}

// Does the same as the sword button in Update; a change to one needs the same change in the other.
void FSMCharacterControl::RegisterFightButton() {
    WasAttackPressed = true;
    OnFightUsedDelegate.Raise();
}

// Handles both the button read in Update and direct calls. A press is dropped without any effect
// if the state permits no shot, a running shot is still under way or the delay has not passed.
void FSMCharacterControl::RegisterShootButton() {
    if (!Fsm) return;
    if (Fsm->CurrentState()->GetOutputState(Transition::CharacterShoot) == StateID::NullStateID ||
        _shooting)
        return;
    const float now = engine::Time::GameTime();
    // The delay must be exceeded, not just reached. With a delay of 0.5 and the last shot at 10.0,
    // a press at 10.5 is refused and one at 10.6 goes through.
    if (!(now - _lastShootTime > ShootDelay)) return;
    OnPlayerShootDelegate.Raise();
    _lastShootTime = now;
    // A standing hero shoots in a state of his own. In the other permitted states the shot is only
    // an arm clip on a separate track, so running or jumping goes on underneath.
    if (CurrentStateID() == StateID::CharacterIdle) {
        SetTransition(Transition::CharacterShoot);
        return;
    }
    // Blocks further shots while the arm clip plays. The clip's completion or interruption leads
    // to EndRunningShot through the "22" in its name.
    _shooting = true;
    if (engine::TrackEntry* shot = SetAnimation(kShotTrack, "22_shot_running_hand_only", false)) {
        shot->SetAttachmentThreshold(0);
        // No blending time, so the arm snaps into the shot at once.
        shot->SetMixDuration(0);
    }
}

// Binds the sound event to this game object before handing it out, so use this accessor and not
// the field. The loop variant below works the same way.
SoundAdditionalEvent& FSMCharacterControl::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& FSMCharacterControl::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void FSMCharacterControl::SetLegConstraintsLastHitY(float y) {
    ForEachLegConstraint([y](CustomGroundConstraint& c) { c.LastHitY = y; });
}

// Null when the hero has no skeletal animation; callers have to allow for that.
engine::AnimationState* FSMCharacterControl::AnimationStateOrNull() const {
    engine::SkeletonAnimation* animation = AnimationSystem.Get();
    return animation != nullptr ? animation->State() : nullptr;
}

// Returns null when there is no animation state, so check the entry before setting anything on it,
// as RegisterShootButton does.
engine::TrackEntry* FSMCharacterControl::SetAnimation(int track, const std::string& name,
                                                      bool loop) {
    engine::AnimationState* state = AnimationStateOrNull();
    return state != nullptr ? state->SetAnimation(track, name, loop) : nullptr;
}

std::string FSMCharacterControl::BodyAnimationName() const {
    engine::SkeletonAnimation* animation = AnimationSystem.Get();
    // Without an animation the name is empty, so a comparison with a real clip name simply fails.
    return animation != nullptr ? animation->AnimationName() : std::string();
}

// ---------------------------------------------------------------------------------------------
// Skeletal animation callbacks

void FSMCharacterControl::HandleAnimationStart(engine::TrackEntry* entry) {
    if (!Contains(entry->AnimationName(), "22")) return;
    // The shooting arm points straight ahead.
    if (engine::BoneFollower* arm = ShootArmBone.Get()) {
        // The follower is switched to override first, so that the bone takes its direction from
        // the transform turned in the next line.
        arm->SetMode(engine::BoneFollowerMode::Override);
        arm->GetTransform()->SetRight(engine::Vector3::Right());
    }
}

// Follows up a completed clip. The tests run in order and the first match wins, so a name
// containing both "jump" and "hit" would count as a jump. The looping clips started here,
// "06_fall_loop" and "01_idle", contain none of the tested parts, so their completions trigger
// nothing.
void FSMCharacterControl::HandleAnimationEnd(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (Contains(name, "jump")) {
        // The jump clip covers the take-off only; the falling loop then plays until something else
        // sets a clip on track 0.
        SetAnimation(0, "06_fall_loop", true);
    } else if (Contains(name, "08")) {
        EndLedgeClimb();
    } else if (Contains(name, "hit")) {
        EndSwing();
    } else if (Contains(name, "22")) {
        EndRunningShot();
    } else if (Contains(name, "23")) {
        RunDeathFlow();
    }
}

// Moves the hero to where the climbing clip has carried his body and returns him to idle. The
// order matters: the ground probe needs the new position, and the idle state should be entered
// only when clip, speed and grounding have been settled.
void FSMCharacterControl::EndLedgeClimb() {
    engine::Transform* t = GetTransform();
    if (engine::Transform* body = BodyBoneTransform.Get()) {
        t->SetPosition(body->Position() + engine::Vector3(0, kLedgeStandUp, 0));
    } else {
        engine::Log::Error("FSMCharacterControl: " + Name() +
                           " has no body bone; the ledge climb ends where the hero stands");
    }
    const engine::Vector3 p = t->Position();
    engine::CharacterController2D* controller = Controller.Get();
    const bool ground = static_cast<bool>(
        engine::Physics2D::Raycast({p.x, p.y}, {0, -1}, kLedgeGroundProbe, MapMask()));
    // Snaps down only if map ground lies within 2 units or the hero has a parent: ground 1.5 below
    // is taken, ground 3 below is not. The parent test covers platforms such as elevators that the
    // map ray need not see.
    if (controller != nullptr && (ground || t->Parent() != nullptr)) controller->WarpToGrounded();
    SetAnimation(0, "01_idle", true);
    // Time spent hanging must not count as a fall, or StepGravity would start with an enlarged
    // factor.
    NotGroundedTime = 0;
    // A jump pressed during the climb is discarded, so the hero does not leap off the ledge as
    // soon as he stands.
    WasJumpPressed = false;
    Velocity = engine::Vector3::Zero();
    // Lets the idle state find a grounded hero straight away, without waiting for the controller's
    // next move.
    if (controller != nullptr) controller->SetGrounded(true);
    // The hero's transform has just jumped to the body's place, so a skeleton still in the
    // climbing pose would show the body shifted a second time.
    if (engine::SkeletonAnimation* animation = AnimationSystem.Get())
        animation->Update(kLedgeSettleStep);
    SetTransition(Transition::CharacterIdle);
}

void FSMCharacterControl::HandleAnimationInterrupt(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (Contains(name, "hit")) {
        // A swing that is cut short may never reach its deactivate event, so the sword has to be
        // switched off here.
        if (SwordController* sword = Sword.Get()) sword->SetIsActive(false);
    } else if (Contains(name, "22")) {
        EndRunningShot();
    }
}

void FSMCharacterControl::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    const std::string& name = e.Name();
    // A footstep event may carry another meaning too: the tests below still run.
    if (name == StepEventName) StepHandle();
    // The event names are fields, so they must match the names used in the skeleton data. If two
    // fields hold the same name, the earlier branch wins.
    if (name == SwordActivateEvent) {
        SetSwordActive(true);
    } else if (name == SwordDeactivateEvent) {
        SetSwordActive(false);
    } else if (name == ShootEventName) {
        SoundEvent().Invoke("Shot", false, 0, 0);
        FireShell();
    } else if (name == DirtStretchEventName) {
        StretchDirt();
    }
}

void FSMCharacterControl::FireShell() {
    engine::GameObject* shell = ShellTemplate.Get();
    engine::Transform* barrel = GunBarrelTransform.Get();
    // Both are needed, the template to copy and the barrel for the starting point; if either is
    // missing the shot is logged and dropped.
    if (shell == nullptr || barrel == nullptr) {
        engine::Log::Error("FSMCharacterControl: " + Name() +
                           " has no bullet template or gun barrel; no bullet leaves");
        return;
    }
    engine::GameObject* copy =
        engine::Instantiate(shell, barrel->Position(), engine::Quaternion::Identity());
    if (copy == nullptr) return;
    // Switches the copy on even if the template itself is kept inactive in the scene.
    copy->SetActive(true);
    if (PlayerShell* bullet = copy->GetComponent<PlayerShell>()) {
        // The hero's world scale doubles as the direction: with the scales Move sets, this is (1,
        // 0) facing right and (-1, 0) facing left.
        bullet->Direction = {GetTransform()->LossyScale().x, 0};
    } else {
        engine::Log::Error("FSMCharacterControl: the bullet template of " + Name() +
                           " has no PlayerShell; the bullet does not fly");
    }
    // The bullet is created without rotation, so mirroring its horizontal scale is what makes it
    // point the hero's way.
    copy->GetTransform()->SetLocalScale({GetTransform()->LocalScale().x, 1, 1});
}

}  // namespace game
