/*
 * Draws and removes the highlight of one selectable control and runs its action when used. Init
 * stores the normal scales and gives the images their materials; the look is then computed from
 * those stored values, so Activation waits until Init is done. OnActive and OnDeactive flip
 * _isActive and start one of two opposing timed sequences, each stopping the other first. Roadmaps
 * call them as the selection moves, and OnUse can pass control on to another roadmap through the
 * controller.
 */
#include "game/ui/gamepad/ui_gamepad_object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/input.hpp"
#include "engine/render/material.hpp"
#include "game/ui/gamepad/ui_gamepad_controller.hpp"
#include "game/ui/gamepad/ui_gamepad_roadmap.hpp"

namespace game {

ENGINE_REGISTER(UIGamepadObject, "Assets.Scripts.UI.Gamepad.UIGamepadObject",
                engine::kScriptComponentClassName);

void UIGamepadObject::Reflect(engine::ClassBuilder<UIGamepadObject>& c) {
    c.Field("Brightness", &UIGamepadObject::Brightness)
        .Field("IncreaseOn", &UIGamepadObject::IncreaseOn)
        .Field("ImagesToSaturate", &UIGamepadObject::ImagesToSaturate)
        .Field("TransformsToIncrease", &UIGamepadObject::TransformsToIncrease)
        .Field("_initialTransformsScale", &UIGamepadObject::_initialTransformsScale,
               engine::Private)
        .Field("ToDo", &UIGamepadObject::ToDo)
        .Field("LeadsToRoadmap", &UIGamepadObject::LeadsToRoadmap)
        .Field("RightObject", &UIGamepadObject::RightObject)
        .Field("LeftObject", &UIGamepadObject::LeftObject)
        .Field("TopObject", &UIGamepadObject::TopObject)
        .Field("BottomObject", &UIGamepadObject::BottomObject)
        .Field("ActivateOnInit", &UIGamepadObject::ActivateOnInit)
        .Field("Index", &UIGamepadObject::Index)
        .Field("_isActive", &UIGamepadObject::_isActive, engine::Private)
        .Field("_inited", &UIGamepadObject::_inited, engine::Private)
        .Field("NeedInactOnUse", &UIGamepadObject::NeedInactOnUse)
        .Method("OnActive", &UIGamepadObject::OnActive)
        .Method("OnDeactive", &UIGamepadObject::OnDeactive)
        .Method("OnUse", &UIGamepadObject::OnUse)
        .SequenceMethod("Init", &UIGamepadObject::Init)
        .SequenceMethod("Activation", &UIGamepadObject::Activation)
        .SequenceMethod("Deactivation", &UIGamepadObject::Deactivation);
}

void UIGamepadObject::Start() {
    StartSequence("Init", Init());
}

void UIGamepadObject::OnEnable() {
    // Cleared so that the next OnActive is not dismissed as a repeat after the object has been
    // hidden and shown again.
    _isActive = false;
}

void UIGamepadObject::OnDisable() {
    ResetLook();
}

engine::Sequence UIGamepadObject::Init() {
    co_await engine::EndOfFrame();
    // These scales are the base for later looks, so they must be taken before any part has been
    // enlarged. A missing part keeps its slot, which keeps both arrays aligned by index.
    _initialTransformsScale = engine::Array<engine::Vector3>(TransformsToIncrease.Length());
    for (int i = 0; i < TransformsToIncrease.Length(); ++i) {
        if (engine::Transform* part = TransformsToIncrease[i].Get())
            _initialTransformsScale[i] = part->LocalScale();
    }
    for (const auto& image : ImagesToSaturate) {
        // With a material of its own, an image can brighten without changing others.
        if (image) image->SetMaterial(engine::Material::Create(SaturatedShader));
    }
    UIGamepadController* controller = UIGamepadController::Instance.Get();
    UIGamepadRoadmap* roadmap = controller != nullptr ? controller->CurrentRoadmap() : nullptr;
    // Index alone is not enough, because objects of different roadmaps can share a number; the
    // comparison with `this` settles it.
    if (ActivateOnInit && roadmap != nullptr && roadmap->CurrentSelect == Index &&
        roadmap->Selected() == this) {
        OnActive();
    } else {
        ResetLook();
    }
    // Set last, since it releases an Activation that is already waiting, whether started just
    // above or earlier by the roadmap's OnEnter.
    _inited = true;
}

void UIGamepadObject::OnActive() {
    if (_isActive || engine::Input::GetJoystickNames().empty() ||
        !GetGameObject()->ActiveInHierarchy())
        return;
    _isActive = true;
    // Both sequences write the same brightness and scales, so the opposite one has to stop before
    // this one starts.
    StopSequence("Deactivation");
    StartSequence("Activation", Activation());
}

void UIGamepadObject::OnDeactive() {
    if (!_isActive || !GetGameObject()->ActiveInHierarchy()) return;
    _isActive = false;
    StopSequence("Activation");
    StartSequence("Deactivation", Deactivation());
}

void UIGamepadObject::OnUse() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    // The action runs before the roadmap changes. An object that leads nowhere returns after it
    // and keeps its highlight, whatever NeedInactOnUse says. If the action has hidden the object,
    // the OnDeactive below does nothing.
    ToDo.Invoke();
    if (LeadsToRoadmap < 0) return;
    if (UIGamepadController* controller = UIGamepadController::Instance.Get()) {
        controller->ChangeRoadmap(LeadsToRoadmap);
    }
    if (NeedInactOnUse) OnDeactive();
}

