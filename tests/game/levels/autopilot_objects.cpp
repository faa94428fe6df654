#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/arrow_trap.hpp"
#include "game/world/door_break.hpp"
#include "game/world/door_opened_by_action.hpp"
#include "game/world/switcher_kit.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

namespace {

// Whether the object stands ahead of the hero within [from, to] and about level with it.
bool Ahead(const engine::Component& c, engine::Vector3 at, float feet, float from, float to) {
    const engine::Vector3 p = c.GetTransform()->Position();
    const float dx = p.x - at.x;
    return dx >= from && dx <= to && p.y > feet - 1.5f && p.y < feet + 4.5f;
}

}  // namespace

void Autopilot::PullLevers(float& direction) {
    // The hero stands in a lever's reach (the action button is offered): stop and press it.
    const game::UIController* hud = game::UIController::Instance.Get();
    const auto* lever =
        hud != nullptr ? dynamic_cast<const game::SwitcherKit*>(hud->ActionObject.Get()) : nullptr;
    if (lever == nullptr || lever->WasUsed) return;
    direction = 0;
    Press(use_, 2);
}

void Autopilot::WaitForDoors(float& direction, engine::Vector3 at, float feet) {
    // A shut door just ahead: wait for it to open (its lever shows it opening from afar).
    if (direction <= 0) return;
    for (const game::DoorOpenedByAction* door :
         engine::FindObjectsOfType<game::DoorOpenedByAction>()) {
        if (door->IsActive && Ahead(*door, at, feet, 0, 1.4f)) direction = 0;
    }
}

void Autopilot::BreakDoors(float& direction, bool& swing, engine::Vector3 at, float feet) {
    // A breakable door in the way takes the sword.
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Breakable")) {
        const game::DoorBreak* door = game::DoorBreak::Of(o, "Autopilot", true);
        if (door == nullptr || door->Broken() || !Ahead(*door, at, feet, -0.2f, 1.5f)) continue;
        direction = std::fmin(direction, 0.0f);
        swing = true;
    }
}

bool Autopilot::TrapAhead(engine::Vector3 at, float feet) const {
    // The plate of an arrow trap: jump it rather than step on it.
    for (const game::ArrowTrap* trap : engine::FindObjectsOfType<game::ArrowTrap>()) {
        if (Ahead(*trap, at, feet, 0.4f, 1.6f)) return true;
    }
    return false;
}

}  // namespace level_test
