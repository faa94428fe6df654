#pragma once

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class FSMCharacterControl;

// The hero pushes or pulls the box in its BoxToMove: the box moves itself on the hero's push
// event, the hero follows at half input while the box really moves, and the pushing loops sound
// while it does. A jump or lost ground takes the hero into the air; half a second without input
// in total, or the box below the hero, hands it back to idle.
class CharacterBoxHandlingState : public FSMState {
  public:
    explicit CharacterBoxHandlingState(FSMCharacterControl* character);

    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

    // The box's ground sound by chapter.
    static const char* GetBoxPushingNameSound();

  private:
    void StopLoops();

    FSMCharacterControl* _character;
    engine::Handle<engine::Transform> _boxTransform;
    engine::Handle<engine::BoxCollider2D> _boxCollider;
    float _input = 0;
    float _stayTime = 0;
    bool _isMoving = false;
    float scale = 1;
};

}  // namespace game
