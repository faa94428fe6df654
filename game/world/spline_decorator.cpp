/*
 * Fills a spline with copies once, in Awake. The total count fixes the spacing in t, then two
 * nested loops hand out consecutive slots, and each copy is placed, optionally turned and then
 * parented to this object.
 */
#include "game/world/spline_decorator.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace game {

ENGINE_REGISTER(SplineDecorator, "Assets.Scripts.BezierLines.SplineDecorator",
                engine::kScriptComponentClassName);

void SplineDecorator::Reflect(engine::ClassBuilder<SplineDecorator>& c) {
    c.Field("spline", &SplineDecorator::spline)
        .Field("frequency", &SplineDecorator::frequency)
        .Field("lookForward", &SplineDecorator::lookForward)
        .Field("items", &SplineDecorator::items);
}

void SplineDecorator::Awake() {
    if (frequency <= 0 || items.Length() == 0) return;
    const BezierSpline* path = spline.Get();
    if (path == nullptr) {
        engine::Log::Error("SplineDecorator: " + GetGameObject()->Name() +
                           " has no spline to place its items on");
        return;
    }
    const int count = frequency * items.Length();
    // An open path needs count - 1 gaps to reach t = 1: 2 rounds of 3 items give steps of 0.2. On
    // a loop t = 1 would fall on t = 0, so the step is 1/6. A single item takes the first branch
    // to avoid dividing by zero.
    const float step =
        path->Loop() || count == 1 ? 1.0f / static_cast<float>(count) : 1.0f / (count - 1.0f);
    int p = 0;
    for (int f = 0; f < frequency; ++f) {
        for (const auto& handle : items) {
            // p advances before the null check, which is what keeps a missing item's slot empty.
            const float t = static_cast<float>(p++) * step;
            engine::Transform* item = handle.Get();
            if (item == nullptr) {
                engine::Log::Error("SplineDecorator: " + GetGameObject()->Name() +
                                   " lists a missing item; its place stays empty");
                continue;
            }
            const engine::Vector3 position = path->GetPoint(t);
            engine::GameObject* copy =
                engine::Instantiate(item->GetGameObject(), position, item->Rotation());
            engine::Transform* placed = copy->GetTransform();
            if (lookForward) placed->LookAt(position + path->GetDirection(t));
            placed->SetParent(GetTransform(), true);
        }
    }
}

}  // namespace game
