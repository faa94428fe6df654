#include "game/world/look/background.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER_RECORD(ParallaxObject, "Assets.Scripts.ParallaxObject");

void ParallaxObject::Reflect(engine::ClassBuilder<ParallaxObject>& c) {
    c.Field("ParallaxVector", &ParallaxObject::ParallaxVector)
        .Field("Transform", &ParallaxObject::Transform);
}

ENGINE_REGISTER(Background, "Assets.Scripts.Background", engine::kScriptComponentClassName);

void Background::Reflect(engine::ClassBuilder<Background>& c) {
    using B = Background;
    c.Field("AdditionalParallaxes", &B::AdditionalParallaxes)
        .Field("Backgrounds", &B::Backgrounds)
        .Field("ParallaxScales", &B::ParallaxScales)
        .Field("Map", &B::Map)
        .Field("LightFx", &B::LightFx)
        .Field("_cam", &B::_cam, engine::Private)
        .Field("_camera", &B::_camera, engine::Private)
        .Field("minParalaxGridX", &B::minParalaxGridX)
        .Field("maxParalaxGridX", &B::maxParalaxGridX)
        .Field("minParalaxGridY", &B::minParalaxGridY)
        .Field("maxParalaxGridY", &B::maxParalaxGridY)
        .Field("MaxCameraSize", &B::MaxCameraSize)
        .Field("_cachedCameraPos", &B::_cachedCameraPos, engine::Private)
        .Field("CameraDelta", &B::CameraDelta)
        .Field("_parallaxParts", &B::_parallaxParts, engine::Private);
}

namespace {

float Aspect() {
    return static_cast<float>(engine::Screen::Width()) /
           static_cast<float>(engine::Screen::Height());
}

// The earlier camera, when a scene still carries one on this object: looked up by name, so the
// background works whether or not that class is part of the build.
bool EarlierCameraSize(const engine::GameObject& go, float& size) {
    const engine::Component* follow = go.GetComponent(std::string_view("CameraFollow"));
    if (follow == nullptr || follow->Class() == nullptr) return false;
    double value = 0;
    if (!follow->Class()->Get(follow, "MaxCameraSize").ToDouble(value)) return false;
    size = static_cast<float>(value);
    return true;
}

}  // namespace

float Background::NormalisedFactor(float f, float largest) {
    if (largest <= 0) return f;
    return f > 0 ? f / largest : f * -20.0f;
}

Vector2 Background::ExtentsMax() {
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) return Vector2();
    if (!main->Orthographic()) {
        engine::Log::Error("Camera is not orthographic!", main);
        return Vector2();
    }
    return {MaxCameraSize * Aspect(), main->OrthographicSize()};
}

Vector2 Background::Extents() {
    engine::Camera* camera = _camera.Get();
    if (camera == nullptr) return Vector2();
    if (!camera->Orthographic()) {
        engine::Log::Error("Camera is not orthographic!", camera);
        return Vector2();
    }
    const float size = camera->OrthographicSize();
    return {size * Aspect(), size};
}

Vector3 Background::FollowCameraPosition() const {
    if (CameraFollowSquare* follow = CameraFollowSquare::Instance.Get())
        return follow->GetTransform()->Position();
    if (const engine::Transform* cam = _cam.Get()) return cam->Position();
    return Vector3();
}