engine::Sequence UIGamepadObject::Activation() {
    if (!_inited) co_await engine::WaitUntil([this] { return _inited; });
    float t = 0;
    do {
        co_await engine::WaitRealSeconds(HighlightStep);
        // The third step has t = 0.06, an amount of 0.06 / 0.3 = 0.2: with the default settings
        // brightness is 1.04 and scale 1.01 times the normal one.
        t += HighlightStep;
        SetLook(0, 1, t / HighlightSeconds);
    } while (t < HighlightSeconds);
}

engine::Sequence UIGamepadObject::Deactivation() {
    float t = 0;
    do {
        // Unlike Activation, this draws its first step before waiting, and it needs no wait for
        // Init because SetLook skips whatever is not set up.
        t += HighlightStep;
        SetLook(1, 0, t / HighlightSeconds);
        co_await engine::WaitRealSeconds(HighlightStep);
    } while (t < HighlightSeconds);
}

void UIGamepadObject::SetLook(float from, float to, float t) {
    const float amount = engine::Mathf::Lerp(from, to, t);
    for (const auto& image : ImagesToSaturate) {
        engine::Image* i = image.Get();
        if (i == nullptr || !i->GetMaterial()) continue;
        i->GetMaterial()->SetFloat("_Brightness",
                                   engine::Mathf::LerpUnclamped(1, Brightness, amount));
    }
    // Before set-up there are no initial scales yet: the parts are left alone.
    const int parts = std::min(TransformsToIncrease.Length(), _initialTransformsScale.Length());
    for (int i = 0; i < parts; ++i) {
        engine::Transform* part = TransformsToIncrease[i].Get();
        if (part == nullptr) continue;
        // Scaling starts from the stored value, not the current one, so repeated steps do not add
        // up. A stored x of 2 with IncreaseOn 1.05 and amount 0.5 gives 2 * 1.025 = 2.05; z is
        // written as 1 whatever was stored.
        const engine::Vector3 s = _initialTransformsScale[i];
        const float k = engine::Mathf::LerpUnclamped(1, IncreaseOn, amount);
        part->SetLocalScale({s.x * k, s.y * k, 1});
    }
}

void UIGamepadObject::ResetLook() {
    // From 0 to 0 the amount is 0, which writes brightness 1 and the stored scales at once,
    // without a sequence.
    SetLook(0, 0, 0);
}

float UIGamepadObject::ImageBrightness(int i) const {
    // 1 is also the brightness that SetLook writes for the normal look, so an image that cannot be
    // read counts as not highlighted.
    if (i < 0 || i >= ImagesToSaturate.Length()) return 1;
    const engine::Image* image = ImagesToSaturate[i].Get();
    if (image == nullptr || !image->GetMaterial()) return 1;
    return image->GetMaterial()->GetFloat("_Brightness");
}

}  // namespace game
