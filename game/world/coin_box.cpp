/*
 * Fills a box with souls, then lets them out and breaks the box. OnEnable runs Initialize once,
 * which either keeps the souls already listed in CoinTransforms or makes CoinsCount new ones;
 * Start sets the idle animation going. UnlockBox switches the souls on, detaches them and throws
 * them, and for a box not created from code it also calls Destruction. That plays the break,
 * scatters the pieces and starts FadeOut, which ends by destroying the box's object, so the souls
 * must be detached before then.
 */
#include "game/world/coin_box.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"
#include "game/world/coin_soul.hpp"

namespace game {

ENGINE_REGISTER(CoinBox, "Assets.Scripts.AdditionalObjects.CoinBox",
                engine::kScriptComponentClassName);

void CoinBox::Reflect(engine::ClassBuilder<CoinBox>& c) {
    using B = CoinBox;
    c.Field("CoinTemplate", &B::CoinTemplate);
    c.Field("CoinsCount", &B::CoinsCount);
    c.Field("SpawnIn", &B::SpawnIn);
    c.Field("AnimationSystem", &B::AnimationSystem);
    c.Field("PartsToMove", &B::PartsToMove);
    c.Field("ParticlesObject", &B::ParticlesObject);
    c.Field("_coins", &B::_coins, engine::Private);
    c.Field("CoinTransforms", &B::CoinTransforms);
    c.Field("_transform", &B::_transform, engine::Private);
    c.Field("path", &B::path, engine::Private);
    c.Field("_parabolaCoefficients", &B::_parabolaCoefficients, engine::Private);
    c.Field("Map", &B::Map);
    c.Field("_initialized", &B::_initialized, engine::Private);
    c.Field("_instantiatedFromCode", &B::_instantiatedFromCode, engine::Private);
    c.Field("_coinTemplateTransform", &B::_coinTemplateTransform, engine::Private);
    c.Field("_soundEvent", &B::_soundEvent, engine::Private);
    c.Field("_fading", &B::_fading, engine::Private);
    c.Method("UnlockBox", &B::UnlockBox);
    c.Method("Destruction", &B::Destruction);
    c.SequenceMethod("FadeOut", &B::FadeOut);
}

namespace {

using engine::Vector2;
using engine::Vector3;

// Souls shown inside a box lie across it, spread along its height and depth.
constexpr float kShownSoulRoll = -90;  // degrees about z
constexpr float kShownSoulMinUp = -2;
constexpr float kShownSoulMaxUp = 2.7f;
constexpr float kShownSoulMinRight = 0.6f;
constexpr float kShownSoulMaxRight = 3;
// The throw of released souls.
constexpr float kSoulThrowMinUp = 3;
constexpr float kSoulThrowMaxUp = 4;
// The pieces of a broken box.
constexpr float kPieceGravityScale = 3;
constexpr float kPieceImpulseMin = 0.3f;
constexpr float kPieceImpulseMax = 0.4f;

constexpr const char* kIdleAnimation = "animation";
constexpr const char* kBreakAnimation = "death";

std::string Where(const engine::Component& c) {
    return "CoinBox: " + c.GetGameObject()->Name();
}

// The array has no element, or its first element is missing.
bool FirstSlotEmpty(const engine::Array<engine::Handle<engine::Transform>>& a) {
    return a.Length() == 0 || !a[0];
}

}  // namespace

// Hands the event its game object on every access, so no caller in this class can invoke it before
// it has one.
SoundAdditionalEvent& CoinBox::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

// Re-enabling must not initialize again: that would replace _coins with empty handles, and
// UnlockBox could no longer switch on the souls hidden at creation.
void CoinBox::OnEnable() {
    if (!_initialized) Initialize(false);
}

void CoinBox::Start() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton == nullptr) return;
    engine::AnimationState* state = skeleton->State();
    // A box with no skeleton at all returns silently above; a skeleton without a state is
    // reported, since it was meant to animate.
    if (state == nullptr) {
        engine::Log::Error(Where(*this) + ": its skeleton has no data; the box does not animate");
        return;
    }
    state->SetAnimation(0, kIdleAnimation, true);
    state->Event.Add(this, &CoinBox::AnimationStateOnEvent);
}

void CoinBox::AnimationStateOnEvent(engine::TrackEntry* /*trackEntry*/,
                                    const engine::SkeletonEvent& e) {
    if (e.Name() == Jump) SoundEvent().Invoke("Jump_", true, 1, 2);
}

// Prefers the scene object in CoinTemplate and falls back to the loaded resource. Returns null
// when there is neither, so callers must check the result.
engine::GameObject* CoinBox::MakeSoul(Vector3 at) {
    if (engine::GameObject* source = CoinTemplate.Get()) {
        engine::GameObject* soul = engine::Instantiate(source, at, engine::Quaternion::Identity());
        // Scene templates are kept switched off; a soul's own visibility is decided below.
        if (soul != nullptr) soul->SetActive(true);
        return soul;
    }
    if (_coinTemplateResource) {
        return engine::Instantiate(*_coinTemplateResource, at, engine::Quaternion::Identity());
    }
    return nullptr;
}

