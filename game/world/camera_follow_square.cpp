/*
 * Drives the level camera. Update chases the followed transform with a lead along the hero's
 * motion, zooms with the hero's speed and clamps the result to a leash around the target and to
 * the tile map. Event looks, shakes and size changes run as sequences beside Update, while area
 * looks place the camera directly. They share state: _isEventing, _isShaking and _lookingAtArea
 * mark who holds the camera, and newCameraPos is where the follow picks up again. Awake has to
 * find camera and map before the map box is computed, and Start records the leash size that later
 * widening builds on.
 */
#include "game/world/camera_follow_square.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/i_switcher_base.hpp"
#include "game/world/look/background.hpp"
#include "game/world/screen_aspect.hpp"

namespace game {

ENGINE_REGISTER(CameraFollowSquare, "Assets.Scripts.CameraFollowSquare",
                engine::kScriptComponentClassName);

void CameraFollowSquare::Reflect(engine::ClassBuilder<CameraFollowSquare>& c) {
    using C = CameraFollowSquare;
    c.Field("MovementBlocked", &C::MovementBlocked);
    c.Field("AspectUpdateNeeded", &C::AspectUpdateNeeded);
    c.Field("MaxCameraSize", &C::MaxCameraSize);
    c.Field("Zoffset", &C::Zoffset);
    c.Field("SquareBoundsSize", &C::SquareBoundsSize);
    c.Field("AtEventDelay", &C::AtEventDelay);
    c.Field("AdditionalSizeInfluence", &C::AdditionalSizeInfluence);
    c.Field("minCameraX", &C::minCameraX);
    c.Field("maxCameraX", &C::maxCameraX);
    c.Field("minCameraY", &C::minCameraY);
    c.Field("maxCameraY", &C::maxCameraY);
    c.Field("BoundLeftX", &C::BoundLeftX, engine::Private);
    c.Field("BoundRightX", &C::BoundRightX, engine::Private);
    c.Field("BoundTopY", &C::BoundTopY, engine::Private);
    c.Field("BoundBotY", &C::BoundBotY, engine::Private);
    c.Field("velocityFactor", &C::velocityFactor, engine::Private);
    c.Field("Transform", &C::Transform);
    c.Field("PlayerTransform", &C::PlayerTransform);
    c.Field("Camera", &C::Camera);
    c.Field("Map", &C::Map, engine::Private);
    c.Field("_smoothDamp0", &C::_smoothDamp0, engine::Private);
    c.Field("_smoothDamp2", &C::_smoothDamp2, engine::Private);
    c.Field("_smoothDamp3", &C::_smoothDamp3, engine::Private);
    c.Field("_eventTrigger", &C::_eventTrigger, engine::Private);
    c.Field("shakeAmount", &C::shakeAmount);
    c.Field("shakeDuration", &C::shakeDuration);
    c.Field("shakePercentage", &C::shakePercentage);
    c.Field("startAmount", &C::startAmount);
    c.Field("startDuration", &C::startDuration);
    c.Field("isRunning", &C::isRunning, engine::Private);
    c.Field("smooth", &C::smooth);
    c.Field("smoothAmount", &C::smoothAmount);
    c.Field("BlurOnNpcHit", &C::BlurOnNpcHit);
    c.Field("BlurOnHitAmount", &C::BlurOnHitAmount);
    c.Field("NpcHitShakeAmount", &C::NpcHitShakeAmount);
    c.Field("NpcHitShakeDuration", &C::NpcHitShakeDuration);
    c.Field("BlurOnNpcDeath", &C::BlurOnNpcDeath);
    c.Field("BlurOnDeathAmount", &C::BlurOnDeathAmount);
    c.Field("NpcDeathShakeAmount", &C::NpcDeathShakeAmount);
    c.Field("NpcDeathShakeDuration", &C::NpcDeathShakeDuration);
    c.Field("_blur", &C::_blur, engine::Private);
    c.Field("_lookingAtArea", &C::_lookingAtArea, engine::Private);
    c.Field("_mapTransform", &C::_mapTransform, engine::Private);
    c.Field("PropertyChanged", &C::PropertyChanged);
    c.Field("_isEventing", &C::_isEventing, engine::Private);
    c.Field("_isShaking", &C::_isShaking, engine::Private);
    c.Field("_cachedSquareBoundsSize", &C::_cachedSquareBoundsSize, engine::Private);
    c.Field("_listenToBounds", &C::_listenToBounds, engine::Private);
    c.Field("newCameraPos", &C::newCameraPos, engine::Private);
    c.Field("MoveSpeedInDamp", &C::MoveSpeedInDamp);
    c.Method("LookAtEvent", &C::LookAtEvent);
    c.Method("StopAreaFollow", &C::StopAreaFollow);
    // Registered by name because SetListenToBounds starts this sequence through its name; the
    // string has to equal kWaitUntilInBounds.
    c.SequenceMethod("WaitUntilInBounds", &C::WaitUntilInBounds);
}

// Filled by Awake; CameraAnimationHelper reaches the camera through it.
engine::Handle<CameraFollowSquare> CameraFollowSquare::Instance;

namespace {

using engine::Mathf;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

// The follow.
constexpr float kMinimumSize = 5;            // the size of a hero standing still
constexpr float kSpeedPerSizeUnit = 1.5f;    // units per second of hero speed per unit of size
constexpr float kSizeSmoothTime = 0.5f;      // seconds
constexpr float kPositionSmoothTime = 0.3f;  // seconds
// The leash after a climb or a look.
constexpr float kLeashWidening = 5;
constexpr float kLeashTighteningSpeed = 3;  // world units per second
// The event look.
constexpr float kLookSmoothTime = 0.75f;   // seconds
constexpr float kLookArrivalDistance = 1;  // world units, in x and y
// Shakes.
constexpr float kPositionShakeDivisor = 6;
// A shake stops once this little time is left, so a rounding remainder from the repeated
// subtraction does not cost another step.
constexpr float kShakeEndDuration = 0.01f;  // seconds
// The size a size change starts from.
constexpr float kSizeSetterStart = 5;

// An area look grows the background layers by this share of its size beyond the base size.
constexpr float kAreaLookBaseSize = 6;
constexpr float kAreaLookLayerGrowth = 0.3f;

constexpr const char* kWaitUntilInBounds = "WaitUntilInBounds";

// The cast comes before the division; integer division would turn 1920 / 1080 into 1.
float ScreenAspect() {
    return static_cast<float>(engine::Screen::Width()) /
           static_cast<float>(engine::Screen::Height());
}

// The hero's transform, null without a hero.
engine::Transform* HeroTransform() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    return hero != nullptr ? hero->Transform.Get() : nullptr;
}

// The hero's velocity in units per second; zero without a hero.
Vector3 HeroVelocity() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    return hero != nullptr ? hero->Velocity : Vector3();
}

}  // namespace

