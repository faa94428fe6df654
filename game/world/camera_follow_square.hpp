#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/motion_blur.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// The level's orthographic camera. Every frame it follows the hero with a lead of one second of
// the hero's velocity, zooms out as the hero moves faster, keeps the hero inside a square leash
// and the view inside the tile map's box. On request it glides to the object a lever drives,
// switches it and comes back (the event look), shakes by position or by rotation, and changes
// its size over time for scripted moments.
//
// Units: world units and seconds; sizes are orthographic sizes (half the view's height).
//
// The follow pauses while an event look or a position shake holds it; each holds its own claim,
// so the end of one does not resume the follow under the other.
class CameraFollowSquare : public engine::ScriptComponent {
    ENGINE_CLASS(CameraFollowSquare)
  public:
    // The live camera of the level.
    static engine::Handle<CameraFollowSquare> Instance;

    // While set the camera neither follows nor is shaken by the hero's damage (scene value).
    bool MovementBlocked = false;
    // The size comes from SizeSetter and the aspect correction instead of the speed zoom.
    bool AspectUpdateNeeded = false;
    // Largest orthographic size; also the half-width basis of the map box.
    float MaxCameraSize = 8;
    // The camera's z.
    float Zoffset = -10;
    // Half side of the leash square around the followed transform.
    float SquareBoundsSize = 2;
    // Seconds the event look holds on the switched object.
    float AtEventDelay = 1;
    // Extra zoom on top of the speed zoom (camera triggers write it).
    float AdditionalSizeInfluence = 0;
    // The map box: the camera centres that keep the view inside the tile map.
    float minCameraX = 0;
    float maxCameraX = 0;
    float minCameraY = 0;
    float maxCameraY = 0;

    engine::Handle<engine::Transform> Transform;
    // What the camera follows: the hero, or the hero's body bone while it climbs.
    engine::Handle<engine::Transform> PlayerTransform;
    engine::Handle<engine::Camera> Camera;

    // The running shake: amplitude, remaining seconds, remaining share, and its decay base.
    float shakeAmount = 0;
    float shakeDuration = 0;
    float shakePercentage = 0;
    float startAmount = 0;
    float startDuration = 0;
    // A rotation shake eases towards each new angle at this rate instead of jumping.
    bool smooth = false;
    float smoothAmount = 5;

    bool BlurOnNpcHit = false;
    float BlurOnHitAmount = 0;
    float NpcHitShakeAmount = 1;
    float NpcHitShakeDuration = 0.005f;
    bool BlurOnNpcDeath = false;
    float BlurOnDeathAmount = 0;
    float NpcDeathShakeAmount = 1;
    float NpcDeathShakeDuration = 0.005f;

    // Raised with a property name ("Trigger" when a lever hands itself over).
    engine::PropertyChangedEvent PropertyChanged;

    // Speed limit of the follow's damping, world units per second.
    float MoveSpeedInDamp = 10;

    void Awake() override;
    void Start() override;
    void Update() override;

    // A lever hands itself over for the event look.
    InteractableObj* EventTrigger() const { return _eventTrigger.Get(); }
    void SetEventTrigger(InteractableObj* trigger);

    // Clamping to the leash and the map box. Switching it on widens the leash fivefold and
    // tightens it again at 3 world units per second.
    bool ListenToBounds() const { return _listenToBounds; }
    void SetListenToBounds(bool value);

    // Adds a shake; the first call of a run starts it and decides blur and kind (zShake: by
    // rotation, else by position).
    void ShakeCamera(float amount, float duration, bool blur, float blurAmount, bool zShake);
    void ShakeOnNpcHit();
    void ShakeOnNpcDeath();

    // Half width (from MaxCameraSize) and half height (the current size) of the view; (0, 0)
    // when the main camera is not orthographic.
    engine::Vector2 ExtentsMax();
    // The same from the current size.
    engine::Vector2 Extents();
    engine::Vector2 BoundsMin();
    engine::Vector2 BoundsMax();

    // Changes the size from 5 to toSize over t seconds (aspect-corrected).
    engine::Sequence SizeSetter(float t, float toSize);
    void SetToSizeInTime(float time, float toSize);

    // Starts an event look at the current EventTrigger without the hand-over's guard.
    void LookAtEvent();
    // Holds the camera on an area (min and max corners, world units).
    void LookAtArea(engine::Vector2 min, engine::Vector2 max);
    engine::Sequence LookAtAreaFlow(engine::Vector2 min, engine::Vector2 max);
    void StopAreaFollow();
    float GetSizeOfCameraToFitBounds(float min, float max);

  private:
    void ComputeMapBox();
    void ComputeLeash();
    void OnPropertyChanged(const std::string& property);
    bool FollowPaused() const { return _isEventing || _isShaking; }
    // The driven object's transform for a hand-over, or null (logged) when there is none.
    engine::Transform* EventTarget(InteractableObj* trigger);
    void StartLook(InteractableObj* trigger, engine::Transform* target);
    engine::Sequence LookingAtEvent(engine::Handle<InteractableObj> trigger,
                                    engine::Handle<engine::Transform> target);
    engine::Sequence WaitUntilInBounds();
    engine::Sequence Shake(bool blur, float blurAmount, bool zShake);
    void DecayShake();
    void PlaceAtArea(engine::Vector2 min, engine::Vector2 max);

    float BoundLeftX = 0;
    float BoundRightX = 0;
    float BoundTopY = 0;
    float BoundBotY = 0;
    float velocityFactor = 0;
    engine::Handle<engine::Tilemap> Map;
    engine::Vector3 _smoothDamp0;
    float _smoothDamp2 = 0;
    engine::Vector2 _smoothDamp3;
    engine::Handle<InteractableObj> _eventTrigger;
    bool isRunning = false;
    engine::Handle<engine::MotionBlur> _blur;
    bool _lookingAtArea = false;
    engine::Handle<engine::Transform> _mapTransform;
    // The event look's claim on the follow.
    bool _isEventing = false;
    // A position shake's claim on the follow.
    bool _isShaking = false;
    float _cachedSquareBoundsSize = 0;
    bool _listenToBounds = true;
    engine::Vector3 newCameraPos;

    bool _reportedNoMap = false;
    bool _reportedNoCamera = false;
    bool _reportedNoTarget = false;
};

}  // namespace game
