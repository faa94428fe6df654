/*
 * Turns the touch axis into a direction, probes for walls along it, and serves sword requests for
 * states that keep their own last hit time.
 */
#include "game/player/hero_input.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game::hero_input {

float Horizontal() {
    return engine::TouchControls::GetAxis("Horizontal");
}

float Sign3(float value) {
    return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}

bool WallAhead(const FSMCharacterControl& hero, float input, float distance) {
    const engine::Vector3 p = hero.GetTransform()->Position();
    return static_cast<bool>(engine::Physics2D::Raycast({p.x, p.y}, {Sign3(input), 0}, distance,
                                                        engine::Layers::GetMask({"Map"})));
}

bool SwingInPlace(FSMCharacterControl& hero, float& lastHitTime, float interval) {
    const float now = engine::Time::GameTime();
    // With an interval of 0.5 and a hit at 2.0, a press at 2.3 fails this test but keeps its flag,
    // so a call after 2.5 can still serve it.
    if (!hero.WasAttackPressed || !(now - lastHitTime > interval)) return false;
    lastHitTime = now;
    hero.SetAnimation(0, "16_hit_1", false);
    hero.WasAttackPressed = false;
    return true;
}

}  // namespace game::hero_input
