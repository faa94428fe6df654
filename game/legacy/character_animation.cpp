/*
 * Turns the hero's moves into pictures, using two displays: a looping skeleton and a sprite driven
 * by frame animation. SetAction picks the display for a move and, for hits, shots and the second
 * jump, has AddFxToQueue make an effect object whose frame animation FxSequence starts after a
 * wait. In the other direction, HandleEvent passes events of the skeleton's animations on to
 * CharacterControl. CurrentAnimation remembers the last skeletal pose, and fxObj the latest
 * effect, so that a later move can remove it.
 */
#include "game/legacy/character_animation.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/legacy/character_control.hpp"

namespace game {

// The bool exists only so that the registration runs during static initialisation.
static const bool kMoveTypeNames =
    engine::RegisterEnum<MoveType>("MoveType", {{MoveType::Walk, "Walk"},
                                                {MoveType::Attack, "Attack"},
                                                {MoveType::Jump, "Jump"},
                                                {MoveType::Jump_Second, "Jump_Second"},
                                                {MoveType::Jump_Hit, "Jump_Hit"},
                                                {MoveType::Land, "Land"},
                                                {MoveType::Idle, "Idle"},
                                                {MoveType::Climbing, "Climbing"},
                                                {MoveType::Falling, "Falling"},
                                                {MoveType::Shoot, "Shoot"},
                                                {MoveType::DamageRecieve, "DamageRecieve"},
                                                {MoveType::Death, "Death"},
                                                {MoveType::Push, "Push"},
                                                {MoveType::Pull, "Pull"}});

static const bool kAnimationsNames = engine::RegisterEnum<Animations>(
    "Animations", {{Animations::Idle, "Idle"},
                   {Animations::Walk, "Walk"},
                   {Animations::Jump, "Jump"},
                   {Animations::Jump_Second, "Jump_Second"},
                   {Animations::Land, "Land"},
                   {Animations::First_Hit, "First_Hit"},
                   {Animations::Second_Hit, "Second_Hit"},
                   {Animations::Third_Hit, "Third_Hit"},
                   {Animations::Final_Hit, "Final_Hit"},
                   {Animations::ShockWave, "ShockWave"},
                   {Animations::Climbing, "Climbing"},
                   {Animations::Shoot, "Shoot"},
                   {Animations::Falling, "Falling"},
                   {Animations::Push, "Push"},
                   {Animations::Pull, "Pull"},
                   {Animations::RecievingDamage, "RecievingDamage"}});

ENGINE_REGISTER(CharacterAnimation, "Assets.Scripts.CharacterAnimation",
                engine::kScriptComponentClassName);

void CharacterAnimation::Reflect(engine::ClassBuilder<CharacterAnimation>& c) {
    using C = CharacterAnimation;
    c.Field("Animator", &C::Animator)
        .Field("FxAnimTemplate", &C::FxAnimTemplate)
        .Field("CurrentAnimation", &C::CurrentAnimation)
        .Field("CurrentAngle", &C::CurrentAngle)
        .Field("SkeletonAnim", &C::SkeletonAnim)
        .Field("_spriteVisual", &C::_spriteVisual, engine::Private)
        .Field("LeftLegIkConstraint", &C::LeftLegIkConstraint)
        .Field("LeftFootIkConstraint", &C::LeftFootIkConstraint)
        .Field("RightLegIkConstraint", &C::RightLegIkConstraint)
        .Field("RightFootIkConstraint", &C::RightFootIkConstraint)
        .Field("_controller", &C::_controller, engine::Private)
        .Field("fxObj", &C::fxObj, engine::Private);
}

namespace {

// Cast distances of the left leg, left foot, right leg and right foot per skeletal pose.
constexpr float kStandLeg = 0.2f, kStandFoot = 0.3f;

// Waits before an effect's frame animation starts, game seconds.
constexpr float kFirstHitFxWait = 0.2f;
constexpr float kSecondHitFxWait = 0.1f;
constexpr float kThirdHitFxWait = 0.25f;
constexpr float kFinalHitFxWait = 0.2f;
// Counted from the end of the final hit's own wait, so the wave starts about 0.2 + 0.35 = 0.55 s
// after the attack.
constexpr float kShockWaveFxWait = 0.35f;
// The longest of the waits. FxLifetime has to be greater than this, or the effect is destroyed
// before its animation starts.
constexpr float kShootFxWait = 1.6f;

}  // namespace

void CharacterAnimation::Start() {
    _spriteVisual = GetComponent<engine::SpriteRenderer>();
    engine::SkeletonAnimation* skeleton = SkeletonAnim.Get();
    // Leaving here also leaves _controller unset, which does no harm: only HandleEvent uses it,
    // and that is not subscribed without a skeleton state.
    if (skeleton == nullptr || skeleton->State() == nullptr) return;
    skeleton->State()->Event.Add([this](engine::TrackEntry* entry,
                                        const engine::SkeletonEvent& e) { HandleEvent(entry, e); },
                                 this);
    _controller = GetComponent<CharacterControl>();
}

// Translates the two known event names into controller events; other names are ignored, as are
// events that come while there is no controller.
void CharacterAnimation::HandleEvent(engine::TrackEntry* /*entry*/,
                                     const engine::SkeletonEvent& e) {
    CharacterControl* controller = _controller.Get();
    if (controller == nullptr) return;
    if (e.Name() == ShootMovementEventName) {
        controller->RegisterEvent(CharacterEvent::Shooting);
    } else if (e.Name() == ComboMovementEventName) {
        controller->RegisterEvent(CharacterEvent::Hitting);
    }
}

// Stops only the frame animator, not the skeleton. The next SetAction sets its speed back to 1.
void CharacterAnimation::PauseAnimations() {
    if (engine::Animator* animator = Animator.Get()) animator->SetSpeed(0);
}

// Starts from a running animator and a visible sprite; the skeletal cases then hide the sprite
// again, and the frame cases leave it shown. The angle matters only for Idle and the id only for
// Attack. Frame cases do not touch CurrentAnimation, so Walk, then attack 2, then Walk again
// leaves the running loop as it was instead of restarting it.
void CharacterAnimation::SetAction(MoveType type, float angle, int id) {
    if (engine::Animator* animator = Animator.Get()) animator->SetSpeed(1);
    SetSpriteVisible(true);
    constexpr CastDistances stand{kStandLeg, kStandFoot, kStandLeg, kStandFoot};
    constexpr CastDistances air{0.5f, 0.7f, 0.7f, 0.9f};
    switch (type) {
        case MoveType::Walk:
        // Landing shares the walk's pose value as well as its animation, so a landing that turns
        // into a walk does not restart the run.
        case MoveType::Land:
            SetSpriteVisible(false);
            PlaySkeletal("Run", Animations::Walk, stand, "Run");
            break;
        case MoveType::Attack:
            // The id selects the hit. Ids 1 and 5 share one effect but differ in display: 1 plays
            // on the skeleton, 5 on the sprite.
            switch (id) {
                case 1:
                    SetSpriteVisible(false);
                    PlaySkeletal("FirstHit", Animations::First_Hit, stand, "FirstHit");
                    AddFxToQueue(Animations::First_Hit, 0);
                    break;
                case 2: {
                    // One draw serves both the hero and the effect, so their variants match: r = 2
                    // plays Second_Hit2 on each.
                    const int r = engine::Random::Range(1, 3);
                    PlayFrame("Second_Hit" + std::to_string(r));
                    AddFxToQueue(Animations::Second_Hit, r);
                    break;
                }
                case 3: {
                    const int r = engine::Random::Range(1, 3);
                    PlayFrame("Third_Hit" + std::to_string(r));
                    AddFxToQueue(Animations::Third_Hit, r);
                    break;
                }
                case 4: {
                    const int r = engine::Random::Range(1, 4);
                    PlayFrame("Final_Hit" + std::to_string(r));
                    AddFxToQueue(Animations::Final_Hit, r);
                    break;
                }
                case 5:
                    PlayFrame("First_Hit");
                    AddFxToQueue(Animations::First_Hit, 0);
                    break;
                // An unknown id starts nothing, but the animator's speed and the sprite's
                // visibility have already been set above.
                default:
                    break;
            }
            break;
        case MoveType::Jump:
            // Removes a sword effect that would otherwise follow the hero into the jump.
            DestroyLastFx();
            SetSpriteVisible(false);
            PlaySkeletal("Jump", Animations::Jump, air, "Jump");
            break;
        case MoveType::Jump_Second:
            SetSpriteVisible(false);
            PlaySkeletal("Jump_Second", Animations::Jump_Second, stand, "Second Jump");
            AddFxToQueue(Animations::Jump_Second, 0);
            break;
        case MoveType::Jump_Hit:
            PlayFrame("Jump_Hit");
            break;
        case MoveType::Idle:
            DestroyLastFx();
            CurrentAngle = angle;
            SetSpriteVisible(false);
            // Angles from -5 to 5, both ends included, count as level. The skeleton plays the same
            // idle in all three branches; only the frame state on the hidden sprite differs, so an
            // angle of 7 selects Idle_Down.
            if (angle > 5) {
                PlayFrame("Idle_Down");
                PlaySkeletal("Idle", Animations::Idle, air, "idle");
            } else if (angle < -5) {
                PlayFrame("Idle_Up");
                PlaySkeletal("Idle", Animations::Idle, air, "idle");
            } else {
                PlaySkeletal("Idle", Animations::Idle, air, "idle");
                PlayFrame("Idle");
            }
            break;
        case MoveType::Climbing:
            PlayFrame("Climbing");
            break;
        case MoveType::Falling:
            SetSpriteVisible(false);
            PlaySkeletal("Fall", Animations::Falling, stand, "Falling");
            break;
        case MoveType::Shoot:
            SetSpriteVisible(false);
            PlaySkeletal("Shoot", Animations::Shoot, {0.5f, 0.7f, 0.9f, 1.1f}, "Shoot");
            AddFxToQueue(Animations::Shoot, 0);
            break;
        case MoveType::DamageRecieve:
            DestroyLastFx();
            SetSpriteVisible(false);
            PlaySkeletal("Damaged", Animations::RecievingDamage, stand, "Damaged");
            break;
        case MoveType::Death:
            DestroyLastFx();
            PlayFrame("Death");
            break;
        case MoveType::Push:
            SetSpriteVisible(false);
            PlaySkeletal("Push", Animations::Push, stand, "Push");
            break;
        case MoveType::Pull:
            SetSpriteVisible(false);
            PlaySkeletal("Pull", Animations::Pull, stand, "Pull");
            break;
    }
}

// Sets how far the four leg constraints cast, then loops the named animation on track 0. A pose
// that is already current is left running, so repeated calls with the same move do not jump back
// to its first frame. The comparison uses the enum value, not the name.
void CharacterAnimation::PlaySkeletal(const char* name, Animations as, CastDistances cast,
                                      const char* log) {
    if (CurrentAnimation == as) return;
    const std::pair<const engine::Handle<CustomGroundConstraint>*, float> legs[] = {
        {&LeftLegIkConstraint, cast.leftLeg},
        {&LeftFootIkConstraint, cast.leftFoot},
        {&RightLegIkConstraint, cast.rightLeg},
        {&RightFootIkConstraint, cast.rightFoot}};
    for (const auto& [constraint, distance] : legs) {
        // A constraint that is not assigned is skipped; the other legs still get their distances.
        if (CustomGroundConstraint* c = constraint->Get()) c->castDistance = distance;
    }
    // Set before the skeleton is checked, so a missing skeleton is logged once per change of pose
    // and not on every call.
    CurrentAnimation = as;
    engine::SkeletonAnimation* skeleton = SkeletonAnim.Get();
    if (skeleton == nullptr) {
        engine::Log::Error("CharacterAnimation: " + Name() + " has no skeleton; \"" + name +
                           "\" is not played");
        return;
    }
    // The skeleton's object may be switched off, so it is switched on before its animation is set.
    skeleton->GetGameObject()->SetActive(true);
    engine::Log::Info(log);
    if (engine::AnimationState* state = skeleton->State()) state->SetAnimation(0, name, true);
}

void CharacterAnimation::PlayFrame(const std::string& state) {
    if (engine::Animator* animator = Animator.Get()) {
        animator->Play(state);
    } else {
        engine::Log::Error("CharacterAnimation: " + Name() + " has no animator; \"" + state +
                           "\" is not played");
    }
}

void CharacterAnimation::SetSpriteVisible(bool on) {
    if (engine::SpriteRenderer* sprite = _spriteVisual.Get()) sprite->SetEnabled(on);
}

// Reaches only the latest effect, since fxObj holds just one. Earlier ones go when their
// FxLifetime ends.
void CharacterAnimation::DestroyLastFx() {
    if (engine::GameObject* fx = fxObj.Get()) engine::Destroy(fx);
}

// Makes a separate copy of the template for each effect, starts its delayed animation and
// schedules its removal. The final hit's sequence calls this again for the shock wave, so fxObj
// then refers to the wave and no longer to the hit.
void CharacterAnimation::AddFxToQueue(Animations animation, int id) {
    engine::GameObject* source = FxAnimTemplate.Get();
    if (source == nullptr) {
        engine::Log::Error("CharacterAnimation: " + Name() + " has no FxAnimTemplate");
        return;
    }
    engine::Transform* hero = GetTransform();
    engine::GameObject* fx =
        engine::Instantiate(source, hero->Position(), engine::Quaternion::Identity());
    // The template is kept switched off in the scene.
    fx->SetActive(true);
    fxObj = fx;
    engine::Transform* t = fx->GetTransform();
    // The double-jump puff stays where it was made; the sword effects follow the hero.
    if (animation != Animations::Jump_Second) t->SetParent(hero, true);
    // The copy is made without the hero's facing, so a hero mirrored by a negative x scale needs
    // the sprite flipped.
    if (hero->LocalScale().x < 0) {
        if (auto* sprite = fx->GetComponent<engine::SpriteRenderer>()) sprite->SetFlipX(true);
    }
    const engine::Vector3 p = t->Position();
    // Comes after the parenting and sets the world position, so the effect's depth is FxZ whatever
    // the hero's own z is.
    t->SetPosition({p.x, p.y, FxZ});
    StartSequence("FxSequence", FxSequence(animation, id, fx->GetComponent<engine::Animator>()));
    engine::Destroy(fx, FxLifetime);
}

// Runs on this component, not on the effect, so it goes on when DestroyLastFx removes the effect
// during the wait. For that reason it takes a handle to the animator and looks it up again
// afterwards.
engine::Sequence CharacterAnimation::FxSequence(Animations animation, int id,
                                                engine::Handle<engine::Animator> animator) {
    // An id of -1 means that nothing is played: the effect object exists until its lifetime ends,
    // but no animation starts and no further effect follows.
    if (id == -1) co_return;
    float wait = 0;
    std::string state;
    const std::string suffix = std::to_string(id);
    switch (animation) {
        case Animations::Jump_Second:
            state = "Second_Jump";
            break;
        case Animations::First_Hit:
            wait = kFirstHitFxWait;
            state = "First_Hit";
            break;
        case Animations::Second_Hit:
            wait = kSecondHitFxWait;
            state = "Second_Hit" + suffix;
            break;
        case Animations::Third_Hit:
            wait = kThirdHitFxWait;
            state = "Third_Hit" + suffix;
            break;
        case Animations::Final_Hit:
            wait = kFinalHitFxWait;
            state = "Final_Hit" + suffix;
            break;
        case Animations::ShockWave:
            wait = kShockWaveFxWait;
            state = "ShockWave" + suffix;
            break;
        case Animations::Shoot:
            wait = kShootFxWait;
            state = "Shoot";
            break;
        default:
            // Poses without an effect of their own end here.
            co_return;
    }
    // The second jump has no wait, so its puff starts without a delay.
    if (wait > 0) co_await engine::WaitSeconds(wait);
    if (engine::Animator* a = animator.Get()) a->Play(state);
    // The final hit chains into the shock wave, even if its own effect is already gone. Variant 2
    // passes -1 and so shows no wave; the other variants draw a new number, where 1 plays
    // ShockWave1. The chain ends there, because the wave's own sequence does not meet this
    // condition.
    if (animation == Animations::Final_Hit)
        AddFxToQueue(Animations::ShockWave, id == 2 ? -1 : engine::Random::Range(1, 3));
}

}  // namespace game
