#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// A breakable door (tag "Breakable", its breakable box collider on its own object). The hero's
// sword or bullet breaks it: its pieces fly the way the hero faces, it fades out within a
// second and is removed two seconds after the break. It breaks once.
class DoorBreak : public engine::ScriptComponent {
    ENGINE_CLASS(DoorBreak)
  public:
    static constexpr const char* BreakAnimation = "animation";
    // Seconds from the break to the removal.
    static constexpr float RemoveAfter = 2;
    static constexpr float PieceMinGravity = 1;
    static constexpr float PieceMaxGravity = 3;
    static constexpr float PieceMinImpulse = 1;
    static constexpr float PieceMaxImpulse = 2;

    engine::Array<engine::Handle<engine::Rigidbody2D>> Bodies;
    engine::Handle<engine::SkeletonAnimation> Animation;

    void Start() override;

    void Destruct();
    engine::Sequence Destruction();

    SoundAdditionalEvent& SoundEvent();

    bool Broken() const { return _broken; }
    // The door on a "Breakable" collider's object, or null (logged unless `quiet`).
    static DoorBreak* Of(engine::GameObject* breakable, const char* caller, bool quiet = false);

  private:
    // Where a piece sits in the whole door.
    struct PiecePose {
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
        float gravityScale = 0;
    };

    void ThrowPieces();
    // A restore put the door back to before its break while it was still fading: whole again.
    void Mend();

    std::vector<PiecePose> _poses;

    SoundAdditionalEvent _soundEvent;
    bool _broken = false;
};

}  // namespace game
