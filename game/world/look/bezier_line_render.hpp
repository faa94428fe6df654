#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/material.hpp"
#include "game/world/bezier_spline.hpp"

namespace game {

// Draws the spline on its own object as flat textured strips 0.2 wide, built once when it
// starts: the spline is sampled in steps of at most 0.35 world units, split at every interior
// joint of mode Free, and each piece becomes a "PolygonLine" object at the scene's root. Copies
// of LineEndTemplate mark both ends (one for a looped spline) and every split. Each frame the
// third material scrolls along the strip at one texture width per second; the others sway.
class BezierLineRender : public engine::ScriptComponent {
    ENGINE_CLASS(BezierLineRender)
  public:
    engine::Array<engine::MaterialRef> Materials;
    engine::Handle<engine::GameObject> LineEndTemplate;

    void Start() override;
    void Update() override;

    // One strip object from a polyline (world x and y).
    void CreateMeshLine(const std::vector<engine::Vector2>& points);

    // The spline as sampled when it started.
    const std::vector<engine::Vector2>& Polyline() const { return _polyline; }
    const engine::Array<engine::MaterialRef>& StripMaterials() const { return _materials; }

  private:
    void Sample(const BezierSpline& spline);
    void PlaceLineEnd(engine::Vector3 position);

    engine::Handle<BezierSpline> _bezier;
    engine::Array<engine::MaterialRef> _materials;
    std::vector<engine::Vector2> _polyline;
};

}  // namespace game
