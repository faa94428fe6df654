#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

// Two pairs of web tiles that rise without end: in each pair the tiles stack one above the
// other and rise together; whenever the lower tile reaches the upper tile's starting height, the
// upper one jumps to the lower one's starting height. Speeds in world units per second.
class WebParallax : public engine::ScriptComponent {
    ENGINE_CLASS(WebParallax)
  public:
    float FrontWebMoveSpeed = 0;
    float BackWebMoveSpeed = 0;
    // Part 1 of each pair starts one tile above part 2.
    engine::Handle<engine::Transform> FrontWebPart1;
    engine::Handle<engine::Transform> FrontWebPart2;
    engine::Handle<engine::Transform> BackWebPart1;
    engine::Handle<engine::Transform> BackWebPart2;

    void Start() override;
    void Update() override;

  private:
    struct Pair {
        engine::Transform* first;
        engine::Transform* second;
        engine::Vector3 firstStart;
        engine::Vector3 secondStart;
        bool& firstUp;
    };
    static void Rise(Pair pair, float step);

    engine::Vector3 _initialFrontPart1Position;
    engine::Vector3 _initialFrontPart2Position;
    engine::Vector3 _initialBackPart1Position;
    engine::Vector3 _initialBackPart2Position;
    bool _frontFirstUp = true;
    bool _backFirstUp = true;
    bool _ready = false;
};

}  // namespace game