// Prepares the arrays and the souls. The inst argument is only stored here; UnlockBox reads it
// later to decide whether the box detaches its souls and breaks.
void CoinBox::Initialize(bool inst) {
    if (engine::GameObject* source = CoinTemplate.Get()) {
        _coinTemplateTransform = source->GetTransform();
    } else if (!_coinTemplateResource) {
        _coinTemplateResource = engine::Resources::LoadTemplate(SoulTemplatePath);
    }

    _coins = engine::Array<engine::Handle<engine::GameObject>>(CoinsCount);
    // The first slot speaks for the whole list. If it is filled, the listed souls are kept and
    // none are made; if it is missing, the list is replaced by CoinsCount empty slots, which the
    // loop below fills.
    if (FirstSlotEmpty(CoinTransforms)) {
        CoinTransforms = engine::Array<engine::Handle<engine::Transform>>(CoinsCount);
    }
    _parabolaCoefficients = engine::Array<Vector3>(CoinsCount);
    _transform = GetTransform();
    if (engine::GameObject* map = engine::GameObject::FindWithTag("Map")) {
        Map = map->GetComponent<engine::Tilemap>();
    }

    // An array of length 0 also counts as empty, so the count check keeps a box meant to hold no
    // souls from reporting a missing template.
    if (FirstSlotEmpty(CoinTransforms) && CoinsCount > 0) {
        if (!CoinTemplate && !_coinTemplateResource) {
            engine::Log::Error(Where(*this) + ": there is no soul template at \"" +
                               SoulTemplatePath + "\"; the box makes no souls");
        } else {
            engine::Transform* spawnIn = SpawnIn.Get();
            const Vector3 at = (spawnIn != nullptr ? spawnIn : GetTransform())->Position();
            for (int i = 0; i < CoinsCount; ++i) {
                engine::GameObject* soulObject = MakeSoul(at);
                // A failed copy leaves its slot empty in both arrays; UnlockBox skips such slots.
                if (soulObject == nullptr) continue;
                engine::Transform* t = soulObject->GetTransform();
                _coins[i] = soulObject;
                CoinTransforms[i] = t;
                CoinSoul* soul = soulObject->GetComponent<CoinSoul>();
                if (soul == nullptr) {
                    engine::Log::Error(Where(*this) + ": its soul template has no CoinSoul");
                } else {
                    soul->ConnectedWith = GetTransform();
                    soul->Boxed = true;
                }
                // Without a place to show them, souls wait switched off until UnlockBox. With
                // SpawnIn they stay visible inside the box, and BlockFlying is held until the
                // release.
                if (spawnIn == nullptr) {
                    soulObject->SetActive(false);
                    continue;
                }
                if (soul != nullptr) soul->BlockFlying = true;
                t->SetParent(spawnIn, true);
                t->SetLocalEulerAngles(Vector3(0, 0, kShownSoulRoll));
                // Both offsets are added to the local position after parenting, so they run along
                // SpawnIn's axes and not the soul's own rolled ones: -2 to 2.7 in y, then 0.6 to 3
                // in x.
                t->SetLocalPosition(t->LocalPosition() +
                                    Vector3(0, 1, 0) *
                                        engine::Random::Range(kShownSoulMinUp, kShownSoulMaxUp));
                t->SetLocalPosition(t->LocalPosition() +
                                    Vector3(1, 0, 0) * engine::Random::Range(kShownSoulMinRight,
                                                                             kShownSoulMaxRight));
            }
        }
    }

    _initialized = true;
    _instantiatedFromCode = inst;
}

// Releases the souls in a fixed order: switched on, detached, then thrown. Boxes created from code
// skip the detaching and the breaking and only throw.
void CoinBox::UnlockBox() {
    if (engine::GameObject* particles = ParticlesObject.Get()) engine::Destroy(particles);

    // CoinsCount is an ordinary field and may differ from the array's length, so both limit the
    // loop.
    for (int i = 0; i < CoinsCount && i < _coins.Length(); ++i) {
        if (engine::GameObject* soul = _coins[i].Get()) soul->SetActive(true);
    }

    if (!_instantiatedFromCode) {
        for (const engine::Handle<engine::Transform>& h : CoinTransforms) {
            // A listed soul may be gone (one that removed itself at a restore).
            engine::Transform* t = h.Get();
            if (t == nullptr) continue;
            // Souls still parented under the box would be destroyed along with it when the fade
            // ends. The scale and rotation resets undo the pose they were shown in, including the
            // -90 degree roll.
            t->SetParent(nullptr, true);
            t->SetLocalScale(Vector3::One());
            t->SetRotation(engine::Quaternion::Identity());
            if (auto* trigger = t->GetGameObject()->GetComponent<engine::BoxCollider2D>())
                trigger->SetEnabled(true);
            // Lifts the block that Initialize set on souls shown inside the box.
            if (auto* soul = t->GetGameObject()->GetComponent<CoinSoul>())
                soul->BlockFlying = false;
        }
        // The sword cannot open it again.
        if (auto* own = GetComponent<engine::Collider2D>()) own->SetEnabled(false);
        Destruction();
    }

    const int n = CoinTransforms.Length();
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = CoinTransforms[i].Get();
        if (t == nullptr) continue;
        auto* body = t->GetGameObject()->GetComponent<engine::Rigidbody2D>();
        if (body == nullptr) {
            engine::Log::Error(Where(*this) + ": the soul " + t->GetGameObject()->Name() +
                               " has no rigid body; it is not thrown");
            continue;
        }
        // An impulse moves only a dynamic body, so the type has to change before the force is
        // added.
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        // Spreads the throws from left to right by index. With 4 souls the sideways parts are -1,
        // -0.5, 0 and 0.5; a single soul gets -1. Empty slots still count towards n.
        const float share = static_cast<float>(i) / static_cast<float>(n);
        body->AddForce(Vector2(engine::Mathf::Lerp(-1, 1, share),
                               engine::Random::Range(kSoulThrowMinUp, kSoulThrowMaxUp)),
                       engine::ForceMode2D::Impulse);
    }
}