void CameraFollowSquare::Awake() {
    // A second camera destroys its whole object and returns before touching the instance or any
    // other set-up, so the first one stays in charge.
    if (CameraFollowSquare* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    _blur = GetComponent<engine::MotionBlur>();
    Transform = GetTransform();
    Camera = engine::Camera::Main();
    if (engine::GameObject* map = engine::GameObject::FindWithTag("Map")) {
        Map = map->GetComponent<engine::Tilemap>();
        _mapTransform = map->GetTransform();
    }
    // Needs Map and _mapTransform from the lines above; without them it logs and leaves the box as
    // it was.
    ComputeMapBox();
    // A zero duration skips the sequence's loop, so this applies one aspect fit of the starting
    // size. Update does not zoom while AspectUpdateNeeded is set.
    if (AspectUpdateNeeded) StartSequence("SizeSetter", SizeSetter(0, 5));
}

void CameraFollowSquare::Start() {
    // A live hero replaces whatever PlayerTransform held; the stored value serves only as a
    // fallback.
    if (engine::Transform* hero = HeroTransform()) {
        PlayerTransform = hero;
    } else {
        engine::Log::Error(
            "CameraFollowSquare: there is no hero in the scene; the camera follows its "
            "PlayerTransform");
    }
    ComputeLeash();
    // The resting leash size. WaitUntilInBounds changes SquareBoundsSize over time and needs this
    // copy to return to.
    _cachedSquareBoundsSize = SquareBoundsSize;
    // Hand-overs made through SetEventTrigger reach OnPropertyChanged only from here on.
    PropertyChanged.Add(this, &CameraFollowSquare::OnPropertyChanged);
}

void CameraFollowSquare::Update() {
    if (FollowPaused() || _lookingAtArea || MovementBlocked) return;
    engine::Transform* followed = PlayerTransform.Get();
    if (followed == nullptr) {
        if (!_reportedNoTarget) {
            _reportedNoTarget = true;
            engine::Log::Error("CameraFollowSquare: there is nothing to follow");
        }
        return;
    }
    // Refreshed before the time-scale test, so the leash bounds stay current even while the game
    // is frozen.
    ComputeLeash();
    if (Time::TimeScale() == 0) return;

    const float dt = Time::DeltaTime();
    const Vector3 velocity = HeroVelocity();
    // The wanted orthographic size. A speed of 9 with no extra influence gives 9 / 1.5 = 6; a
    // speed of 6 gives 4, which is raised to the minimum of 5.
    velocityFactor =
        Mathf::Clamp(velocity.Magnitude() / kSpeedPerSizeUnit + AdditionalSizeInfluence,
                     kMinimumSize, MaxCameraSize);
    if (!AspectUpdateNeeded) {
        if (engine::Camera* camera = Camera.Get()) {
            // _smoothDamp2 carries the rate of change from frame to frame, so it must not be
            // shared with another damping.
            camera->SetOrthographicSize(Mathf::SmoothDamp(
                camera->OrthographicSize(), velocityFactor, _smoothDamp2, kSizeSmoothTime, dt));
        } else if (!_reportedNoCamera) {
            _reportedNoCamera = true;
            engine::Log::Error("CameraFollowSquare: there is no main camera to zoom");
        }
    }
    // Comes after the zoom because the vertical limits depend on the current orthographic size.
    ComputeMapBox();

    const Vector3 p = followed->Position();
    // Leads the target by one second of motion: at (10, 2) with velocity (4, 0) the camera aims
    // for (14, 2). With a leash of 3 it is then held at x = 13 or less.
    const Vector2 target(p.x + velocity.x, p.y + velocity.y);
    // Damps from newCameraPos and not from the transform, so whatever else moves the camera has to
    // update that field or the follow continues from its old spot.
    const Vector2 moved = Mathf::SmoothDamp(Vector2(newCameraPos.x, newCameraPos.y), target,
                                            _smoothDamp3, kPositionSmoothTime, dt, MoveSpeedInDamp);
    newCameraPos = Vector3(moved.x, moved.y, Zoffset);

    // Off during an event look and for a while after it, when the camera may be far from the
    // target and clamping would make it jump.
    if (_listenToBounds) {
        // In this order: the map box wins over the leash, an upper bound over a lower one.
        if (newCameraPos.x < BoundLeftX) newCameraPos.x = BoundLeftX;
        if (newCameraPos.x > BoundRightX) newCameraPos.x = BoundRightX;
        if (newCameraPos.y < BoundBotY) newCameraPos.y = BoundBotY;
        if (newCameraPos.y > BoundTopY) newCameraPos.y = BoundTopY;
        if (Map) {
            if (newCameraPos.x < minCameraX) newCameraPos.x = minCameraX;
            if (newCameraPos.x > maxCameraX) newCameraPos.x = maxCameraX;
            if (newCameraPos.y < minCameraY) newCameraPos.y = minCameraY;
            if (newCameraPos.y > maxCameraY) newCameraPos.y = maxCameraY;
        }
    }
    // Keeps a NaN result from reaching the transform, which then holds its last position.
    if (!std::isnan(newCameraPos.x)) GetTransform()->SetPosition(newCameraPos);
}

// Computes where the camera's centre may be so that the view stays on the map. With cell width 1,
// columns -20 to 30, a half width of 8 and the map at 0, x runs from -12 to 22. Without a map the
// old limits remain and the error is logged once.
void CameraFollowSquare::ComputeMapBox() {
    engine::Tilemap* map = Map.Get();
    engine::Transform* mapTransform = _mapTransform.Get();
    if (map == nullptr || mapTransform == nullptr) {
        if (!_reportedNoMap) {
            _reportedNoMap = true;
            engine::Log::Error(
                "CameraFollowSquare: there is no tile map tagged \"Map\"; the view is not kept "
                "inside a map");
        }
        return;
    }
    const Vector2 e = ExtentsMax();
    const Vector2 c = map->CellSize();
    const engine::GridBounds& grid = map->GetGridBounds();
    const Vector3 m = mapTransform->Position();
    minCameraX = c.x * static_cast<float>(grid.xMin) + e.x + m.x;
    maxCameraX = c.x * static_cast<float>(grid.xMax) - e.x + m.x;
    minCameraY = c.y * static_cast<float>(grid.yMin) + e.y + m.y;
    maxCameraY = c.y * static_cast<float>(grid.yMax) - e.y + m.y;
}

// A square of half side SquareBoundsSize around the target. The size is read anew on each call,
// which is how a tightening leash takes effect in Update.
void CameraFollowSquare::ComputeLeash() {
    engine::Transform* followed = PlayerTransform.Get();
    if (followed == nullptr) return;
    const Vector3 p = followed->Position();
    BoundLeftX = p.x - SquareBoundsSize;
    BoundRightX = p.x + SquareBoundsSize;
    BoundBotY = p.y - SquareBoundsSize;
    BoundTopY = p.y + SquareBoundsSize;
}

Vector2 CameraFollowSquare::ExtentsMax() {
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) {
        // Update, Extents and this method share the flag, so whichever misses the camera first
        // logs it and the others stay quiet.
        if (!_reportedNoCamera) {
            _reportedNoCamera = true;
            engine::Log::Error("CameraFollowSquare: there is no main camera");
        }
        return Vector2();
    }
    if (!main->Orthographic()) {
        engine::Log::Error("Camera is not orthographic!", main);
        return Vector2();
    }
    // The width uses the largest zoom and the height the current one. With MaxCameraSize 9, a 1920
    // x 1080 screen and size 5 this is (16, 5), so the horizontal limits do not shift as the
    // camera zooms.
    return Vector2(MaxCameraSize * static_cast<float>(engine::Screen::Width()) /
                       static_cast<float>(engine::Screen::Height()),
                   main->OrthographicSize());
}

