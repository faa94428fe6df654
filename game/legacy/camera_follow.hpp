#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game {

// The earlier follow camera (of the earlier hero, CharacterControl). After every frame's
// updates it trails its target with a smoothed move, looks ahead in the direction of motion and
// down while falling, widens its orthographic size with the target's speed between 5 and
// MaxCameraSize, and stays inside the tile map's bounds (fixed at wake-up). The hero's damage
// pauses the look-ahead for 1 s (BlockFollowingOnTime).
//
// The parallax background reads MaxCameraSize from a CameraFollow on its own object.
// Units: world units and seconds (game time).
class CameraFollow : public engine::ScriptComponent {
    ENGINE_CLASS(CameraFollow)
  public:
    static inline engine::Handle<CameraFollow> Instance;

    static constexpr float MinCameraSize = 5;
    static constexpr float MaxLookDownSpeed = 10;  // units per second
    static constexpr float LookDownBelow = -1;     // units per second of fall
    static constexpr float LookDownSmoothTime = 0.5f;
    static constexpr float SizeSmoothTime = 1;
    static constexpr float StandStillTime = 1;    // seconds before a standing target is centred
    static constexpr float MovingSpeed = 0.001f;  // units per second
    static constexpr float FollowPauseTime = 1;

    engine::Handle<engine::Tilemap> Map;
    engine::Handle<engine::Transform> target;
    float smoothDampTime = 0.2f;
    engine::Handle<engine::Transform> transform;
    // Subtracted from the target's position; its x is mirrored by the direction of motion.
    engine::Vector3 cameraOffset;
    engine::Handle<engine::CharacterController2D> _playerController;
    engine::Vector3 _smoothDampVelocity;
    float minCameraX = 0;
    float maxCameraX = 0;
    float minCameraY = 0;
    float maxCameraY = 0;
    float zeroVelocityTime = 0;
    // The wanted orthographic size.
    float velocityFactor = 0;
    // The smoothed downward speed used to look down (0 or negative).
    float YvelocityFactor = 0;
    engine::Handle<engine::Camera> _camera;
    // The largest orthographic size (scene value).
    float MaxCameraSize = 0;
    float _smoothDampVel = 0;
    bool isFollowBlocked = false;
    float _lookDownVelocity = 0;

    void Awake() override;
    void LateUpdate() override;

    // Pauses the look-ahead for 1 s from now.
    void BlockFollowingOnTime();

  private:
    engine::Vector2 Extents() const;
    engine::Sequence BlockFollowing();

    bool _hasBounds = false;
    bool _reportedNoController = false;
    bool _reportedNoCamera = false;
};

}  // namespace game
