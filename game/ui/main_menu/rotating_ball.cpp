/*
 * Turns pointer events into the wheel's rotation, its looping sound and a choice of chapter. A
 * drag turns the wheel directly and cancels a running motion; the release starts the
 * BabyRightRound sequence, which uses up the fling's speed and then snaps to a sector, while a
 * click leaves the wheel alone and passes a chapter to UIManager. _soundActive mirrors whether the
 * loop plays and is shared by the drag, the frame update and the sequence, so it has to change
 * together with the Loop calls. Start fills the rect transform and camera handles that the other
 * methods depend on.
 */
#include "game/ui/main_menu/rotating_ball.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/main_menu/ui_manager.hpp"

namespace game {

ENGINE_REGISTER(RotatingBall, "Assets.Scripts.UI.RotatingBall", engine::kScriptComponentClassName);

// StartSequence and StopSequence pass the same string under which the sequence is registered here,
// so a rename has to reach those calls too.
void RotatingBall::Reflect(engine::ClassBuilder<RotatingBall>& c) {
    c.Field("rectTransform", &RotatingBall::rectTransform, engine::Private)
        .Field("_camera", &RotatingBall::_camera, engine::Private)
        .Field("AlignPoint", &RotatingBall::AlignPoint)
        .Field("isDrag", &RotatingBall::isDrag)
        .Field("SoundEvent", &RotatingBall::SoundEvent)
        .Field("SoundSpeedEvent", &RotatingBall::SoundSpeedEvent)
        .Field("_soundActive", &RotatingBall::_soundActive)
        .Field("OnChapterChangedEvent", &RotatingBall::OnChapterChangedEvent)
        .Field("_wasDrag", &RotatingBall::_wasDrag, engine::Private)
        .Field("RoundDelta", &RotatingBall::RoundDelta, engine::Private)
        .Method("SetRotationOnChapter", &RotatingBall::SetRotationOnChapter)
        .Method("StartRightRoundAn", &RotatingBall::StartRightRoundAn)
        .SequenceMethod("BabyRightRound", &RotatingBall::BabyRightRound);
}

namespace {

// The axis points along negative z, so a positive turn lowers the wheel's z angle: Turn(3) takes
// it from 50 to 47.
constexpr engine::Vector3 kAxis{0, 0, -1};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Angles

float RotatingBall::ChapterAngle(int chapter) {
    // These angles match the targets in Sector, so a wheel set from here already stands where a
    // snap would bring it. Chapter 3 is the default case, which an unknown number gets as well.
    switch (chapter) {
        case 1:
            return 32.5f;
        case 2:
            return 112.5f;
        case 4:
            return -109;
        case 5:
            return -38;
        default:
            return 179.5f;
    }
}

float RotatingBall::GetAngle(engine::Vector2 first, engine::Vector2 second) {
    return engine::Mathf::SignedAngle(first, second);
}

void RotatingBall::Sector(float angle, float& target, int& chapter) {
    // Each border belongs to one side: -80 gives chapter 4, -12 and 75 give chapter 1, and 150 and
    // -138 fall through to chapter 3.
    if (angle > -80 && angle < -12) {
        target = -38;
        chapter = 5;
    } else if (angle > -138 && angle <= -80) {
        target = -109;
        chapter = 4;
    } else if (angle > 75 && angle < 150) {
        target = 112.5f;
        chapter = 2;
    } else if (angle >= -12 && angle <= 75) {
        target = 32.5f;
        chapter = 1;
    } else {
        // Chapter 3 spans the jump from 180 to -180, so its target takes the sign of the angle.
        // From -170 the snap moves 9.5 degrees to -179.5; a target of 179.5 would send it nearly
        // all the way round.
        target = angle > 0 ? 179.5f : -179.5f;
        chapter = 3;
    }
}

int RotatingBall::TappedChapter(float angle) {
    // The borders are those of Sector, but the chapters are mirrored: 32.5 means chapter 1 as a
    // wheel angle and chapter 5 as a tap angle. A border moved in one method has to move in the
    // other.
    if (angle > -80 && angle < -12) return 1;
    if (angle > -138 && angle <= -80) return 2;
    if (angle > 75 && angle < 150) return 4;
    if (angle >= -12 && angle <= 75) return 5;
    return 3;
}

float RotatingBall::WheelAngle() const {
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr) return 0;
    const float z = rect->GetTransform()->EulerAngles().z;
    // An Euler angle of 251 becomes -109, the signed form that the limits in Sector are written
    // for.
    return z > 180 ? z - 360 : z;
}

// ---------------------------------------------------------------------------------------------
// Set-up and frames

void RotatingBall::Start() {
    rectTransform = GetComponent<engine::RectTransform>();
    _camera = engine::Camera::Main();
    if (!rectTransform) engine::Log::Error("RotatingBall: its object has no rect transform");
    if (!_camera)
        engine::Log::Error("RotatingBall: there is no main camera; taps and drags are ignored");
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("RotatingBall: there is no game manager; the wheel keeps its angle");
        return;
    }
    // A -1 in either field leaves no chapter to return to, so the wheel starts at chapter 1.
    if (manager->CurrentChapter == -1 || manager->CurrentLevel == -1) {
        SetRotationOnChapter(1);
    } else {
        SetRotationOnChapter(manager->CurrentChapter);
    }
}