Vector2 CameraFollowSquare::Extents() {
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) {
        if (!_reportedNoCamera) {
            _reportedNoCamera = true;
            engine::Log::Error("CameraFollowSquare: there is no main camera");
        }
        return Vector2();
    }
    if (!main->Orthographic()) {
        engine::Log::Error("Camera is not orthographic!", main);
        return Vector2();
    }
    // The orthographic size is half the view's height; multiplying by the aspect gives half its
    // width. BoundsMin and BoundsMax use these to find the view's corners.
    const float size = main->OrthographicSize();
    return Vector2(size * static_cast<float>(engine::Screen::Width()) /
                       static_cast<float>(engine::Screen::Height()),
                   size);
}

Vector2 CameraFollowSquare::BoundsMin() {
    const Vector3 p = GetTransform()->Position();
    return Vector2(p.x, p.y) - Extents();
}

Vector2 CameraFollowSquare::BoundsMax() {
    const Vector3 p = GetTransform()->Position();
    return Vector2(p.x, p.y) + Extents();
}

// ---------------------------------------------------------------------------------------------
// Event look

void CameraFollowSquare::SetEventTrigger(InteractableObj* trigger) {
    _eventTrigger = trigger;
    PropertyChanged.Raise("Trigger");
}

// The property name is ignored: each raise is treated as a hand-over of the stored trigger.
// EventTarget has rejected a null trigger before the direct Switch below.
void CameraFollowSquare::OnPropertyChanged(const std::string& /*property*/) {
    InteractableObj* trigger = _eventTrigger.Get();
    engine::Transform* target = EventTarget(trigger);
    if (target == nullptr) return;
    if (FollowPaused()) {
        // A look or a position shake holds the camera: switch without a glide, so that every
        // lever's object is switched exactly once.
        trigger->Switch(true);
        return;
    }
    StartLook(trigger, target);
}

