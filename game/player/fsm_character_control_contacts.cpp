// The hero's level contacts (tags of the touched colliders), its footsteps, dust effects and the
// light of dark zones.
#include <array>
#include <span>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/foundation/checkpoint_holder.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/coin_soul.hpp"
#include "game/world/interactable_obj.hpp"
#include "game/world/slowing_dirt_builder.hpp"
#include "game/world/small_scene_components.hpp"
#include "game/world/spline_walker.hpp"

namespace game {

namespace {

// Where a dust effect appears relative to the hero: below the feet, slightly towards the viewer.
constexpr engine::Vector3 kFxOffset(0, -0.4f, -0.01f);
// A dust effect in a dark zone.
constexpr engine::Color kDimFxColour(0.8f, 0.8f, 0.8f, 0.8f);
// How far a sideways dust effect shifts with the input, times the facing.
constexpr float kFxInputShift = 0.1f;
// How far a slope-fitted dust effect shifts along x.
constexpr float kFxSlopeShift = 0.2f;
// How far ahead of the hero a checkpoint's particles burst, times the facing.
constexpr float kCheckpointParticlesAhead = 0.5f;
// At most this many "Collectible" colliders are looked at when a dark zone is left.
constexpr int kDarkZoneProbe = 5;

// A clip name prefix and the upper number passed with it to the sound event, where the lower one
// is 1. A null clip means silence.
struct Footstep {
    const char* clip;
    int variants;
};

// The footstep of plain ground by chapter (numbered from 1); none outside 1 to 5.
Footstep ChapterFootstep(int chapter) {
    switch (chapter) {
        case 1:
            return {"Step_Grass_", 4};
        case 2:
        case 4:
            return {"Step_Ground_", 5};
        case 3:
            return {"Step_Sand_", 5};
        case 5:
            return {"Step_Snow_", 5};
        // Also reached by the -1 that StepHandle passes when there is no game manager.
        default:
            return {nullptr, 0};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Contacts

void FSMCharacterControl::OnControllerCollided(const engine::RaycastHit2D& hit) {
    engine::Collider2D* collider = hit.collider.Get();
    // A dark zone can be met as a solid collider as well as a trigger; both ways start the same
    // fade.
    if (collider != nullptr && collider->CompareTag("Dark")) StartSequence("MakeDark", MakeDark());
}

// The tag alone picks the branch, and a collider takes at most one; untagged or unknown colliders
// are ignored.
void FSMCharacterControl::OnTriggerEnterEvent(engine::Collider2D* other) {
    if (other->CompareTag("Bean")) {
        engine::Destroy(other->GetGameObject());
        SoundEvent().Invoke("Seed_Pick", false, 0, 0);
        ++Beans;
    } else if (other->CompareTag("Checkpoint")) {
        TouchCheckpoint(other);
    } else if (other->CompareTag("Finish")) {
        if (UIController* hud = UIController::InstanceFor("FSMCharacterControl")) hud->Win();
        // Only the collider goes, not its object, so the finish remains in the scene but cannot
        // report a second win. This happens even when there is no HUD.
        engine::Destroy(other);
    } else if (other->CompareTag("Dark")) {
        StartSequence("MakeDark", MakeDark());
    } else if (other->CompareTag("Interactable Objects")) {
        PressInteractable(other, true);
    } else if (other->CompareTag("Soul")) {
        CollectSoul(other);
    } else if (other->CompareTag("Elevator")) {
        AttachToPlatform(other);
    }
}

// Repeats the enter handling for the two contacts that last. If the hero overlaps two platforms
// and leaving one clears Platform, the next stay event from the other attaches it again.
void FSMCharacterControl::OnTriggerStayEvent(engine::Collider2D* other) {
    if (other->CompareTag("Interactable Objects")) {
        PressInteractable(other, true);
    } else if (other->CompareTag("Elevator")) {
        AttachToPlatform(other);
    }
}

void FSMCharacterControl::OnTriggerExitEvent(engine::Collider2D* other) {
    if (other->CompareTag("Interactable Objects")) {
        PressInteractable(other, false);
    } else if (other->CompareTag("Dark")) {
        // Dark zones may overlap, so leaving one collider does not prove that the hero is in the
        // light. Its own box is tested against the "Collectible" layer, and the light stays down
        // if a "Dark" collider is among the results. Without a controller or box the count is 0
        // and the light comes up.
        engine::CharacterController2D* controller = Controller.Get();
        engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
        std::array<engine::Collider2D*, kDarkZoneProbe> found{};
        const int count =
            box != nullptr
                ? box->OverlapCollider(
                      engine::ContactFilter2D::Layers(engine::Layers::GetMask({"Collectible"})),
                      found)
                : 0;
        for (int i = 0; i < count; ++i) {
            if (found[static_cast<std::size_t>(i)]->CompareTag("Dark")) return;
        }
        StartSequence("MakeLight", MakeLight());
    } else if (other->CompareTag("Elevator")) {
        // One slot is enough, because it only matters whether anything still touches the platform,
        // not what or how much. If something does, the hero stays attached.
        std::array<engine::Collider2D*, 1> touching{};
        if (engine::Physics2D::GetContacts(other, touching) > 0) return;
        Platform = nullptr;
        // Undoes the parenting of AttachToPlatform, so the platform no longer carries the hero
        // along.
        GetTransform()->SetParent(nullptr, true);
    }
}

// Called with `inside` true on enter and again on every stay event, so an object's Active has to
// bear being repeated while the hero stands in it. Inactive follows on exit.
void FSMCharacterControl::PressInteractable(engine::Collider2D* other, bool inside) {
    auto* object = other->GetComponent<InteractableObj>();
    if (object == nullptr) {
        engine::Log::Error("FSMCharacterControl: " + other->GetGameObject()->Name() +
                           " is tagged \"Interactable Objects\" without a level object");
        return;
    }
    if (inside) {
        object->Active();
    } else {
        object->Inactive();
    }
}

void FSMCharacterControl::TouchCheckpoint(engine::Collider2D* other) {
    engine::Transform* t = GetTransform();
    // Must come before SaveGame: the snapshots read this position through GetStartPosition, and a
    // later assignment would leave them with the previous checkpoint's.
    StartPosition = t->Position();
    if (SaveLoadMenu* snapshots = SaveLoadMenu::Instance.Get()) {
        snapshots->SaveGame(false);
    } else {
        engine::Log::Error(
            "FSMCharacterControl: there is no SaveLoadMenu; the checkpoint takes "
            "no snapshot");
    }
    engine::GameObject* checkpoint = other->GetGameObject();
    // An animated checkpoint shows its arrow and particles and keeps its collider enabled here.
    // One without an animator has its box switched off instead, so it does not trigger again.
    if (auto* animator = checkpoint->GetComponent<engine::Animator>()) {
        animator->Play("CheckpointArrowReached");
        if (auto* particles = checkpoint->GetComponent<ParticlesAnable>()) {
            const engine::Vector3 p = t->Position();
            // The sign of the world scale puts the burst in front of the hero: at x 10 with scale
            // -1 it appears at 9.5, with scale 1 at 10.5.
            particles->ParticleEnable(
                {p.x + kCheckpointParticlesAhead * t->LossyScale().x, p.y, 0});
        } else {
            engine::Log::Error("FSMCharacterControl: the checkpoint " + checkpoint->Name() +
                               " has no ParticlesAnable");
        }
    } else if (auto* box = checkpoint->GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(false);
    }
    // Independent of the branches above, so a holder is animated with or without an animator.
    if (auto* holder = checkpoint->GetComponent<CheckpointHolder>()) holder->AnimateInitiation();
}

void FSMCharacterControl::CollectSoul(engine::Collider2D* other) {
    auto* soul = other->GetComponent<CoinSoul>();
    if (soul == nullptr) {
        engine::Log::Error("FSMCharacterControl: " + other->GetGameObject()->Name() +
                           " is tagged \"Soul\" without a CoinSoul");
        return;
    }
    // The soul can still be touched between its collection and the end of its destruction; this
    // flag keeps it from being counted twice.
    if (soul->WasCollected) return;
    SoundEvent().Invoke("Soul_", true, 1, 7);
    soul->WasCollected = true;
    // Without a HUD the soul is still marked and destroyed, but nothing is added to the counter.
    if (UIController* hud = UIController::InstanceFor("FSMCharacterControl")) {
        hud->AddSouls(1);
        hud->BounceSoulsCounter();
    }
    soul->InitiateDestruction();
}

// Runs on enter and on each stay event, so repeating it for the same platform must do no harm.
// Nothing changes when the walker is missing: the hero keeps its former platform and parent.
void FSMCharacterControl::AttachToPlatform(engine::Collider2D* other) {
    auto* walker = other->GetComponent<SplineWalker>();
    if (walker == nullptr) {
        engine::Log::Error("FSMCharacterControl: " + other->GetGameObject()->Name() +
                           " is tagged \"Elevator\" without a SplineWalker");
        return;
    }
    Platform = walker;
    // As a child of the platform the hero is carried by its motion; OnTriggerExitEvent releases
    // it.
    GetTransform()->SetParent(other->GetTransform(), true);
}

// ---------------------------------------------------------------------------------------------
// Footsteps and dirt

void FSMCharacterControl::StepHandle() {
    engine::CharacterController2D* controller = Controller.Get();
    engine::Transform* ground = controller != nullptr ? controller->GroundedTo() : nullptr;
    if (ground == nullptr) return;
    // The material of the ground object wins over the chapter: a wooden platform sounds like wood
    // in the snow chapter too.
    if (ground->CompareTag("Tree") || ground->CompareTag("Elevator")) {
        SoundEvent().Invoke("Step_Wood_", true, 1, 5);
    } else if (ground->CompareTag("Metal")) {
        SoundEvent().Invoke("Step_Metal_", true, 1, 2);
    } else {
        // A level opened without the game manager has no chapter, so its plain ground is silent.
        const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
        // Chapter 3, for example, gives "Step_Sand_" with the numbers 1 to 5, whereas -1 gives a
        // null clip and no sound.
        const Footstep step = ChapterFootstep(manager != nullptr ? manager->CurrentChapter : -1);
        if (step.clip != nullptr) SoundEvent().Invoke(step.clip, true, 1, step.variants);
    }
}

void FSMCharacterControl::StretchDirt() {
    engine::CharacterController2D* controller = Controller.Get();
    SlowingDirtBuilder* dirt = DirtBuilder.Get();
    if (controller == nullptr || controller->GroundedTo() == nullptr || dirt == nullptr) return;
    CustomGroundConstraint* rightLeg = RightLegIkConstraint.Get();
    CustomGroundConstraint* leftLeg = LeftLegIkConstraint.Get();
    CustomGroundConstraint* rightFoot = RightFootIkConstraint.Get();
    CustomGroundConstraint* leftFoot = LeftFootIkConstraint.Get();
    // All four are required up front, although only one leg's pair is used, because both legs must
    // be compared first.
    if (rightLeg == nullptr || leftLeg == nullptr || rightFoot == nullptr || leftFoot == nullptr)
        return;
    const float sx = GetTransform()->LossyScale().x;
    // Multiplying by the facing turns "larger x" into "further ahead". Facing left with scale -1,
    // a right leg at 4 and a left leg at 5 compare as -4 > -5, so the right leg leads. On a tie
    // the left one is used.
    if (rightLeg->GetTransform()->Position().x * sx > leftLeg->GetTransform()->Position().x * sx) {
        dirt->SetDirtTo(rightFoot->GetTransform(), rightLeg->GetTransform());
    } else {
        dirt->SetDirtTo(leftFoot->GetTransform(), leftLeg->GetTransform());
    }
}

// ---------------------------------------------------------------------------------------------
// Dust effects

void FSMCharacterControl::AddFx(const std::string& animation, int id) {
    engine::GameObject* source = FxAnimTemplate.Get();
    if (source == nullptr) {
        // Dust is requested again and again during play, so the missing template is logged only
        // once per hero.
        if (!_noFxLogged) {
            _noFxLogged = true;
            engine::Log::Error("FSMCharacterControl: " + Name() +
                               " has no dust template; no dust shows");
        }
        return;
    }
    engine::Transform* t = GetTransform();
    engine::GameObject* copy =
        engine::Instantiate(source, t->Position() + kFxOffset, engine::Quaternion::Identity());
    if (copy == nullptr) return;
    // The template may be inactive in the scene, and its copy would then stay invisible.
    copy->SetActive(true);
    // The dust becomes a sibling of the hero, so on a moving platform it travels with the platform
    // but does not follow the hero's own steps.
    if (engine::Transform* parent = t->Parent()) copy->GetTransform()->SetParent(parent, true);
    // The test uses the current intensity, not the zone: in a fade from 0.8 at one unit per
    // second, dust is tinted after about 0.05 seconds, well before the light reaches 0.4.
    if (engine::Light* light = Directional.Get();
        light != nullptr && light->Intensity() < DimLightBelow) {
        if (auto* renderer = copy->GetComponent<engine::SpriteRenderer>())
            renderer->SetColor(kDimFxColour);
    }
    engine::Animator* animator = copy->GetComponent<engine::Animator>();
    // Landing dust only starts after the frame, takes no input shift and ignores `id`.
    if (animation == "Ground") {
        StartSequence("StartFxInTime", StartFxInTime(animator, "Ground", 0, true));
    } else {
        // Only input to the left shifts the dust. With the hero facing left, 0.1 times -1 moves it
        // 0.1 further left.
        if (hero_input::Horizontal() < 0)
            copy->GetTransform()->Translate({kFxInputShift * t->LossyScale().x, 0, 0},
                                            engine::Space::World);
        // Running dust also plays at once below; the sequence starts it again after the frame,
        // once it is turned to the slope.
        if (animation == "Run")
            StartSequence("StartFxInTime", StartFxInTime(animator, "Run", 0, true));
        // A nonzero `id` is appended to the name, so "Second_Jump" with 2 plays "Second_Jump2".
        if (animator != nullptr)
            animator->Play(id != 0 ? animation + std::to_string(id) : animation);
    }
    // The delayed destruction is the only cleanup of the copy here, so it applies to every kind of
    // dust, even one without an animator.
    engine::Destroy(copy, FxLifetime);
}

// The handle and the string are taken by value because the sequence outlives the call that started
// it; a reference to the caller's string could dangle after the wait.
engine::Sequence FSMCharacterControl::StartFxInTime(engine::Handle<engine::Animator> animator,
                                                    std::string anim, int id, bool rotation) {
    co_await engine::EndOfFrame();
    engine::Animator* target = animator.Get();
    // The effect may have been destroyed during the wait, or had no animator to begin with.
    if (target == nullptr) co_return;
    if (rotation) {
        engine::Transform* fx = target->GetTransform();
        if (hero_input::Horizontal() < 0) {
            if (auto* renderer = target->GetComponent<engine::SpriteRenderer>())
                renderer->SetFlipX(true);
        }
        engine::CharacterController2D* controller = Controller.Get();
        const float slope = controller != nullptr ? controller->SlopeAngle() : 0;
        fx->SetLocalEulerAngles({0, 0, slope});
        // The shift is in world space, so the rotation just set does not tilt it. A slope of -20
        // moves the dust by +0.2 along x; a slope of 20, and flat ground at 0, by -0.2.
        fx->Translate({slope < 0 ? kFxSlopeShift : -kFxSlopeShift, 0, 0}, engine::Space::World);
    }
    target->Play(id != 0 ? anim + std::to_string(id) : anim);
}

// ---------------------------------------------------------------------------------------------
// Dark zones

engine::Sequence FSMCharacterControl::MakeDark() {
    // Both fades change the same light, so a running MakeLight would raise it as fast as this one
    // lowers it.
    StopSequence("MakeLight");
    while (true) {
        // The light is fetched anew each round, since it may be destroyed between two steps; the
        // fade then simply ends.
        engine::Light* light = Directional.Get();
        if (light == nullptr || light->Intensity() <= DarkIntensity) co_return;
        const float dt = engine::Time::DeltaTime();
        // Each step subtracts the frame time, so 0.8 to 0.4 takes about 0.4 seconds at any frame
        // rate. The limit is checked before the step, not clamped after it: from 0.41 a step of
        // 0.02 ends at 0.39.
        light->SetIntensity(light->Intensity() - dt);
        co_await engine::WaitSeconds(dt);
    }
}

engine::Sequence FSMCharacterControl::MakeLight() {
    // The opposite fade stops where it is, and this one continues from the intensity it left, so
    // turning back halfway causes no jump.
    StopSequence("MakeDark");
    while (true) {
        engine::Light* light = Directional.Get();
        // Ends at once when the light is already bright enough, so a level lit above 0.8 is not
        // dimmed to that value.
        if (light == nullptr || light->Intensity() >= LightIntensity) co_return;
        const float dt = engine::Time::DeltaTime();
        light->SetIntensity(light->Intensity() + dt);
        co_await engine::WaitSeconds(dt);
    }
}

}  // namespace game
