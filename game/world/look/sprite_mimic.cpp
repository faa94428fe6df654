/*
 * Puts a squashed copy of a sprite under its owner. Start finds the source renderer, builds a
 * child object named "Mimic", picks its scale and offset by the kind of owner, and copies
 * material, sprite and sorting onto a new renderer. A static mimic then drops its component and
 * leaves the child behind. Otherwise FixedUpdate works through the handles Start stored: it copies
 * the current sprite and, when an animation driver was found, sets flip, tilt and offset from the
 * driver's state.
 */
#include "game/world/look/sprite_mimic.hpp"

#include <cstdint>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/enemies/npc.hpp"

namespace game {

using engine::Vector3;

ENGINE_REGISTER(SpriteMimic, "Qel.SpriteLighting.SpriteMimic", engine::kScriptComponentClassName);

void SpriteMimic::Reflect(engine::ClassBuilder<SpriteMimic>& c) {
    using S = SpriteMimic;
    c.Field("mimicMaterial", &S::mimicMaterial)
        .Field("originalRenderer", &S::originalRenderer)
        .Field("mimicRenderer", &S::mimicRenderer)
        .Field("isStatic", &S::isStatic)
        .Field("needFlips", &S::needFlips)
        .Field("_controller", &S::_controller, engine::Private)
        .Field("_controller2D", &S::_controller2D, engine::Private);
    c.Method("Reset", &S::Reset);
}

namespace {

constexpr std::string_view kAnimationDriver = "CharacterAnimation";
constexpr std::int64_t kIdleAnimation = 0;  // the driver's Idle
constexpr float kHeroOffset = -1.305f;      // the copy under the earlier hero's feet
constexpr float kSlopeAngle = 5;            // degrees from which an idle pose counts as on a slope

// Walks from the object itself up to the root, so the nearest driver wins; null when there is
// none.
engine::Component* AnimationDriverAmongParents(engine::GameObject* go) {
    for (engine::Transform* t = go->GetTransform(); t != nullptr; t = t->Parent()) {
        if (engine::Component* c = t->GetGameObject()->GetComponent(kAnimationDriver)) return c;
    }
    return nullptr;
}

// Reads a field by name through the component's class record. Without a class it returns false and
// leaves out as it was, so callers preset the value they want in that case.
bool ReadNumber(const engine::Component& c, std::string_view field, double& out) {
    return c.Class() != nullptr && c.Class()->Get(&c, field).ToDouble(out);
}

}  // namespace

void SpriteMimic::Start() {
    engine::GameObject* go = GetGameObject();
    engine::SpriteRenderer* own = GetComponent<engine::SpriteRenderer>();
    if (!originalRenderer) originalRenderer = own;
    engine::SpriteRenderer* original = originalRenderer.Get();
    // The object's own renderer is needed even when another one is copied, because the height used
    // for the offset comes from it.
    if (original == nullptr || own == nullptr) {
        engine::Log::Error("SpriteMimic: " + go->Name() +
                           " has no sprite renderer to copy; the mimic removes itself");
        engine::Destroy(this);
        return;
    }

    engine::GameObject* copy = engine::GameObject::Create("Mimic");
    engine::Transform* t = copy->GetTransform();
    t->SetParent(GetTransform(), false);
    t->SetLocalScale(go->CompareTag("Player") ? Vector3(1.2f, 0.08f, 1) : Vector3(1, 0.05f, 1));
    t->SetLocalRotation(engine::Quaternion::Identity());

    const float height = own->GetBounds().Size().y;
    const bool hasBox = go->GetComponent<engine::BoxCollider2D>() != nullptr;
    // By default the copy sits just past half the sprite's height: a height of 2 gives -1.02. An
    // NPC source replaces this, with 0 when this object has no box collider.
    float d = height * -0.51f;
    if (const NPC* npc = original->GetGameObject()->GetComponent<NPC>()) {
        if (npc->Type() == NPCtype::Small)
            d = hasBox ? height * -0.48f : 0;
        else
            d = hasBox ? -1.3f : 0;
    }
    t->SetLocalPosition({0, d, 0});
    // Comes after the offset is set because it builds on it: -1.02 becomes -0.92.
    if (original->GetGameObject()->Name() == "obstacle")
        t->SetLocalPosition({0, t->LocalPosition().y + 0.1f, -1});

    auto* renderer = copy->AddComponent<engine::SpriteRenderer>();
    if (mimicMaterial) renderer->SetSharedMaterial(mimicMaterial);
    renderer->SetSprite(original->GetSprite());
    renderer->SetSortingLayerName(original->SortingLayerName());
    renderer->SetSortingOrder(original->SortingOrder());
    mimicRenderer = renderer;

    _controller = AnimationDriverAmongParents(go);
    _controller2D = GetComponent<engine::CharacterController2D>();

    if (needFlips) renderer->SetFlipY(true);
    if (isStatic) engine::Destroy(this);
}

void SpriteMimic::FixedUpdate() {
    engine::SpriteRenderer* copy = mimicRenderer.Get();
    engine::SpriteRenderer* original = originalRenderer.Get();
    if (copy == nullptr || original == nullptr) return;
    if (const engine::Component* driver = _controller.Get()) {
        // The slope of the controller on this object; flat without one.
        const engine::CharacterController2D* body = _controller2D.Get();
        const float slope = body != nullptr ? body->SlopeAngle() : 0;
        engine::Transform* t = copy->GetTransform();
        // Sets the world rotation, so the owner's own rotation is not added to the tilt.
        t->SetRotation(engine::Quaternion::Euler(0, 0, -slope));
        // Both numbers start at 0, which reads as idle on level ground if the driver has no class.
        double animation = 0;
        ReadNumber(*driver, "CurrentAnimation", animation);
        if (static_cast<std::int64_t>(animation) != kIdleAnimation) {
            copy->SetFlipX(false);
            t->SetLocalPosition({0, kHeroOffset, 0});
        } else {
            copy->SetFlipX(true);
            double angle = 0;
            ReadNumber(*driver, "CurrentAngle", angle);
            // Strict on both sides: exactly 5 or -5 still takes the level offset.
            if (angle > kSlopeAngle)
                t->SetLocalPosition({-0.12f, -1.3104f, 0});
            else if (angle < -kSlopeAngle)
                t->SetLocalPosition({0.04f, -1.2912f, 0});
            else
                t->SetLocalPosition({0.25f, kHeroOffset, 0});
        }
    }
    // Outside the driver branch, so a mimic without a driver still follows the sprite's frames.
    copy->SetSprite(original->GetSprite());
}

}  // namespace game
