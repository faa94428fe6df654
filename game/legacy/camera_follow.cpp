/*
 * Moves and zooms a camera after its target. Awake finds the target's controller and turns the
 * tile map's grid into limits for the camera's centre. LateUpdate then reads the controller's
 * velocity each frame, smooths the zoom and the downward look, picks a goal position and clamps
 * the result to those limits. The smoothing velocities are fields because each step continues from
 * the one before.
 */
#include "game/legacy/camera_follow.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/text_format.hpp"

namespace game {

ENGINE_REGISTER(CameraFollow, "Assets.Scripts.CameraFollow", engine::kScriptComponentClassName);

void CameraFollow::Reflect(engine::ClassBuilder<CameraFollow>& c) {
    using C = CameraFollow;
    c.Field("Map", &C::Map)
        .Field("target", &C::target)
        .Field("smoothDampTime", &C::smoothDampTime)
        .Field("transform", &C::transform, engine::Private)
        .Field("cameraOffset", &C::cameraOffset)
        .Field("_playerController", &C::_playerController, engine::Private)
        .Field("_smoothDampVelocity", &C::_smoothDampVelocity, engine::Private)
        .Field("minCameraX", &C::minCameraX, engine::Private)
        .Field("maxCameraX", &C::maxCameraX, engine::Private)
        .Field("minCameraY", &C::minCameraY, engine::Private)
        .Field("maxCameraY", &C::maxCameraY, engine::Private)
        .Field("zeroVelocityTime", &C::zeroVelocityTime, engine::Private)
        .Field("velocityFactor", &C::velocityFactor, engine::Private)
        .Field("YvelocityFactor", &C::YvelocityFactor, engine::Private)
        .Field("_camera", &C::_camera, engine::Private)
        .Field("MaxCameraSize", &C::MaxCameraSize)
        .Field("_smoothDampVel", &C::_smoothDampVel, engine::Private)
        .Field("isFollowBlocked", &C::isFollowBlocked, engine::Private)
        .Method("BlockFollowingOnTime", &C::BlockFollowingOnTime);
}

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

void CameraFollow::Awake() {
    // A second live instance removes only its own component and leaves before it touches Instance,
    // so the first one stays in charge.
    if (CameraFollow* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    transform = GetTransform();
    if (engine::Transform* followed = target.Get()) {
        _playerController =
            followed->GetGameObject()->GetComponent<engine::CharacterController2D>();
    } else {
        engine::Log::Error("CameraFollow: " + Name() + " has no target; it stays where it is");
    }
    if (engine::Tilemap* map = Map.Get()) {
        const Vector2 cell = map->CellSize();
        const engine::GridBounds& grid = map->GetGridBounds();
        // The limits apply to the centre of the view, so each map edge is moved inwards by half
        // the view. With cells 1 wide, xMin -20 and a half width of 14, the centre stops at x =
        // -6.
        minCameraX = cell.x * static_cast<float>(grid.xMin) + Extents().x;
        engine::Log::Info("camera " + engine::ToText(minCameraX));
        maxCameraX = cell.x * static_cast<float>(grid.xMax) - Extents().x;
        minCameraY = cell.y * static_cast<float>(grid.yMin) + Extents().y;
        maxCameraY = cell.y * static_cast<float>(grid.yMax) - Extents().y;
        _hasBounds = true;
    } else {
        engine::Log::Error("CameraFollow: " + Name() +
                           " has no tile map; the view is not kept "
                           "inside a map");
    }
    _camera = GetComponent<engine::Camera>();
    if (target && !_playerController) engine::Log::Error("Assign correct player");
}

// Half the view's width and height. The width is taken at MaxCameraSize, so the fixed limits also
// hold at the widest zoom: size 9 on a 1920 by 1080 screen gives 16. Without an orthographic main
// camera the result is zero and the centre may reach the map's edges.
Vector2 CameraFollow::Extents() const {
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr || !main->Orthographic()) {
        engine::Log::Error("Camera is not orthographic!", main);
        return Vector2();
    }
    return Vector2(MaxCameraSize * static_cast<float>(engine::Screen::Width()) /
                       static_cast<float>(engine::Screen::Height()),
                   main->OrthographicSize());
}

void CameraFollow::LateUpdate() {
    engine::CharacterController2D* controller = _playerController.Get();
    engine::Transform* followed = target.Get();
    if (controller == nullptr || followed == nullptr) {
        if (!_reportedNoController) {
            _reportedNoController = true;
            engine::Log::Error("CameraFollow: " + Name() +
                               " has no target with a controller; it does not follow");
        }
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const Vector3 v = controller->Velocity();
    velocityFactor = Mathf::Clamp(v.Magnitude(), MinCameraSize, MaxCameraSize);
    // Only falling counts: a vertical speed of -15 aims at -10, and a rise aims at 0. The value is
    // added to the goal's y as a distance.
    YvelocityFactor = Mathf::SmoothDamp(YvelocityFactor, Mathf::Clamp(v.y, -MaxLookDownSpeed, 0.0f),
                                        _lookDownVelocity, LookDownSmoothTime, dt);
    // A fall slower than 1 unit per second ends the downward look at once, without smoothing.
    if (v.y > LookDownBelow) YvelocityFactor = 0;
    if (engine::Camera* camera = _camera.Get()) {
        camera->SetOrthographicSize(Mathf::SmoothDamp(camera->OrthographicSize(), velocityFactor,
                                                      _smoothDampVel, SizeSmoothTime, dt));
    } else if (!_reportedNoCamera) {
        _reportedNoCamera = true;
        engine::Log::Error("CameraFollow: " + Name() + " has no camera; it does not zoom");
    }

    engine::Transform* own = GetTransform();
    const Vector3 lookDown(0, YvelocityFactor, 0);
    const Vector3 p = followed->Position();
    bool hasGoal = true;
    Vector3 goal;
    // With the target at x = 20 and cameraOffset.x = -3, moving right aims at 23 and moving left
    // at 17.
    if (v.x > MovingSpeed && !isFollowBlocked) {
        zeroVelocityTime = 0;
        goal = p - cameraOffset + lookDown;
    } else if (v.x < -MovingSpeed && !isFollowBlocked) {
        zeroVelocityTime = 0;
        goal = p - Vector3(-cameraOffset.x, cameraOffset.y, cameraOffset.z) + lookDown;
    } else {
        // A blocked follow also lands here, even while the target moves. The camera holds its
        // place until more than StandStillTime has passed, then centres on the target's x.
        zeroVelocityTime += dt;
        hasGoal = zeroVelocityTime > StandStillTime;
        goal = p - Vector3(0, cameraOffset.y, cameraOffset.z) + lookDown;
    }
    if (hasGoal)
        own->SetPosition(
            Mathf::SmoothDamp(own->Position(), goal, _smoothDampVelocity, smoothDampTime, dt));

    if (!_hasBounds) return;
    Vector3 c = own->Position();
    // Runs in frames without a goal too. When the map is narrower than the view the minimum
    // exceeds the maximum, and the later test makes the maximum win.
    if (c.x < minCameraX) c.x = minCameraX;
    if (c.x > maxCameraX) c.x = maxCameraX;
    if (c.y < minCameraY) c.y = minCameraY;
    if (c.y > maxCameraY) c.y = maxCameraY;
    own->SetPosition(c);
}

void CameraFollow::BlockFollowingOnTime() {
    // Ends an earlier pause, which would otherwise clear the flag too soon: a second call 0.6 s
    // after the first blocks until 1.6 s, not 1 s.
    StopAllSequences();
    StartSequence("BlockFollowing", BlockFollowing());
}

engine::Sequence CameraFollow::BlockFollowing() {
    isFollowBlocked = true;
    co_await engine::WaitSeconds(FollowPauseTime);
    isFollowBlocked = false;
}

}  // namespace game