// Breaks the box even without a usable skeleton: the sound, the pieces and the fade still run, and
// only the animation and the bone override are left out.
void CoinBox::Destruction() {
    SoundEvent().Invoke("Destruction", false, 0, 0);
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    const bool skeletal = skeleton != nullptr && skeleton->State() != nullptr;
    if (skeletal) {
        BreakSkeleton(*skeleton);
    } else {
        engine::Log::Error(Where(*this) + ": it has no skeleton; it breaks without animation");
    }
    ThrowPieces(skeletal);
    StartSequence("FadeOut", FadeOut(BreakFadeTime));
}

// The caller must have checked that State() is not null, as Destruction does. The idle loop is
// cleared first so that the break animation starts on an empty track.
void CoinBox::BreakSkeleton(engine::SkeletonAnimation& skeleton) {
    engine::AnimationState* state = skeleton.State();
    state->ClearTracks();
    state->SetAnimation(0, kBreakAnimation, false);
    // Released constraints let the pieces follow their bodies.
    engine::Skeleton* bones = skeleton.GetSkeleton();
    bones->ReleaseConstraints();
}

void CoinBox::ThrowPieces(bool skeletal) {
    // The pieces are struck at the hero's sword and fly the way the hero faces.
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    SwordController* sword = hero != nullptr ? hero->Sword.Get() : nullptr;
    if (sword == nullptr && PartsToMove.Length() > 0) {
        engine::Log::Error(Where(*this) + ": there is no hero with a sword; its pieces fall " +
                           "without a throw");
    }
    for (const engine::Handle<engine::Rigidbody2D>& h : PartsToMove) {
        engine::Rigidbody2D* body = h.Get();
        if (body == nullptr) continue;
        if (skeletal) {
            // From now on the bone follows the body.
            if (auto* follower = body->GetComponent<engine::BoneFollower>())
                follower->SetMode(engine::BoneFollowerMode::Override);
        }
        // Simulation and gravity are switched on before the sword check, so the pieces drop even
        // when there is nobody to strike them.
        body->SetSimulated(true);
        body->SetGravityScale(kPieceGravityScale);
        if (sword == nullptr) continue;
        // The hero's scale serves as the direction. A scale of (-1, 1) with a strength of 0.35
        // gives an impulse of (-0.35, 0.35), to the left and up.
        const Vector3 facing = hero->GetTransform()->LocalScale();
        const Vector3 strikeAt = sword->GetTransform()->Position();
        const float strength = engine::Random::Range(kPieceImpulseMin, kPieceImpulseMax);
        // Applied at the sword's position rather than the piece's centre of mass, so an off-centre
        // strike also makes the piece spin.
        body->AddForceAtPosition(Vector2(facing.x, facing.y) * strength,
                                 Vector2(strikeAt.x, strikeAt.y), engine::ForceMode2D::Impulse);
    }
}

// Runs over frames and then destroys the box. A time of zero or less skips the loop and destroys
// it at once.
engine::Sequence CoinBox::FadeOut(float time) {
    _fading = true;
    float t = 0;
    bool firstFrame = true;
    // Kept across the waits so that each frame changes the same material. It stays null without a
    // renderer; the loop is then only a delay before the destruction.
    std::shared_ptr<engine::Material> material;
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (auto* renderer = skeleton->GetComponent<engine::Renderer>())
            material = renderer->GetMaterial();
    }
    while (t < time) {
        co_await engine::EndOfFrame();
        if (!firstFrame && material) {
            // Alpha is the number of seconds left, not a share of the total. With a time of 2 it
            // is 1.5 at t = 0.5 and 0.5 at t = 1.5, so it drops below 1 only in the last second.
            material->SetColor("_Color", engine::Color(1, 1, 1, time - t));
        }
        firstFrame = false;
        t += engine::Time::DeltaTime();
    }
    _fading = false;
    engine::Destroy(GetGameObject());
}

}  // namespace game
