#pragma once

#include "engine/core/object.hpp"

namespace game {

// What a checkpoint restore refreshes on the in-level HUD. The HUD lives in a library above the
// foundation, so it registers itself here when it starts.
class SnapshotHud {
  public:
    virtual ~SnapshotHud() = default;

    // The hearts from the hero's lives.
    virtual void UpdateHpImage() = 0;
    // The souls counter from the souls collected.
    virtual void ForceUpdateSouls() = 0;

    // The living HUD, or null (none yet, or its object was destroyed).
    static SnapshotHud* Instance();
    // Called by the HUD; `life` is the HUD's component, whose destroy unregisters it.
    static void SetInstance(SnapshotHud* hud, const engine::Object* life);
};

}  // namespace game
