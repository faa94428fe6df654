/*
 * The shared part of the tutorial prompts: it decides when a prompt appears and puts the prompt
 * and the mask up and down together. Start drops a point whose key is already stored as 1, or else
 * makes its prompt beside the mask. Update then tests the distance and Checker each frame until
 * both hold, and calls the kind's Show once. PutUp freezes the game, but TakeDown does not
 * unfreeze it: the kind that ends the prompt must set the time scale back to 1.
 */
#include "game/ui/tutorial/tutorial_point.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(TutorialPoint, "Assets.Scripts.Tutorial.TutorialPoint",
                engine::kScriptComponentClassName);

void TutorialPoint::Reflect(engine::ClassBuilder<TutorialPoint>& c) {
    c.Field("ToTargetDistance", &TutorialPoint::ToTargetDistance)
        .Field("Target", &TutorialPoint::Target)
        .Field("TutorialKey", &TutorialPoint::TutorialKey)
        .Field("ShadedViewMaskController", &TutorialPoint::ShadedViewMaskController)
        .Field("ThingsShowerTemplate", &TutorialPoint::ThingsShowerTemplate)
        .Field("ThingsShowerInstantiated", &TutorialPoint::ThingsShowerInstantiated)
        .Field("Showed", &TutorialPoint::Showed)
        .Method("Show", &TutorialPoint::Show)
        .Method("Clicked", &TutorialPoint::Clicked);
}

void TutorialPoint::Start() {
    Initialize();
}

void TutorialPoint::Initialize() {
    const std::string key = PreferenceKey();
    if (!engine::Prefs::HasKey(key)) {
        engine::Prefs::SetInt(key, 0);
    } else if (engine::Prefs::GetInt(key) == 1) {
        // Leaves before the prompt is made, so a finished point adds nothing to the HUD.
        engine::Destroy(GetGameObject());
        return;
    }
    if (!Target) {
        engine::Log::Error("TutorialPoint: " + GetGameObject()->Name() +
                           " has no target; it never shows");
    }
    ::game::ShadedViewMaskController* mask = ShadedViewMaskController.Get();
    engine::GameObject* source = ThingsShowerTemplate.Get();
    if (mask == nullptr || source == nullptr) {
        engine::Log::Error("TutorialPoint: " + GetGameObject()->Name() +
                           (mask == nullptr ? " has no mask" : " has no prompt template") +
                           "; its prompt is left out");
        // The point stays in play without its prompt: PutUp and TakeDown test the prompt and the
        // mask separately.
        return;
    }
    // Made a sibling of the mask, so that PutUp can order the two by sibling index.
    ThingsShowerInstantiated = engine::Instantiate(source, mask->GetTransform()->Parent(), false);
}

engine::Vector3 TutorialPoint::HeroPosition() const {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    // Without a hero this is the origin.
    return hero != nullptr ? hero->GetTransform()->Position() : engine::Vector3{};
}

void TutorialPoint::Update() {
    if (Showed || !Target) return;
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    const engine::Vector3 h = hero->GetTransform()->Position();
    const engine::Vector3 t = Target->Position();
    // With a limit of 3, offsets of 2 and 2 give about 2.83 and are in range; 2 and 2.5 give about
    // 3.2 and are not.
    const float distance = std::hypot(h.x - t.x, h.y - t.y);
    if (distance < ToTargetDistance && Checker()) {
        // Set before Show, so that later frames return at the top and the prompt is not put up
        // twice.
        Showed = true;
        Show();
    }
}

void TutorialPoint::PutUp(engine::Vector3 promptAt, engine::Vector2 first, bool second,
                          engine::Vector2 secondPoint) {
    engine::Time::SetTimeScale(0);
    engine::GameObject* prompt = ThingsShowerInstantiated.Get();
    if (prompt != nullptr) prompt->SetActive(true);
    ::game::ShadedViewMaskController* mask = ShadedViewMaskController.Get();
    if (mask != nullptr) {
        // The mask is shared by the level's points, so it must be told whose prompt is up before
        // it can pass on a tap.
        mask->ActivatedWithPoint = this;
        mask->GetGameObject()->SetActive(true);
        // Over everything the HUD has made since the level started (its touch controls among
        // them), with the prompt above it.
        mask->GetTransform()->SetAsLastSibling();
    }
    if (prompt != nullptr) {
        // Moved after the mask and therefore above it. Under different parents the sibling order
        // would not relate the two, so the prompt is left where it is.
        if (mask != nullptr && prompt->GetTransform()->Parent() == mask->GetTransform()->Parent())
            prompt->GetTransform()->SetAsLastSibling();
        prompt->GetTransform()->SetPosition(promptAt);
    }
    // Comes after SetActive: a mask that starts switched off may run Awake only then, and SetViews
    // does nothing until there is a material.
    if (mask != nullptr) mask->SetViews(first, true, second, secondPoint);
    if (prompt == nullptr || engine::Input::GetJoystickNames().empty()) return;
    engine::Transform* gamepadText = prompt->GetTransform()->Find("TextGamepad");
    // A prompt without this text keeps its arrow and spots even with a gamepad connected.
    if (gamepadText == nullptr) return;
    if (engine::Transform* arrow = prompt->GetTransform()->Find("Arrow"))
        arrow->GetGameObject()->SetActive(false);
    gamepadText->GetGameObject()->SetActive(true);
    // Must follow SetViews, which would bring the spots back.
    if (mask != nullptr) mask->RemoveViews();
}

void TutorialPoint::TakeDown() {
    engine::Prefs::SetInt(PreferenceKey(), 1);
    engine::Prefs::Save();
    if (engine::GameObject* prompt = ThingsShowerInstantiated.Get()) prompt->SetActive(false);
    if (::game::ShadedViewMaskController* mask = ShadedViewMaskController.Get())
        mask->GetGameObject()->SetActive(false);
}

}  // namespace game