// Starts a look at the trigger stored last, without asking whether the follow is paused.
void CameraFollowSquare::LookAtEvent() {
    InteractableObj* trigger = _eventTrigger.Get();
    if (engine::Transform* target = EventTarget(trigger)) StartLook(trigger, target);
}

// Follows the chain from lever to switcher to driven object and returns null, with an error, if a
// link is missing or the object is no longer alive. Callers use the trigger only after a non-null
// result.
engine::Transform* CameraFollowSquare::EventTarget(InteractableObj* trigger) {
    if (trigger == nullptr) {
        engine::Log::Error("CameraFollowSquare: a hand-over without a lever is ignored");
        return nullptr;
    }
    auto* switcher = trigger->GetComponent<ISwitcherBase>();
    engine::GameObject* driven = switcher != nullptr ? switcher->GetAttachedObject() : nullptr;
    if (driven == nullptr || !driven->IsAlive()) {
        engine::Log::Error("CameraFollowSquare: " + trigger->GetGameObject()->Name() +
                           " drives no object; its hand-over is ignored");
        return nullptr;
    }
    return driven->GetTransform();
}

void CameraFollowSquare::StartLook(InteractableObj* trigger, engine::Transform* target) {
    // Raised before the sequence is created, so a hand-over arriving right after this one finds
    // the camera already held.
    _isEventing = true;
    StartSequence("LookingAtEvent", LookingAtEvent(trigger, target));
}

