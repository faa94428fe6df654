#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/tutorial/tutorial_point.hpp"

namespace game {

// Shows one or two places; a tap on the mask or "Submit" ends it.
class PlaceTargerTutorialPoint : public TutorialPoint {
    ENGINE_CLASS(PlaceTargerTutorialPoint)
  public:
    engine::Handle<engine::Transform> SecondTarget;

    void Update() override;
    void Show() override;
    void Clicked() override;
};

// What the four kinds that teach an on-screen button share: the button is brought above the
// mask while the prompt is up, a blocker under it keeps taps from the level, and every way of
// ending puts the button back into the HUD's control panel.
class ButtonTutorialPoint : public TutorialPoint {
    ENGINE_CLASS(ButtonTutorialPoint)
  public:
    // Where a button without its object is looked for: this far from the hero.
    static constexpr engine::Vector3 FallbackOffset{4, -4, 0};

    engine::Handle<engine::GameObject> RaycastBlocker;

    void OnEnable() override;
    void Show() override;

    engine::Sequence BlockerFitter();

  protected:
    // The taught button's scene object, or null when it is missing.
    virtual engine::GameObject* Button() const = 0;
    virtual engine::Vector3 ButtonPosition() const;
    // The spots and the prompt's place once the button's position is known.
    virtual void Place(engine::Vector3 button);
    virtual void BeginWaiting() = 0;
    virtual void OnBlockerFitted() {}
    void EndSteps();
    // Ends the prompt once the hero's flag is set (checked every frame, also while frozen).
    engine::Sequence WaitForHero(bool FSMCharacterControl::*flag);
    // The base step, then the end of the prompt when the hardware button is pressed.
    void UpdateEndingOn(const char* button);
    // The world position of the first child of a HUD button found by name; false when missing.
    static bool FirstChildPosition(engine::GameObject* button, engine::Vector3& out);
};

class ShootButtonTutorialPoint : public ButtonTutorialPoint {
    ENGINE_CLASS(ShootButtonTutorialPoint)
  public:
    void Update() override;
    void Clicked() override;
    void OnPlayerShoot();

  protected:
    engine::GameObject* Button() const override;
    void BeginWaiting() override;
};

class SwordButtonTutorialPoint : public ButtonTutorialPoint {
    ENGINE_CLASS(SwordButtonTutorialPoint)
  public:
    void Update() override;
    void Clicked() override;
    engine::Sequence WaitUntilJumpPressed();

  protected:
    engine::GameObject* Button() const override;
    void BeginWaiting() override;
};

class ActionButtonTutorialPoint : public ButtonTutorialPoint {
    ENGINE_CLASS(ActionButtonTutorialPoint)
  public:
    engine::Handle<engine::GameObject> actionButton;

    void Update() override;
    void Clicked() override;
    bool Checker() const override;
    engine::Sequence WaitUntilActionUsed();

  protected:
    engine::GameObject* Button() const override { return actionButton.Get(); }
    engine::Vector3 ButtonPosition() const override;
    void BeginWaiting() override;
    void OnBlockerFitted() override;
};

class JumpButtonTutorialPoint : public ButtonTutorialPoint {
    ENGINE_CLASS(JumpButtonTutorialPoint)
  public:
    bool NeedOnJumpCheck = false;

    void Update() override;
    void Clicked() override;
    bool Checker() const override;
    engine::Sequence WaitUntilJumpPressed();

  protected:
    engine::GameObject* Button() const override;
    void Place(engine::Vector3 button) override;
    void BeginWaiting() override;
};

}  // namespace game