void RotatingBall::Update() {
    if (!isDrag) return;
    // A finger resting on the wheel silences it.
    if (!_wasDrag && _soundActive) {
        _soundActive = false;
        Loop(false);
    }
    // An OnDrag before the next Update sets the flag again; without one, that Update takes the
    // finger as resting and stops the loop.
    _wasDrag = false;
}

void RotatingBall::SetRotationOnChapter(int chapter) {
    if (engine::RectTransform* rect = rectTransform.Get())
        rect->GetTransform()->SetEulerAngles({0, 0, ChapterAngle(chapter)});
}

void RotatingBall::StartRightRoundAn() {
    // A fling of 0 skips the inertia, so the wheel only snaps within the sector it stands in.
    StartSequence("BabyRightRound", BabyRightRound(0));
}

// ---------------------------------------------------------------------------------------------
// Pointer

bool RotatingBall::FromCentre(engine::Vector2 screen, engine::Vector2& out) const {
    engine::Camera* camera = _camera.Get();
    if (camera == nullptr) return false;
    const engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const engine::Vector3 centre = GetTransform()->Position();
    out = {world.x - centre.x, world.y - centre.y};
    return true;
}

float RotatingBall::DragStep(const engine::PointerEventData& eventData) const {
    engine::Vector2 prev, cur;
    if (!FromCentre(eventData.position - eventData.delta, prev) ||
        !FromCentre(eventData.position, cur))
        return 0;
    // The same finger movement covers a wider angle near the centre, so the clamp keeps one event
    // from throwing the wheel round.
    return engine::Mathf::Clamp(GetAngle(prev, cur), -MaxDragStep, MaxDragStep);
}

void RotatingBall::OnPointerClick(engine::PointerEventData& eventData) {
    if (isDrag) return;
    engine::Vector2 tap;
    // Close to the centre a tiny shift changes the direction a lot, so such a tap chooses nothing.
    if (!FromCentre(eventData.position, tap) || tap.Magnitude() < TapDeadZone) return;
    engine::RectTransform* align = AlignPoint.Get();
    if (align == nullptr) {
        engine::Log::Error(
            "RotatingBall.OnPointerClick: the scene gives no AlignPoint; the tap is "
            "ignored");
        return;
    }
    const engine::Vector3 centre = GetTransform()->Position();
    const engine::Vector3 point = align->Position();
    const float angle = GetAngle({point.x - centre.x, point.y - centre.y}, tap);
    UIManager* menu = UIManager::Instance.Get();
    if (menu == nullptr) {
        engine::Log::Error(
            "RotatingBall.OnPointerClick: there is no main menu; the tap is ignored");
        return;
    }
    menu->TryChapter(TappedChapter(angle));
}