// Glides to the driven object, switches the lever, lingers for AtEventDelay and then gives the
// camera back to the follow. The parameters are handles because either object may disappear
// between frames, and each is resolved again when needed.
engine::Sequence CameraFollowSquare::LookingAtEvent(engine::Handle<InteractableObj> trigger,
                                                    engine::Handle<engine::Transform> target) {
    const float evTime = Time::GameTime();
    // The glide leaves the target's surroundings, so the leash and any tightening still under way
    // have to go first.
    SetListenToBounds(false);
    engine::Transform* own = GetTransform();

    while (true) {
        engine::Transform* driven = target.Get();
        if (driven == nullptr) {
            // Leaving the loop instead of the sequence means the lever is still switched and the
            // camera is still released.
            engine::Log::Error(
                "CameraFollowSquare: the looked-at object is gone; the lever is switched from "
                "here");
            break;
        }
        const Vector3 from = own->Position();
        const Vector3 to = driven->Position();
        // Only x and y count, since the camera stays Zoffset away in depth. Damping slows near the
        // goal, so a tolerance ends the glide early.
        if (Vector2::Distance(Vector2(from.x, from.y), Vector2(to.x, to.y)) <= kLookArrivalDistance)
            break;
        own->SetPosition(Mathf::SmoothDamp(from, Vector3(to.x, to.y, to.z + Zoffset), _smoothDamp0,
                                           kLookSmoothTime, Time::DeltaTime()));
        co_await engine::EndOfFrame();
    }

    const float time = Time::GameTime();
    // The lever this look started with, whatever has been handed over since.
    if (InteractableObj* lever = trigger.Get()) lever->Switch(true);

    while (Time::GameTime() - time < AtEventDelay) co_await engine::EndOfFrame();

    _isEventing = false;
    // The follow restarts at rest from where the look ended; its old position and damping rate
    // would make the camera jump.
    _smoothDamp3 = Vector2();
    newCameraPos = own->Position();
    // Waits as long as the look has taken so far, so a 2 second glide with a 1 second delay gives
    // the follow 3 seconds to return before the bounds apply again.
    co_await engine::WaitSeconds(Time::GameTime() - evTime);
    SetListenToBounds(true);
}

void CameraFollowSquare::SetListenToBounds(bool value) {
    // Stopped in both cases: a running tightening must neither overlap a new one nor go on while
    // the bounds are off.
    StopSequence(kWaitUntilInBounds);
    if (value) {
        StartSequence(kWaitUntilInBounds, engine::Value());
        _listenToBounds = true;
    } else {
        _listenToBounds = false;
    }
}

engine::Sequence CameraFollowSquare::WaitUntilInBounds() {
    // Widens from the stored resting size, so a run stopped halfway cannot make the next one wider
    // still. A resting size of 2 starts at 10 and needs about 8 / 3 = 2.7 seconds to tighten.
    SquareBoundsSize = _cachedSquareBoundsSize * kLeashWidening;
    while (SquareBoundsSize > _cachedSquareBoundsSize) {
        co_await engine::EndOfFrame();
        SquareBoundsSize -= kLeashTighteningSpeed * Time::DeltaTime();
    }
    // The last step usually overshoots; this restores the exact resting size.
    SquareBoundsSize = _cachedSquareBoundsSize;
}

// ---------------------------------------------------------------------------------------------
// Shakes

