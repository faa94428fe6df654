/*
 * Lets the gamepad turn a chapter wheel and highlights the chapter the wheel reports. Stick pushes
 * rotate the wheel directly, and once they stop OnFrame starts the wheel's own settling. The
 * wheel's chapter event comes back through OnChapterSet, which fades the old chapter out and the
 * new one in and remembers it in _prevChap, the value OnUse later opens. The base class's moves
 * between neighbours and its single-object highlight on entry are replaced here.
 */
#include "game/ui/gamepad/ui_gamepad_pizza_roadmap.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/main_menu/ui_manager.hpp"

namespace game {

ENGINE_REGISTER(UIGamepadPizzaRoadmap, "Assets.Scripts.UI.Gamepad.UIGamepadPizzaRoadmap",
                "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap");

void UIGamepadPizzaRoadmap::Reflect(engine::ClassBuilder<UIGamepadPizzaRoadmap>& c) {
    c.Field("RotatingBall", &UIGamepadPizzaRoadmap::RotatingBall)
        .Field("_wasRotation", &UIGamepadPizzaRoadmap::_wasRotation, engine::Private)
        .Field("_wasRotationBefore", &UIGamepadPizzaRoadmap::_wasRotationBefore, engine::Private)
        .Field("_prevChap", &UIGamepadPizzaRoadmap::_prevChap, engine::Private)
        .Method("OnChapterSet", &UIGamepadPizzaRoadmap::OnChapterSet)
        .SequenceMethod("Subscribe", &UIGamepadPizzaRoadmap::Subscribe);
}

void UIGamepadPizzaRoadmap::OnEnter() {
    if (!GetGameObject()->ActiveInHierarchy()) {
        // Entered while its screen is hidden: the wheel is set up once the screen is shown.
        return;
    }
    StartSequence("Subscribe", Subscribe());
}

engine::Sequence UIGamepadPizzaRoadmap::Subscribe() {
    co_await engine::NextFrame();
    ::game::RotatingBall* wheel = RotatingBall.Get();
    if (wheel == nullptr) {
        engine::Log::Error("UIGamepadPizzaRoadmap: " + GetGameObject()->Name() +
                           " has no wheel; the wheel is not driven");
        co_return;
    }
    // The base Start and the controller can both enter this roadmap, so the listener is removed
    // before it is added; otherwise one chapter change could be handled several times.
    wheel->OnChapterChangedEvent.RemoveListener(this, &UIGamepadPizzaRoadmap::OnChapterSet);
    wheel->OnChapterChangedEvent.AddListener(this, &UIGamepadPizzaRoadmap::OnChapterSet);
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // -1 stands for no manager. Any value below 1, or a hidden wheel, ends with _prevChap at 1 and
    // no highlight, so OnUse has a chapter number to pass.
    _prevChap = manager != nullptr ? manager->CurrentChapter : -1;
    if (_prevChap > 0 && wheel->GetGameObject()->ActiveInHierarchy()) {
        StartHighlight(_prevChap, true);
    } else {
        _prevChap = 1;
    }
}

void UIGamepadPizzaRoadmap::OnChapterSet(int chapter) {
    // Going from chapter 2 to 3 starts two fades, 2 out and 3 in. A repeat of the same chapter
    // starts neither, so its highlight does not restart from normal.
    if (chapter != _prevChap && _prevChap > 0) StartHighlight(_prevChap, false);
    if (chapter != _prevChap) StartHighlight(chapter, true);
    _prevChap = chapter;
}

void UIGamepadPizzaRoadmap::StartHighlight(int chapter, bool in) {
    ::game::RotatingBall* wheel = RotatingBall.Get();
    if (wheel == nullptr || !wheel->GetGameObject()->ActiveInHierarchy()) return;
    // Started without a name on the wheel, so the outgoing and incoming fades can run side by
    // side.
    wheel->StartSequence(Highlight(chapter, in));
}

engine::Sequence UIGamepadPizzaRoadmap::Highlight(int chapter, bool in) {
    engine::Handle<UIGamepadPizzaRoadmap> self = this;
    engine::Handle<UIGamepadObject> first =
        GamepadObjects.Length() > 0 ? GamepadObjects[0] : engine::Handle<UIGamepadObject>();
    // Chapters count from 1 and the arrays from 0: chapter 3 uses image 2 and parts 4 and 5.
    // Testing part + 1 covers both parts, and the scale array is still empty until the object's
    // Init has run.
    const int image = chapter - 1;
    const int part = 2 * (chapter - 1);
    if (!first || image < 0 || image >= first->ImagesToSaturate.Length() ||
        part + 1 >= first->TransformsToIncrease.Length() ||
        part + 1 >= first->_initialTransformsScale.Length()) {
        engine::Log::Error(
            "UIGamepadPizzaRoadmap: the wheel's object has no image and parts for "
            "chapter " +
            std::to_string(chapter) + "; not highlighted");
        co_return;
    }
    float t = 0;
    do {
        co_await engine::EndOfFrame();
        // The object can be destroyed during a wait, so its handle is tested again before use.
        if (!first) co_return;
        t += engine::Time::DeltaTime();
        // k covers its whole range as t goes from 0 to 0.5, which is ChapterHighlight, so the last
        // pass writes the end look exactly. At t = 0.2 it is 0.4 on the way in and 0.6 on the way
        // out; with Brightness 1.2 that gives 1.08 and 1.12.
        const float k = in ? engine::Mathf::Clamp01(2 * t) : 1 - engine::Mathf::Clamp01(2 * t);
        if (engine::Image* i = first->ImagesToSaturate[image].Get(); i && i->GetMaterial())
            i->GetMaterial()->SetFloat("_Brightness",
                                       engine::Mathf::LerpUnclamped(1, first->Brightness, k));
        for (int p = part; p <= part + 1; ++p) {
            engine::Transform* tr = first->TransformsToIncrease[p].Get();
            if (tr == nullptr) continue;
            const engine::Vector3 s = first->_initialTransformsScale[p];
            const float f = engine::Mathf::LerpUnclamped(1, first->IncreaseOn, k);
            tr->SetLocalScale({s.x * f, s.y * f, 1});
        }
        co_await engine::EndOfFrame();
    } while (t < ChapterHighlight);
}

void UIGamepadPizzaRoadmap::Turn(float degrees) {
    ::game::RotatingBall* wheel = RotatingBall.Get();
    if (wheel == nullptr) return;
    // A held stick calls this again and again; the flag keeps the clip from being started anew
    // while it is active.
    if (!wheel->_soundActive) {
        wheel->_soundActive = true;
        wheel->SoundEvent.Invoke(::game::RotatingBall::RotateClip, true);
        wheel->SoundSpeedEvent.Invoke(::game::RotatingBall::RotateClip, 1);
    }
    wheel->isDrag = true;
    // Stops this sequence on the wheel before turning it, so the two do not rotate it against each
    // other.
    wheel->StopSequence("BabyRightRound");
    _wasRotation = true;
    if (engine::RectTransform* rect = wheel->rectTransform.Get()) {
        engine::Transform* t = rect->GetTransform();
        // The wheel turns in place about negative z, so the -TurnStep of OnForward is a positive
        // turn about z. The step is per call: at 60 calls a second it makes 90 degrees a second.
        t->RotateAround(t->Position(), {0, 0, -1}, degrees);
    }
}

void UIGamepadPizzaRoadmap::OnForward() {
    Turn(-TurnStep);
}

void UIGamepadPizzaRoadmap::OnBackward() {
    Turn(TurnStep);
}

void UIGamepadPizzaRoadmap::OnFrame() {
    const bool turned = _wasRotation;
    // The two flags remember this step and the one before. Push, then release: the first step sees
    // turned = true and stores it; the next sees false with true before it and starts the settling
    // once. A second OnFrame in the same frame finds both false and does nothing.
    if (!turned && _wasRotationBefore) {
        if (::game::RotatingBall* wheel = RotatingBall.Get()) {
            wheel->isDrag = true;
            wheel->StartRightRoundAn();
        }
    }
    _wasRotation = false;
    _wasRotationBefore = turned;
}

void UIGamepadPizzaRoadmap::OnUse() {
    if (UIManager* menu = UIManager::Instance.Get()) {
        // Uses the chapter last reported by the wheel, not CurrentSelect, which this class leaves
        // alone.
        menu->TryChapter(_prevChap);
    } else {
        engine::Log::Error("UIGamepadPizzaRoadmap.OnUse: there is no main menu; skipped");
    }
}

}  // namespace game
