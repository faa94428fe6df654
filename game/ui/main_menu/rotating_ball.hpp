#pragma once

#include "engine/core/component.hpp"
#include "engine/core/designer_event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"
#include "game/foundation/sound_speed_event.hpp"

namespace game {

// The chapter wheel of the main menu: five sectors, one per chapter, on a rect transform that
// the player spins with a finger. It follows a drag at twice the finger's angle, runs on after a
// fling, then snaps to the nearest chapter with an accelerate-and-brake motion and announces that
// chapter; a tap on a sector opens its chapter. The loop "rotate" follows the motion, its pitch
// the speed.
//
// Angles are degrees; the wheel's rotation is its z angle read in (-180, 180]. The motion steps
// once per real-time frame (waits of 0.01 s), so it runs on while the game is paused.
class RotatingBall : public engine::ScriptComponent,
                     public engine::IPointerClickHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
    ENGINE_CLASS(RotatingBall)
  public:
    using OnChapterEvent = engine::DesignerEvent<int>;

    static constexpr const char* RotateClip = "rotate";
    static constexpr float MaxDragStep = 2;        // degrees of finger angle per drag event
    static constexpr float SoundStartStep = 0.1f;  // degrees
    static constexpr float FlingDelta = 5;         // pixels: a slower release does not fling
    static constexpr float TapDeadZone = 1;        // world units around the centre
    static constexpr float StepChange = 0.01f;     // degrees per step, gained or lost each step
    static constexpr float StepWait = 0.01f;       // real seconds
    static constexpr float MinPitch = 0.8f;
    static constexpr float MaxPitch = 1.1f;

    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::Camera> _camera;
    // Its direction from the wheel's centre is the zero direction of taps.
    engine::Handle<engine::RectTransform> AlignPoint;
    bool isDrag = false;
    SoundLoopAdditionalEvent SoundEvent;
    ::game::SoundSpeedEvent SoundSpeedEvent;
    bool _soundActive = false;
    OnChapterEvent OnChapterChangedEvent;  // the chapter the wheel snaps to
    bool _wasDrag = false;
    float RoundDelta = 0;

    // The wheel angle that puts a chapter in place.
    static float ChapterAngle(int chapter);
    // The unsigned angle from `first` to `second`, positive when `second` lies counterclockwise.
    static float GetAngle(engine::Vector2 first, engine::Vector2 second);
    // The snap of a wheel angle: the sector's target angle and its chapter.
    static void Sector(float angle, float& target, int& chapter);
    // The chapter of a tap at `angle` from the align direction.
    static int TappedChapter(float angle);

    void Start() override;
    void Update() override;

    void SetRotationOnChapter(int chapter);
    void StartRightRoundAn();
    // The wheel's z angle in (-180, 180].
    float WheelAngle() const;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    engine::Sequence BabyRightRound(float delta);

  private:
    // A screen point as a vector from the wheel's centre in world units; false without a camera.
    bool FromCentre(engine::Vector2 screen, engine::Vector2& out) const;
    // The finger's angle step of a drag event, clamped; 0 without a camera.
    float DragStep(const engine::PointerEventData& eventData) const;
    // Turns the wheel about its own position around (0, 0, -1).
    void Turn(float degrees);
    void Loop(bool on);
    void Pitch(float pitch);
};

}  // namespace game
