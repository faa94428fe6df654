#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/world/look/additional_parallax_part.hpp"

namespace game {

// A group of sprites that drift by a share of the camera's movement.
class ParallaxObject {
    ENGINE_CLASS(ParallaxObject)
  public:
    static constexpr bool kSerializable = true;

    // Share of the camera's movement, per axis.
    engine::Vector2 ParallaxVector;
    // Root of the group: every active sprite renderer in and under it moves.
    engine::Handle<engine::Transform> Transform;
};

// The parallax background on the level camera's object. Its layers stay around the view and
// sweep against the camera's travel over the tile map: a layer of factor 1 sits a quarter of the
// view to the right of the centre with the camera at the left end of the sweep range and a
// quarter to the left at its right end (vertically the same, whatever the factor); factor 0
// keeps a layer centred. Factors are normalised when it starts: positive ones by the largest,
// negative ones become twenty times their size, positive.
class Background : public engine::ScriptComponent {
    ENGINE_CLASS(Background)
  public:
    // The earlier camera's largest size when there is none to read.
    static constexpr float kDefaultMaxCameraSize = 5;

    engine::Array<ParallaxObject> AdditionalParallaxes;
    engine::Array<engine::Handle<engine::Transform>> Backgrounds;
    engine::Array<float> ParallaxScales;
    engine::Handle<engine::Tilemap> Map;
    // The light rays; the camera's area look switches them off and on.
    engine::Handle<engine::GameObject> LightFx;
    // The sweep range of camera positions (world units).
    float minParalaxGridX = 0;
    float maxParalaxGridX = 0;
    float minParalaxGridY = 0;
    float maxParalaxGridY = 0;
    float MaxCameraSize = kDefaultMaxCameraSize;
    // The follow camera's movement during the last frame.
    engine::Vector3 CameraDelta;

    void Start() override;
    void Update() override;

    // (MaxCameraSize x aspect, the main camera's size); zero when it is not orthographic.
    engine::Vector2 ExtentsMax();
    // (size x aspect, size) of the camera; zero when it is not orthographic.
    engine::Vector2 Extents();
    engine::Vector2 BoundsMin() { return Extents() * -0.5f; }
    engine::Vector2 BoundsMax() { return Extents() * 0.5f; }

    void MoveParallax();
    void MoveParallaxParts();

    const engine::List<engine::Handle<AdditionalParallaxPart>>& Parts() const {
        return _parallaxParts;
    }

  private:
    engine::Vector3 FollowCameraPosition() const;
    static float NormalisedFactor(float f, float largest);

    engine::Handle<engine::Transform> _cam;
    engine::Handle<engine::Camera> _camera;
    engine::Vector3 _cachedCameraPos;
    engine::List<engine::Handle<AdditionalParallaxPart>> _parallaxParts;
    bool _ready = false;
};

}  // namespace game
