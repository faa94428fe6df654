#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// A box of souls. Level designers place boxes (tag "CoinBox", its collider on the same object),
// which the hero's sword opens: the box breaks apart, throws its pieces the way the hero faces,
// fades out and is removed while its souls spring out. A dying enemy adds one to its own object,
// sets CoinsCount, calls Initialize(true) and opens it at once.
//
// Souls wait hidden at the box, or are shown inside it at SpawnIn with their flight blocked.
// Opening throws every soul up with the impulse (Lerp(-1, 1, i / n), a random number in
// [3, 4]): the horizontal parts spread evenly from -1 by 2 / n.
class CoinBox : public engine::ScriptComponent {
    ENGINE_CLASS(CoinBox)
  public:
    // Resource path of the soul template that a box without CoinTemplate makes its souls from.
    static constexpr const char* SoulTemplatePath = "AdditionalObjects/CoinSoul";
    // The skeletal event that makes the box sound.
    static constexpr const char* Jump = "Jump";
    // Seconds a broken box takes to fade out.
    static constexpr float BreakFadeTime = 2;

    // The soul template (a scene object); unset: the resource at SoulTemplatePath.
    engine::Handle<engine::GameObject> CoinTemplate;
    // Souls the box makes and releases (scene value, or the enemy's drop).
    int CoinsCount = 0;
    // Where the souls are shown inside the box before it opens; unset: they wait hidden.
    engine::Handle<engine::Transform> SpawnIn;
    // The box's skeleton; a placed box has one, an enemy's box none.
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    // The box's pieces; each carries the bone follower that drives it from the skeleton.
    engine::Array<engine::Handle<engine::Rigidbody2D>> PartsToMove;
    // An effect removed when the box opens.
    engine::Handle<engine::GameObject> ParticlesObject;
    // The souls' transforms; a designer may list souls of the scene here, then the box makes none.
    engine::Array<engine::Handle<engine::Transform>> CoinTransforms;
    engine::Handle<engine::Tilemap> Map;

    void OnEnable() override;
    void Start() override;

    // Sets the box up and makes its souls; `inst`: set up by a caller (an enemy's drop).
    void Initialize(bool inst);
    // Opens the box and releases its souls.
    void UnlockBox();
    // Breaks a placed box apart and starts its fade.
    void Destruction();
    // Fades the skeleton out over `time` seconds, then destroys the box's object.
    engine::Sequence FadeOut(float time);
    void AnimationStateOnEvent(engine::TrackEntry* trackEntry, const engine::SkeletonEvent& e);

    // The one-shot sound event, bound to the box's own object.
    SoundAdditionalEvent& SoundEvent();

    const engine::Array<engine::Handle<engine::GameObject>>& Coins() const { return _coins; }
    bool Initialized() const { return _initialized; }
    bool InstantiatedFromCode() const { return _instantiatedFromCode; }
    bool Fading() const { return _fading; }

  private:
    engine::GameObject* MakeSoul(engine::Vector3 at);
    void BreakSkeleton(engine::SkeletonAnimation& skeleton);
    void ThrowPieces(bool skeletal);

    engine::Array<engine::Handle<engine::GameObject>> _coins;
    engine::Handle<engine::Transform> _transform;
    engine::Array<engine::Vector2> path = engine::Array<engine::Vector2>(2);
    engine::Array<engine::Vector3> _parabolaCoefficients;
    bool _initialized = false;
    bool _instantiatedFromCode = false;
    engine::Handle<engine::Transform> _coinTemplateTransform;
    SoundAdditionalEvent _soundEvent;
    bool _fading = false;

    // The soul template loaded from the resources when CoinTemplate is unset.
    std::shared_ptr<const engine::Template> _coinTemplateResource;
};

}  // namespace game
