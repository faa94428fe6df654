#pragma once

#include <cstdint>

#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"
#include "game/world/bezier_spline.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

enum class SplineWalkerMode : std::int32_t { Once = 0, Loop = 1, PingPong = 2 };

// A platform that moves its object along a spline: once to the end, round in a loop, or back and
// forth. One pass of t from 0 to 1 takes `duration` seconds. The spline's speed at the walker's
// place drives the platform's skeletal animation (time scale |v| / 10) and the volume of its ride
// loop "Ride". The hero inside its trigger runs it (Active / Inactive); a lever or a trigger zone
// switches it (Switch); an ElevatorActivation starts it.
class SplineWalker : public InteractableObj {
    ENGINE_CLASS(SplineWalker)
  public:
    static constexpr const char* RideSound = "Ride";
    // Spline speed (world units per unit of t) at which the ride animation runs at normal speed
    // and the ride sound at full volume.
    static constexpr float FullSpeedVelocity = 10;

    engine::Handle<engine::Collider2D> Collider;
    engine::Handle<BezierSpline> spline;
    // Seconds for one pass of t from 0 to 1; must be positive.
    float duration = 0;
    // Turn the object to face along the path.
    bool lookForward = false;
    engine::Handle<engine::Transform> Transform;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    // The walker's place on the spline, t.
    float Progress = 0;
    bool GoingForward = true;
    // It moves only while this holds.
    bool IsActive = true;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

    void Start() override;
    void Update() override;

    // The hero is inside: run, with the ride loop on.
    void Active() override;
    // The hero has left: stop, with the ride loop off.
    void Inactive() override;
    // Runs or stops the walker; the ride loop stays as it is.
    void Switch(bool isActive) override;

    // Bound to the sound helper of the walker's own object on every read.
    SoundLoopAdditionalEvent& SoundLoopEvent();

  private:
    engine::Sequence RideSoundOnStart();
    // Requests the ride loop on unless this walker's request already holds it on.
    void RequestRideLoop();
    void SetAnimationSpeed(float scale);
    // False (logged once) while the spline or the duration cannot drive a move.
    bool CanWalk();

    SoundLoopAdditionalEvent _soundLoopEvent;
    engine::Handle<engine::AudioSource> _source;
    // Each on-request starts another looping source, so it is made only while none is on.
    bool _rideLoopOn = false;
    bool _walkFaultLogged = false;
    bool _volumeFaultLogged = false;
};

}  // namespace game
