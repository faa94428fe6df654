/*
 * Moves the hero and a box together under horizontal input, with push and pull animations and
 * looping sounds. Act first rules out blocked moves, then raises the hero's push event, lets the
 * hero follow if the box has shifted, and last picks animation and sound. Reason decides when to
 * leave, partly from the idle time that Act adds up. Leaving has to undo what entering and Act
 * changed: the leg probe length, a frozen skeleton, the loops and the hold on the box.
 */
#include "game/player/character_box_handling_state.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/world/box_holder.hpp"

namespace game {

namespace {

// Leg and foot ground probe while handling a box, and normally.
constexpr float kBoxCastDistance = 0.2f;
constexpr float kNormalCastDistance = 0.6f;
constexpr float kMaxStayTime = 0.5f;
// The box this far below the hero's position has fallen away.
constexpr float kBoxBelow = 0.5f;
constexpr float kPullWallDistance = 1;
// The push probe past the box's far side.
constexpr float kPushProbe = 0.01f;
constexpr float kPushSpeed = 0.5f;
constexpr const char* kPushingLoop = "Pushing";

void SetCastDistance(FSMCharacterControl& hero, float distance) {
    hero.ForEachLegConstraint([distance](CustomGroundConstraint& c) { c.castDistance = distance; });
}

// Whether track 0 plays an animation whose name holds `part` on a skeleton that is not frozen.
bool Playing(FSMCharacterControl& hero, const char* part) {
    // A frozen skeleton counts as not playing, so the first moving frame after a pause sets the
    // animation anew, and that is what lets Act start the loops again.
    engine::SkeletonAnimation* skeleton = hero.AnimationSystem.Get();
    return skeleton != nullptr && skeleton->TimeScale() != 0 &&
           hero.BodyAnimationName().find(part) != std::string::npos;
}

}  // namespace

CharacterBoxHandlingState::CharacterBoxHandlingState(FSMCharacterControl* character)
    : _character(character) {
    stateID = StateID::CharacterBoxHandle;
}

const char* CharacterBoxHandlingState::GetBoxPushingNameSound() {
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // Without a manager the chapter counts as -1 and falls through to the grass sound.
    switch (manager != nullptr ? manager->CurrentChapter : -1) {
        case 2:
            return "Pushing_Rock";
        case 3:
            return "Pushing_Cart";
        default:
            return "Pushing_Grass";
    }
}

void CharacterBoxHandlingState::DoBeforeEntering() {
    _isMoving = false;
    SetCastDistance(*_character, kBoxCastDistance);
    _stayTime = 0;
    // The facing on entry is kept for the whole state; Act compares it with the direction of
    // movement to tell a push from a pull.
    scale = _character->GetTransform()->LossyScale().x;
}

void CharacterBoxHandlingState::Reason() {
    FSMCharacterControl& hero = *_character;
    engine::CharacterController2D* controller = hero.Controller.Get();
    // The jump is tested first and returns, so a frame that meets both conditions makes one
    // transition only. A missing controller counts as being in the air.
    if (hero.WasJumpPressed || controller == nullptr || !controller->IsGrounded()) {
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    const BoxHolder* box = hero.BoxToMove.Get();
    // The stay time is reset only on entry, so pauses add up: after two pauses of 0.3 s the second
    // one ends the state.
    if (_stayTime > kMaxStayTime ||
        (box != nullptr &&
         box->GetTransform()->Position().y < hero.GetTransform()->Position().y - kBoxBelow))
        hero.SetTransition(Transition::CharacterIdle);
}

void CharacterBoxHandlingState::Act() {
    FSMCharacterControl& hero = *_character;
    BoxHolder* box = hero.BoxToMove.Get();
    engine::SkeletonAnimation* skeleton = hero.AnimationSystem.Get();
    const float h = hero_input::Horizontal();
    _input = h;
    if (h == 0) {
        _stayTime += engine::Time::DeltaTime();
        // Freezing holds the hero in the middle of the push or pull; other animations play on.
        if (skeleton != nullptr && hero.BodyAnimationName().find("box") != std::string::npos)
            skeleton->SetTimeScale(0);
        // The flag makes the loops stop once, in the first frame without input.
        if (_isMoving) {
            _isMoving = false;
            StopLoops();
        }
        return;
    }
    if (box == nullptr) return;
    const float a = engine::Mathf::Sign(h);
    const engine::Vector3 p = hero.GetTransform()->Position();
    engine::CharacterController2D* controller = hero.Controller.Get();
    // Input against the facing is a pull, with the hero walking backwards, so the ray looks for a
    // wall behind it. The blocked frame ends before the push event is raised and adds no stay
    // time.
    if (a != hero.FacingSign() && controller != nullptr &&
        engine::Physics2D::Raycast({p.x, p.y}, {-hero.FacingSign(), 0}, kPullWallDistance,
                                   controller->PlatformMask()))
        return;

    engine::Transform* boxTransform = box->GetTransform();
    const engine::Vector3 b = boxTransform->Position();
    if (engine::BoxCollider2D* hard = box->HardCollider.Get()) {
        // Dividing by 1.9 instead of 2 puts the ray's start just outside the box: a width of 2 at
        // scale 1 gives about 1.05, past the side at 1.
        const float half = hard->Size().x * boxTransform->LossyScale().x / 1.9f;
        const float bottom = hard->GetBounds().Min().y;
        const engine::LayerMask map = engine::Layers::GetMask({"Map"});
        // Only a push away from the hero is probed here, with the box ahead in the direction of
        // input; a pull was tested against the wall behind the hero above.
        if (h > 0 && b.x > p.x &&
            engine::Physics2D::Raycast({b.x + half + hard->Offset().x, bottom}, {1, 0}, kPushProbe,
                                       map))
            return;
        if (h < 0 && b.x < p.x &&
            engine::Physics2D::Raycast({b.x - half + hard->Offset().x, bottom}, {-1, 0}, kPushProbe,
                                       map))
            return;
    }

    const float d = a * kPushSpeed;
    hero.OnBoxedMoveDelegate.Raise(d);
    // The handlers of the push event may let go of the box, so the handle is read again before the
    // box is used.
    box = hero.BoxToMove.Get();
    if (box == nullptr) return;
    // The position is compared with the one taken before the event, so a box that stayed put keeps
    // the hero in place too.
    if (box->GetTransform()->Position().x != b.x) hero.Move(d);

    bool set = false;
    // Equal signs mean a push: an entry scale of -1 with d = -0.5 pushes to the left, with d = 0.5
    // it pulls to the right.
    if (engine::Mathf::Sign(scale) == engine::Mathf::Sign(d)) {
        if (!Playing(hero, "14")) set = hero.SetAnimation(0, "14_box_push", true) != nullptr;
    } else {
        if (!Playing(hero, "15")) set = hero.SetAnimation(0, "15_box_pull", true) != nullptr;
    }
    if (set && !_isMoving) {
        _isMoving = true;
        hero.SoundLoopEvent().Invoke(kPushingLoop, true);
        hero.SoundLoopEvent().Invoke(GetBoxPushingNameSound(), true);
    }
    // This has to come after the Playing tests. Unfrozen earlier, the old animation would count as
    // playing, nothing would be set, and the loops would stay silent after a pause.
    if (skeleton != nullptr) skeleton->SetTimeScale(1);
}

// The ground sound's name is looked up again from the current chapter, so it matches the loop that
// was started as long as the chapter stays the same.
void CharacterBoxHandlingState::StopLoops() {
    _character->SoundLoopEvent().Invoke(kPushingLoop, false);
    _character->SoundLoopEvent().Invoke(GetBoxPushingNameSound(), false);
}

void CharacterBoxHandlingState::DoBeforeLeaving() {
    FSMCharacterControl& hero = *_character;
    StopLoops();
    // The state can end during a pause, and the next state's animations would then stand still at
    // time scale 0.
    if (engine::SkeletonAnimation* skeleton = hero.AnimationSystem.Get()) skeleton->SetTimeScale(1);
    SetCastDistance(hero, kNormalCastDistance);
    if (BoxHolder* box = hero.BoxToMove.Get()) box->Exit();
}

}  // namespace game