void RotatingBall::OnDrag(engine::PointerEventData& eventData) {
    // A loop still playing here belongs to the motion this drag interrupts; once stopped, the
    // sequence no longer reaches its own Loop(false).
    if (!isDrag && _soundActive) {
        _soundActive = false;
        Loop(false);
    }
    isDrag = true;
    StopSequence("BabyRightRound");
    _wasDrag = true;
    const float step = DragStep(eventData);
    if (std::fabs(step) > SoundStartStep && !_soundActive) {
        _soundActive = true;
        Loop(true);
        Pitch(1);
    }
    // Twice the finger's angle, the same way round.
    Turn(-2 * step);
}

void RotatingBall::OnEndDrag(engine::PointerEventData& eventData) {
    isDrag = false;
    float step = DragStep(eventData);
    // A slow release still starts the sequence, without inertia, so that the wheel comes to rest
    // at a chapter.
    if (eventData.delta.Magnitude() < FlingDelta) step = 0;
    StartSequence("BabyRightRound", BabyRightRound(step));
}

// ---------------------------------------------------------------------------------------------
// Inertia and snap

void RotatingBall::Turn(float degrees) {
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr) return;
    engine::Transform* t = rect->GetTransform();
    t->RotateAround(t->Position(), kAxis, degrees);
}

void RotatingBall::Loop(bool on) {
    SoundEvent.Invoke(RotateClip, on);
}

void RotatingBall::Pitch(float pitch) {
    SoundSpeedEvent.Invoke(RotateClip, pitch);
}

engine::Sequence RotatingBall::BabyRightRound(float delta) {
    if (!rectTransform) co_return;  // nothing to turn (logged at start)
    RoundDelta = delta;
    // The minus matches the one in OnDrag, so the wheel runs on the way the finger turned it.
    const float sign = engine::Mathf::Sign(-delta);
    // From here RoundDelta is a speed in degrees per step. A release step of 1.5 gives 3, which
    // fades over roughly 300 steps and 450 degrees.
    RoundDelta = std::fabs(2 * delta);
    if (!_soundActive) {
        _soundActive = true;
        Loop(true);
    }
    // Inertia: the fling's direction, slowing by a step's worth every step.
    while (RoundDelta > StepChange) {
        RoundDelta -= StepChange;
        Turn(sign * RoundDelta);
        // The pitch is half the speed within its limits: 1.1 from 2.2 degrees per step upwards,
        // 0.8 from 1.6 downwards.
        Pitch(engine::Mathf::Clamp(RoundDelta * 0.5f, MinPitch, MaxPitch));
        co_await engine::WaitRealSeconds(StepWait);
    }

    const float start = WheelAngle();
    float target = 0;
    int chapter = 0;
    Sector(start, target, chapter);
    // Listeners learn the chapter before the snap motion begins, not when the wheel has come to
    // rest.
    OnChapterChangedEvent.Invoke(chapter);

    // Speeds up to the halfway angle and brakes as much after it.
    float addDelta = 0;
    const float half = (start + target) / 2;
    // With start 50 and target 32.5, half is 41.25 and signum is 1, so the z angle falls. About 42
    // growing steps carry it past the half and 41 shrinking ones bring it to rest near 32.4.
    const float signum = engine::Mathf::Sign(start - half);
    while (engine::Mathf::Sign(WheelAngle() - half) == signum) {
        addDelta += StepChange;
        Turn(signum * addDelta);
        co_await engine::WaitRealSeconds(StepWait);
    }
    while (addDelta > StepChange) {
        addDelta -= StepChange;
        Pitch(engine::Mathf::Clamp(addDelta * 0.5f, MinPitch, MaxPitch));
        Turn(signum * addDelta);
        co_await engine::WaitRealSeconds(StepWait);
    }
    Loop(false);
    _soundActive = false;
}

}  // namespace game
