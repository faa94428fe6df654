/*
 * Defines what each kind of prompt points at and what ends it. The place kind ends on a tap or on
 * "Submit". The button kinds share one flow: Show puts the prompt up, lifts the on-screen button
 * above the mask and calls BeginWaiting, and EndSteps undoes all that. A tap on the mask, an input
 * press or the kind's own wait can each lead to EndSteps, and the kinds differ in their button,
 * their placement and what they pass on to the hero or the HUD afterwards.
 */
#include "game/ui/tutorial/tutorial_point_kinds.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(PlaceTargerTutorialPoint, "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint",
                "Assets.Scripts.Tutorial.TutorialPoint");
ENGINE_REGISTER(ButtonTutorialPoint, "Assets.Scripts.Tutorial.ButtonTutorialPoint",
                "Assets.Scripts.Tutorial.TutorialPoint");
ENGINE_REGISTER(ShootButtonTutorialPoint, "Assets.Scripts.Tutorial.ShootButtonTutorialPoint",
                "Assets.Scripts.Tutorial.ButtonTutorialPoint");
ENGINE_REGISTER(SwordButtonTutorialPoint, "Assets.Scripts.Tutorial.SwordButtonTutorialPoint",
                "Assets.Scripts.Tutorial.ButtonTutorialPoint");
ENGINE_REGISTER(ActionButtonTutorialPoint, "Assets.Scripts.Tutorial.ActionButtonTutorialPoint",
                "Assets.Scripts.Tutorial.ButtonTutorialPoint");
ENGINE_REGISTER(JumpButtonTutorialPoint, "Assets.Scripts.Tutorial.JumpButtonTutorialPoint",
                "Assets.Scripts.Tutorial.ButtonTutorialPoint");

void PlaceTargerTutorialPoint::Reflect(engine::ClassBuilder<PlaceTargerTutorialPoint>& c) {
    c.Field("SecondTarget", &PlaceTargerTutorialPoint::SecondTarget);
}
void ButtonTutorialPoint::Reflect(engine::ClassBuilder<ButtonTutorialPoint>& c) {
    c.Field("RaycastBlocker", &ButtonTutorialPoint::RaycastBlocker)
        .SequenceMethod("BlockerFitter", &ButtonTutorialPoint::BlockerFitter);
}
void ShootButtonTutorialPoint::Reflect(engine::ClassBuilder<ShootButtonTutorialPoint>& c) {
    c.Method("OnPlayerShoot", &ShootButtonTutorialPoint::OnPlayerShoot);
}
void SwordButtonTutorialPoint::Reflect(engine::ClassBuilder<SwordButtonTutorialPoint>& c) {
    c.SequenceMethod("WaitUntilJumpPressed", &SwordButtonTutorialPoint::WaitUntilJumpPressed);
}
void ActionButtonTutorialPoint::Reflect(engine::ClassBuilder<ActionButtonTutorialPoint>& c) {
    c.Field("actionButton", &ActionButtonTutorialPoint::actionButton)
        .SequenceMethod("WaitUntilActionUsed", &ActionButtonTutorialPoint::WaitUntilActionUsed);
}
void JumpButtonTutorialPoint::Reflect(engine::ClassBuilder<JumpButtonTutorialPoint>& c) {
    c.Field("NeedOnJumpCheck", &JumpButtonTutorialPoint::NeedOnJumpCheck)
        .SequenceMethod("WaitUntilJumpPressed", &JumpButtonTutorialPoint::WaitUntilJumpPressed);
}