void CameraFollowSquare::ShakeCamera(float amount, float duration, bool blur, float blurAmount,
                                     bool zShake) {
    // Calls made during a shake add to its strength and duration and restart the decay from the
    // new totals. The blur and zShake arguments count only when no shake is running.
    shakeAmount += amount;
    shakeDuration += duration;
    startAmount = shakeAmount;
    startDuration = shakeDuration;
    if (!isRunning) StartSequence("Shake", Shake(blur, blurAmount, zShake));
}

void CameraFollowSquare::ShakeOnNpcHit() {
    shakeAmount += NpcHitShakeAmount;
    shakeDuration += NpcHitShakeDuration;
    // The decay starts from this hit's amount, not the sum, so repeated hits lengthen the shake
    // while the sum affects at most the next offset.
    startAmount = NpcHitShakeAmount;
    startDuration = shakeDuration;
    if (!isRunning) StartSequence("Shake", Shake(BlurOnNpcHit, BlurOnHitAmount, false));
}

void CameraFollowSquare::ShakeOnNpcDeath() {
    shakeAmount += NpcDeathShakeAmount;
    shakeDuration += NpcDeathShakeDuration;
    startAmount = NpcDeathShakeAmount;
    startDuration = shakeDuration;
    if (!isRunning) StartSequence("Shake", Shake(BlurOnNpcDeath, BlurOnDeathAmount, false));
}

// Linear fade: with a start of 0.6 over 0.5 seconds and 0.25 left, the amount is 0.3. The time
// taken off is one fixed step, matching the NextPhysicsStep wait in Shake.
void CameraFollowSquare::DecayShake() {
    shakePercentage = shakeDuration / startDuration;
    shakeAmount = startAmount * shakePercentage;
    shakeDuration -= Time::FixedDeltaTime();
}

// One loop serves two kinds of shake. Without zShake the position jitters and the follow is held;
// with it the camera's rotation jitters and the follow goes on.
engine::Sequence CameraFollowSquare::Shake(bool blur, float blurAmount, bool zShake) {
    isRunning = true;
    // A camera without the blur effect shakes without blur.
    if (engine::MotionBlur* effect = blur ? _blur.Get() : nullptr) {
        effect->SetEnabled(true);
        effect->SetBlurAmount(blurAmount);
    }
    if (!zShake) {
        _isShaking = true;
        // Both values are scaled, because DecayShake rebuilds shakeAmount from startAmount and
        // would otherwise undo the division.
        shakeAmount /= kPositionShakeDivisor;
        startAmount /= kPositionShakeDivisor;
    }
    engine::Transform* own = GetTransform();

    while (shakeDuration > kShakeEndDuration) {
        Vector3 offset = engine::Random::InsideUnitSphere() * shakeAmount;
        // Leaves depth alone in a position shake and roll alone in a rotation shake.
        offset.z = 0;
        if (!zShake) {
            if (engine::Transform* followed = PlayerTransform.Get()) {
                const Vector3 p = followed->Position();
                // Recentres on the target before each offset, so offsets do not add up. It also
                // leaves newCameraPos at the target for the follow to resume from.
                newCameraPos = Vector3(p.x, p.y, Zoffset);
                if (Map) {
                    if (newCameraPos.x < minCameraX) newCameraPos.x = minCameraX;
                    if (newCameraPos.x > maxCameraX) newCameraPos.x = maxCameraX;
                    if (newCameraPos.y < minCameraY) newCameraPos.y = minCameraY;
                    if (newCameraPos.y > maxCameraY) newCameraPos.y = maxCameraY;
                }
                own->SetPosition(newCameraPos);
            }
            DecayShake();
            // Added after the map clamp, so a shake at the border may show a little beyond the
            // map.
            own->SetPosition(own->Position() + offset);
        } else {
            DecayShake();
            if (smooth) {
                own->SetEulerAngles(
                    Mathf::Lerp(own->EulerAngles(), offset, Time::DeltaTime() * smoothAmount));
            } else {
                own->SetEulerAngles(offset);
            }
        }
        co_await engine::NextPhysicsStep();
    }

    if (zShake) {
        // The last step leaves a small tilt; the camera goes back to no rotation.
        own->SetEulerAngles(Vector3());
    } else {
        _isShaking = false;
    }
    if (engine::MotionBlur* effect = blur ? _blur.Get() : nullptr) effect->SetEnabled(false);
    isRunning = false;
}

