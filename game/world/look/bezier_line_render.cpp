/*
 * Turns the spline on the same object into textured strip meshes once at start, and afterwards
 * moves only the texture offsets. Start samples the curve into _polyline, copies the materials,
 * places the end markers and then cuts the polyline at free joints, handing the pieces to
 * CreateMeshLine. The order matters: the markers and cuts read the sampled points, and the strips
 * must be given the filled _materials, because Update animates those same copies.
 */
#include "game/world/look/bezier_line_render.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/world/look/line_polygon.hpp"

namespace game {

using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER(BezierLineRender, "Assets.Scripts.BezierLines.BezierLineRender",
                engine::kScriptComponentClassName);

void BezierLineRender::Reflect(engine::ClassBuilder<BezierLineRender>& c) {
    c.Field("Materials", &BezierLineRender::Materials)
        .Field("LineEndTemplate", &BezierLineRender::LineEndTemplate)
        .Field("_bezier", &BezierLineRender::_bezier, engine::Private)
        .Field("_materials", &BezierLineRender::_materials, engine::Private);
}

namespace {

constexpr float kMaxStep = 0.35f;      // world units between two samples
constexpr float kLoopStep = 0.2f;      // first step in t on a looped spline
constexpr int kMaxHalvings = 50;       // then the step is taken whatever its length
constexpr float kHalfWidth = 0.1f;     // of the strip
constexpr float kEndOffset = 0.1f;     // line ends sit this far beyond an open line's ends
constexpr int kScrollingMaterial = 2;  // this material scrolls; the others sway

}  // namespace

// Walks t from 0 to 1 and halves a step until the new point is close enough to the last one. On an
// evenly parametrised straight spline 1 unit long, the first step tries 1, then 0.5, then keeps
// 0.25; the next tries 0.75, 0.375 and keeps 0.1875.
void BezierLineRender::Sample(const BezierSpline& spline) {
    _polyline.clear();
    _polyline.emplace_back(spline.GetPoint(0));
    float t = 0;
    while (t < 1) {
        // An open spline first tries to jump straight to its end. On a loop that jump would land
        // back on the start at distance 0 and be accepted at once, so a loop begins with a short
        // step instead.
        float step = spline.Loop() ? kLoopStep : 1 - t;
        Vector2 point = spline.GetPoint(t + step);
        const Vector2 last = _polyline.back();
        if (Vector2::Distance(point, last) >= kMaxStep) {
            for (int halvings = 1; halvings <= kMaxHalvings; ++halvings) {
                step *= 0.5f;
                point = spline.GetPoint(t + step);
                if (Vector2::Distance(point, last) <= kMaxStep) break;
            }
        }
        _polyline.push_back(point);
        t += step;
    }
}

// Puts a copy of the template at a world position under this object. Without a template the marker
// is skipped silently and the strips are still drawn.
void BezierLineRender::PlaceLineEnd(Vector3 position) {
    engine::GameObject* original = LineEndTemplate.Get();
    if (original == nullptr) return;
    engine::GameObject* copy =
        engine::Instantiate(original, position, engine::Quaternion::Identity());
    // Scene templates are kept switched off.
    copy->SetActive(true);
    engine::Transform* t = copy->GetTransform();
    t->SetParent(GetTransform(), true);
    const Vector3 world = t->LossyScale();
    // The scale is divided by these values below, so a zero on one axis has to stop here.
    if (world.x == 0 || world.y == 0 || world.z == 0) {
        engine::Log::Error("BezierLineRender: " + GetGameObject()->Name() +
                           " has a zero scale; its line end keeps its scale");
        return;
    }
    // Dividing by the world scale cancels the parent's scale and the template's own: a local scale
    // of 3 under a parent of 2 has world scale 6, becomes 3 / 6 = 0.5 and is drawn at 0.5 x 2 = 1.
    const Vector3 local = t->LocalScale();
    t->SetLocalScale({local.x / world.x, local.y / world.y, local.z / world.z});
}

void BezierLineRender::Start() {
    _bezier = GetComponent<BezierSpline>();
    const BezierSpline* spline = _bezier.Get();
    if (spline == nullptr) {
        engine::Log::Error("BezierLineRender: " + GetGameObject()->Name() +
                           " has no BezierSpline; nothing is drawn");
        return;
    }
    Sample(*spline);

    // The offsets change every frame, so they are changed on copies and not on the assigned
    // materials. An empty slot stays empty and keeps its index, because Update picks the motion by
    // index.
    _materials = engine::Array<engine::MaterialRef>(Materials.Length());
    for (int i = 0; i < Materials.Length(); ++i) {
        if (Materials[i]) _materials[i] = engine::Material::Copy(*Materials[i]);
    }

    const std::size_t n = _polyline.size();
    if (spline->Loop()) {
        PlaceLineEnd(Vector3(_polyline.front()));
    } else {
        // Sample adds at least one point after the first, so the second and the last but one
        // exist. Each marker is pushed outwards along its end segment: with points (0, 0) and
        // (0.3, 0) the first one lands at (-0.1, 0).
        const Vector2 first = _polyline[0], second = _polyline[1];
        const Vector2 last = _polyline[n - 1], beforeLast = _polyline[n - 2];
        PlaceLineEnd(Vector3(first + (first - second).Normalized() * kEndOffset));
        PlaceLineEnd(Vector3(last + (last - beforeLast).Normalized() * kEndOffset));
    }

    std::size_t start = 0;
    bool reportedBackwards = false;
    // Joints are the control points at multiples of three, and the two ends are left out: with 7
    // control points only index 3 is looked at.
    for (int j = 3; j < spline->ControlPointCount() - 1; j += 3) {
        if (spline->GetControlPointMode(j) != BezierControlPointMode::Free) continue;
        const Vector3 local = spline->GetControlPoint(j);
        engine::Log::Info(engine::ToText(local));
        // Control points are local to the spline, while the polyline is in world units.
        const Vector3 joint = GetTransform()->TransformPoint(local);
        std::size_t nearest = 0;
        float best = INFINITY;
        for (std::size_t k = 0; k < _polyline.size(); ++k) {
            const float d = Vector2::Distance(_polyline[k], Vector2(joint));
            if (d < best) best = d, nearest = k;
        }
        // The nearest sample is moved onto the exact joint, so that the pieces on both sides and
        // the marker meet in one point.
        _polyline[nearest] = Vector2(joint);
        PlaceLineEnd(joint);
        // A spline that crosses itself can put a joint before the previous split.
        if (nearest < start) {
            if (!reportedBackwards) {
                reportedBackwards = true;
                engine::Log::Error("BezierLineRender: " + GetGameObject()->Name() +
                                   " has a free joint before the previous split; that piece is "
                                   "not drawn");
            }
            // The joint keeps its marker, and start is left alone, so the next piece still begins
            // at the last accepted split.
            continue;
        }
        // The joint belongs to both pieces, which leaves no gap: a split at sample 4 of 10 gives
        // samples 0 to 4 and then 4 to 9.
        CreateMeshLine(std::vector<Vector2>(_polyline.begin() + static_cast<long>(start),
                                            _polyline.begin() + static_cast<long>(nearest) + 1));
        start = nearest;
    }
    if (start + 1 < n)
        CreateMeshLine(
            std::vector<Vector2>(_polyline.begin() + static_cast<long>(start), _polyline.end()));
}

void BezierLineRender::CreateMeshLine(const std::vector<Vector2>& points) {
    auto mesh = LinePolygon::CreateMesh(points, kHalfWidth);
    // The strip gets no parent, so the world coordinates in the points hold as they are and this
    // object's scale does not touch them.
    engine::GameObject* line = engine::GameObject::Create("PolygonLine");
    // The strip lies in x-z; turning it about x brings it back into the x-y plane.
    line->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
    line->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    line->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(_materials.Items());
}

void BezierLineRender::Update() {
    const float dt = engine::Time::DeltaTime();
    const float t = engine::Time::GameTime();
    for (int i = 0; i < _materials.Length(); ++i) {
        engine::Material* m = _materials[i].get();
        if (m == nullptr) continue;
        // The scrolling offset adds up frame by frame. The others are a sine of the game time, 2
        // radians apart per index, with a period of about 12.6 seconds; material 0 reaches offset
        // 1 after about 3.14 seconds.
        if (i == kScrollingMaterial)
            m->SetMainTextureOffset({m->MainTextureOffset().x + dt, 0});
        else
            m->SetMainTextureOffset({std::sin(2.0f * static_cast<float>(i) + 0.5f * t), 0});
    }
}

}  // namespace game