namespace {

// The mask takes its spots as x and y, so z is dropped.
engine::Vector2 Flat(engine::Vector3 v) {
    return {v.x, v.y};
}

FSMCharacterControl* Hero() {
    return FSMCharacterControl::Instance.Get();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Places

void PlaceTargerTutorialPoint::Update() {
    // Runs first and may set Showed, so a "Submit" pressed in the very frame the prompt appears
    // already closes it. This path does not go through the mask's tap guard.
    TutorialPoint::Update();
    if (Showed && engine::Input::GetButtonDown("Submit")) Clicked();
}

void PlaceTargerTutorialPoint::Show() {
    const engine::Vector3 at = Target ? Target->Position() : engine::Vector3{};
    const bool second = static_cast<bool>(SecondTarget);
    // Without a second target the zero vector is only a filler, as SetViews ignores the point when
    // second is false.
    PutUp(at, Flat(at), second, second ? Flat(SecondTarget->Position()) : engine::Vector2{});
}

void PlaceTargerTutorialPoint::Clicked() {
    // TakeDown leaves the game frozen, so the time scale is restored here. No button was moved, so
    // EndSteps is not needed.
    TakeDown();
    engine::Time::SetTimeScale(1);
    engine::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// Buttons

void ButtonTutorialPoint::OnEnable() {
    StartSequence("BlockerFitter", BlockerFitter());
}

engine::Sequence ButtonTutorialPoint::BlockerFitter() {
    co_await engine::EndOfFrame();
    // As first sibling the blocker lies beneath the other elements of its parent.
    if (engine::GameObject* blocker = RaycastBlocker.Get())
        blocker->GetTransform()->SetAsFirstSibling();
    // A hook for the kinds, run after the one-frame wait; the action kind uses it to take the
    // button from the HUD.
    OnBlockerFitted();
}

// Gives the world position of the button's first child, not of the button itself. On false, out is
// left as it was and the caller must use a fallback.
bool ButtonTutorialPoint::FirstChildPosition(engine::GameObject* button, engine::Vector3& out) {
    if (button == nullptr) return false;
    engine::Transform* child = button->GetTransform()->GetChild(0);
    if (child == nullptr) return false;
    out = child->Position();
    return true;
}

engine::Vector3 ButtonTutorialPoint::ButtonPosition() const {
    engine::Vector3 at;
    if (FirstChildPosition(Button(), at)) return at;
    // With no button to point at, the second spot goes near the hero.
    return HeroPosition() + FallbackOffset;
}

void ButtonTutorialPoint::Place(engine::Vector3 button) {
    const engine::Vector3 at = Target ? Target->Position() : engine::Vector3{};
    // The prompt and the first spot go to the target, and the second spot to the button. The jump
    // kind overrides this to use the button alone.
    PutUp(at, Flat(at), true, Flat(button));
}

void ButtonTutorialPoint::Show() {
    // Must come before the button is moved: PutUp makes the mask and the prompt last among their
    // siblings, and would cover a button lifted earlier.
    Place(ButtonPosition());
    if (engine::GameObject* blocker = RaycastBlocker.Get()) blocker->SetActive(true);
    engine::GameObject* button = Button();
    UIController* hud = UIController::Instance.Get();
    if (button != nullptr && hud != nullptr && hud->CanvasPlayingTransform) {
        // Above the mask, so that it can be pressed.
        button->GetTransform()->SetParent(hud->CanvasPlayingTransform.Get(), true);
        button->GetTransform()->SetAsLastSibling();
    }
    // Comes last, because a wait whose condition already holds could end the prompt at once, and
    // EndSteps has to find the button and the blocker already set up.
    BeginWaiting();
}

void ButtonTutorialPoint::EndSteps() {
    // Undoes PutUp and Show: the clock runs, the prompt, mask and blocker go off, and the button
    // returns to the control panel at the same world position. The point is destroyed last, as the
    // steps before it still use its members.
    engine::Time::SetTimeScale(1);
    TakeDown();
    if (engine::GameObject* blocker = RaycastBlocker.Get()) blocker->SetActive(false);
    UIController* hud = UIController::Instance.Get();
    if (engine::GameObject* button = Button(); button != nullptr && hud != nullptr) {
        if (engine::GameObject* panel = hud->ControlPanel.Get())
            button->GetTransform()->SetParent(panel->GetTransform(), true);
    }
    // The mask outlives this point, so it is left able to take taps for the next prompt.
    if (::game::ShadedViewMaskController* mask = ShadedViewMaskController.Get())
        mask->MakePointerTarget();
    engine::Destroy(GetGameObject());
}

// The flag is a pointer to a bool member of the hero, which lets the sword and jump kinds share
// one wait. It tests the flag's state, not a change, so a flag that is already true ends the wait
// at the first check.
engine::Sequence ButtonTutorialPoint::WaitForHero(bool FSMCharacterControl::*flag) {
    co_await engine::WaitUntil([flag] {
        // Looked up at each check, so the wait holds no pointer to a hero that may go away; with
        // no hero it goes on waiting.
        const FSMCharacterControl* hero = Hero();
        return hero != nullptr && hero->*flag;
    });
    EndSteps();
}

void ButtonTutorialPoint::UpdateEndingOn(const char* button) {
    TutorialPoint::Update();
    // Only ends the prompt. Unlike Clicked in the sword, action and jump kinds, it passes no press
    // on.
    if (Showed && engine::Input::GetButtonDown(button)) EndSteps();
}

// Shoot

engine::GameObject* ShootButtonTutorialPoint::Button() const {
    return engine::GameObject::Find("ShootButt");
}

void ShootButtonTutorialPoint::BeginWaiting() {
    // The wait is a callback here instead of a sequence: the hero's shot itself ends the prompt.
    if (FSMCharacterControl* hero = Hero())
        hero->OnPlayerShootDelegate.Add(this, &ShootButtonTutorialPoint::OnPlayerShoot);
}

void ShootButtonTutorialPoint::OnPlayerShoot() {
    // The callback is not removed when the prompt ends, and Showed stays true, so the alive test
    // is what stops a later shot from running EndSteps again.
    if (!Showed || !GetGameObject()->IsAlive()) return;
    EndSteps();
}

void ShootButtonTutorialPoint::Clicked() {
    // A tap on the mask closes this prompt without firing, while the other button kinds also carry
    // out their action.
    EndSteps();
}

void ShootButtonTutorialPoint::Update() {
    TutorialPoint::Update();
    if (!Showed || !engine::Input::GetButtonDown("Shoot")) return;
    EndSteps();
    // Comes after EndSteps, so that the shot is registered with the game running again and a shot
    // callback finds the point already ended.
    if (FSMCharacterControl* hero = Hero()) hero->RegisterShootButton();
}

// Sword

engine::GameObject* SwordButtonTutorialPoint::Button() const {
    return engine::GameObject::Find("SwordButt");
}

void SwordButtonTutorialPoint::BeginWaiting() {
    StartSequence("WaitUntilJumpPressed", WaitUntilJumpPressed());
}

engine::Sequence SwordButtonTutorialPoint::WaitUntilJumpPressed() {
    // Despite the sequence's name, this waits for the attack flag.
    return WaitForHero(&FSMCharacterControl::WasAttackPressed);
}

void SwordButtonTutorialPoint::Clicked() {
    EndSteps();
    // The game was frozen until EndSteps, so the attack is registered only once the clock runs.
    if (FSMCharacterControl* hero = Hero()) hero->RegisterFightButton();
}

void SwordButtonTutorialPoint::Update() {
    UpdateEndingOn("Sword");
}

// Action

bool ActionButtonTutorialPoint::Checker() const {
    const UIController* hud = UIController::Instance.Get();
    const engine::GameObject* button = hud != nullptr ? hud->ActionButton.Get() : nullptr;
    // Only a button that exists and is switched off holds the prompt back; with no HUD or no
    // button, the distance alone decides.
    return button == nullptr || button->ActiveSelf();
}

void ActionButtonTutorialPoint::OnBlockerFitted() {
    // Without a HUD the value set in the scene stays.
    if (const UIController* hud = UIController::Instance.Get()) actionButton = hud->ActionButton;
}

engine::Vector3 ActionButtonTutorialPoint::ButtonPosition() const {
    engine::Vector3 at;
    // The reverse of the base version: the offset is added to the button's position, and the
    // fallback is the hero's position without it.
    if (FirstChildPosition(Button(), at)) return at + FallbackOffset;
    return HeroPosition();
}

void ActionButtonTutorialPoint::BeginWaiting() {
    StartSequence("WaitUntilActionUsed", WaitUntilActionUsed());
}

engine::Sequence ActionButtonTutorialPoint::WaitUntilActionUsed() {
    co_await engine::WaitUntil([] {
        const UIController* hud = UIController::Instance.Get();
        const engine::GameObject* button = hud != nullptr ? hud->ActionButton.Get() : nullptr;
        // The action counts as used once the HUD has switched its button off. A missing button
        // does not count, so then only a tap or "Use" ends the prompt.
        return button != nullptr && !button->ActiveSelf();
    });
    EndSteps();
}

void ActionButtonTutorialPoint::Clicked() {
    EndSteps();
    if (UIController* hud = UIController::Instance.Get()) hud->Action();
}

void ActionButtonTutorialPoint::Update() {
    UpdateEndingOn("Use");
}

// Jump

engine::GameObject* JumpButtonTutorialPoint::Button() const {
    return engine::GameObject::Find("JumpButt");
}

bool JumpButtonTutorialPoint::Checker() const {
    // With the check on, coming close is not enough: the prompt waits until the hero is in the
    // jump state within range.
    if (!NeedOnJumpCheck) return true;
    const FSMCharacterControl* hero = Hero();
    return hero != nullptr && hero->CurrentStateID() == StateID::CharacterJump;
}

void JumpButtonTutorialPoint::Place(engine::Vector3 button) {
    // The prompt and the single spot are both at the button; the target serves only for the
    // distance test.
    PutUp(button, Flat(button), false, {});
}

void JumpButtonTutorialPoint::BeginWaiting() {
    StartSequence("WaitUntilJumpPressed", WaitUntilJumpPressed());
}

engine::Sequence JumpButtonTutorialPoint::WaitUntilJumpPressed() {
    return WaitForHero(&FSMCharacterControl::WasJumpPressed);
}

void JumpButtonTutorialPoint::Clicked() {
    EndSteps();
    // As with the sword, the jump is registered after EndSteps has let the game run on.
    if (FSMCharacterControl* hero = Hero()) hero->RegisterJumpButton();
}

void JumpButtonTutorialPoint::Update() {
    UpdateEndingOn("Jump");
}

}  // namespace game