void Background::Start() {
    if (!EarlierCameraSize(*GetGameObject(), MaxCameraSize)) MaxCameraSize = kDefaultMaxCameraSize;

    for (const ParallaxObject& group : AdditionalParallaxes) {
        engine::Transform* root = group.Transform.Get();
        if (root == nullptr) continue;
        for (engine::SpriteRenderer* r :
             root->GetGameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->Enabled()) continue;
            auto* part = r->GetGameObject()->AddComponent<AdditionalParallaxPart>();
            part->AttachedTo = this;
            part->SpeedMod = group.ParallaxVector;
            _parallaxParts.Add(part);
        }
    }

    if (Backgrounds.Length() == 0 || ParallaxScales.Length() == 0 ||
        Backgrounds.Length() != ParallaxScales.Length()) {
        engine::Log::Error("Backgrounds: You need to finish assigning arrays before script works!");
        return;
    }

    engine::GameObject* mapObject = engine::GameObject::FindWithTag("Map");
    Map = mapObject != nullptr ? mapObject->GetComponent<engine::Tilemap>() : nullptr;
    engine::GameObject* cameraObject = engine::GameObject::FindWithTag("MainCamera");
    _cam = cameraObject != nullptr ? cameraObject->GetTransform() : nullptr;
    _camera = cameraObject != nullptr ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    engine::Transform* first = Backgrounds[0].Get();
    engine::SpriteRenderer* firstSprite =
        first != nullptr ? first->GetGameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (Map.Get() == nullptr || _camera.Get() == nullptr || firstSprite == nullptr ||
        firstSprite->GetSprite() == nullptr) {
        engine::Log::Error(
            "Backgrounds: the tile map, the main camera or the first layer's sprite is missing; "
            "the layers do not move");
        return;
    }

    const engine::Tilemap& map = *Map;
    const Vector2 cell = map.CellSize();
    const engine::GridBounds& grid = map.GetGridBounds();
    const float halfWidth = firstSprite->GetSprite()->GetBounds().extents.x;
    engine::Log::Info("min grid X:" + engine::ToText(halfWidth));
    minParalaxGridX = cell.x * static_cast<float>(grid.xMin) + halfWidth;
    maxParalaxGridX = cell.x * static_cast<float>(grid.xMax) - halfWidth;
    engine::Log::Info("paralax: " + engine::ToText(minParalaxGridX));
    const float height = firstSprite->GetBounds().Size().y;
    const float size = _camera->OrthographicSize();
    minParalaxGridY = cell.y * static_cast<float>(grid.yMin) - height + size;
    maxParalaxGridY = cell.y * static_cast<float>(grid.yMax) + height - size;
    engine::Log::Info(engine::ToText(minParalaxGridY) + " " + engine::ToText(maxParalaxGridY));

    float largest = 0;
    for (float f : ParallaxScales) largest = std::max(largest, f);
    for (float& f : ParallaxScales) f = NormalisedFactor(f, largest);

    if (CameraFollowSquare::Instance.Get() == nullptr)
        engine::Log::Error("Backgrounds: there is no follow camera; the main camera's moves count");
    _cachedCameraPos = FollowCameraPosition();
    _ready = true;
    MoveParallax();
}

void Background::MoveParallax() {
    const engine::Transform* cam = _cam.Get();
    if (!_ready || cam == nullptr) return;
    const Vector3 c = cam->Position();
    const Vector2 lo = BoundsMin(), hi = BoundsMax();
    const float rx = (maxParalaxGridX - c.x) / (c.x - minParalaxGridX);
    const float ry = (maxParalaxGridY - c.y) / (c.y - minParalaxGridY);
    for (int i = 0; i < Backgrounds.Length(); ++i) {
        const float factor = ParallaxScales[i];
        float ox = 0, oy = 0;
        if (factor != 0) {
            ox = (lo.x + rx * hi.x) / (rx + 1);
            oy = (lo.y + ry * hi.y) / (ry + 1);
        }
        const float x = c.x + ox * factor;
        const float y = c.y + oy;
        // At the range's ends (or with an empty range) the layers keep their places.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        engine::Transform* layer = Backgrounds[i].Get();
        if (layer == nullptr) continue;
        layer->SetPosition({x, y, layer->Position().z});
    }
}

void Background::MoveParallaxParts() {
    for (const auto& handle : _parallaxParts) {
        AdditionalParallaxPart* part = handle.Get();
        if (part != nullptr && part->Movable) part->Move();
    }
}

void Background::Update() {
    if (!_ready) return;
    const Vector3 now = FollowCameraPosition();
    CameraDelta = now - _cachedCameraPos;
    _cachedCameraPos = now;
    MoveParallax();
    MoveParallaxParts();
}

}  // namespace game