// ---------------------------------------------------------------------------------------------
// Size changes and the area look

engine::Sequence CameraFollowSquare::SizeSetter(float t, float toSize) {
    if (!Camera) {
        engine::Log::Error("CameraFollowSquare: there is no main camera to resize");
        co_return;
    }
    float elapsed = 0;
    Camera->SetOrthographicSize(AspectRatioFitter::GetSizeToFit(kSizeSetterStart));
    while (elapsed < t) {
        // Advanced before the size is computed, so the last step has elapsed / t of at least 1 and
        // ends on the target size.
        elapsed += Time::DeltaTime();
        const float size = Mathf::Lerp(kSizeSetterStart, toSize, elapsed / t);
        // Fetched anew on each pass, as the camera may have gone during the wait.
        engine::Camera* camera = Camera.Get();
        if (camera == nullptr) co_return;
        camera->SetOrthographicSize(AspectRatioFitter::GetSizeToFit(size));
        co_await engine::EndOfFrame();
    }
}

void CameraFollowSquare::SetToSizeInTime(float time, float toSize) {
    StartSequence("SizeSetter", SizeSetter(time, toSize));
}

float CameraFollowSquare::GetSizeOfCameraToFitBounds(float min, float max) {
    // Half the width divided by the aspect gives the orthographic size. Bounds from 0 to 32 at
    // 16:9 give 16 / 1.778 = 9.
    return ((min + max) * 0.5f - min) / ScreenAspect();
}

// Fits the area's width only; its height affects just the centre.
void CameraFollowSquare::PlaceAtArea(Vector2 min, Vector2 max) {
    const float size = GetSizeOfCameraToFitBounds(min.x, max.x);
    const Vector2 centre = (min + max) * 0.5f;
    // A wide area look hides the light rays and grows the background layers to cover the view.
    if (Background* background = GetComponent<Background>()) {
        if (engine::GameObject* rays = background->LightFx.Get()) rays->SetActive(false);
        // A size of 16 adds (16 - 6) * 0.3 = 3 to each axis of a layer's scale, and a size below 6
        // shrinks the layers. The amount is added to the scale they have at that moment.
        const float grow = (size - kAreaLookBaseSize) * kAreaLookLayerGrowth;
        for (const auto& layer : background->Backgrounds) {
            if (engine::Transform* t = layer.Get())
                t->SetLocalScale(t->LocalScale() + Vector3(grow, grow, grow));
        }
    }
    // newCameraPos is left as it was, so a follow that resumes later starts from its own last
    // position and not from the area.
    GetTransform()->SetPosition(Vector3(centre.x, centre.y, Zoffset));
    if (engine::Camera* camera = Camera.Get()) camera->SetOrthographicSize(size);
}

void CameraFollowSquare::LookAtArea(Vector2 min, Vector2 max) {
    // Makes Update return early until StopAreaFollow clears the flag, so neither follow nor zoom
    // overrides the placement.
    _lookingAtArea = true;
    PlaceAtArea(min, max);
}

// Places the camera without raising _lookingAtArea, so the area itself does not hold back the
// follow.
engine::Sequence CameraFollowSquare::LookAtAreaFlow(Vector2 min, Vector2 max) {
    PlaceAtArea(min, max);
    co_await engine::EndOfFrame();
}

// Undoes PlaceAtArea: rays on again and layers at scale 1, which is a fixed value and not one
// remembered from before the look.
void CameraFollowSquare::StopAreaFollow() {
    if (Background* background = GetComponent<Background>()) {
        if (engine::GameObject* rays = background->LightFx.Get()) rays->SetActive(true);
        for (const auto& layer : background->Backgrounds) {
            if (engine::Transform* t = layer.Get()) t->SetLocalScale(Vector3::One());
        }
    }
    // Only a starting point: unless AspectUpdateNeeded is set, Update eases the size from here to
    // the one the hero's speed asks for.
    if (engine::Camera* camera = Camera.Get()) camera->SetOrthographicSize(MaxCameraSize);
    // Ending an area look releases the area's hold only: a running look or shake keeps its own.
    _lookingAtArea = false;
}

}  // namespace game
