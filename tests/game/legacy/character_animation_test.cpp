/*
 * Checks an animation driver that answers each request in one of two ways: by playing an animation
 * on the skeleton's track 0, or by showing the sprite and playing a frame animation on the
 * animator. The tests call SetAction or AddFxToQueue directly, then read back what the driver left
 * behind: CurrentAnimation, the track, the sprite's switch, the foot constraints' cast distances,
 * the log and the latest effect in fxObj. That state lasts between requests, so tests that issue
 * several either reset it or rely on it on purpose. Delayed effects need simulated time to pass
 * before they can be observed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "tests/game/legacy/legacy_fixture.hpp"

namespace {

using game::Animations;
using game::CharacterAnimation;
using game::MoveType;

// The driver alone on an object (no controller drives it in between).
class AnimationDriver : public ::testing::Test {
  protected:
    // The two steps let the driver start up before the first request, and the log is emptied so
    // that a test sees just the lines its own requests cause.
    void SetUp() override {
        go = w.h.Create("Hero");
        anim = w.AddAnimation(go);
        w.animation = anim;
        w.h.Step(2);
        w.h.Log().Clear();
    }
    float Cast(const engine::Handle<game::CustomGroundConstraint>& c) const {
        return c->castDistance;
    }
    bool SpriteOn() const { return go->GetComponent<engine::SpriteRenderer>()->Enabled(); }

    legacy_test::LegacyWorld w;
    engine::GameObject* go = nullptr;
    CharacterAnimation* anim = nullptr;
};

// One request and the state expected after it. The rows fall into two groups: skeletal ones hide
// the sprite, set the cast distances and log a line, while frame ones show the sprite and leave
// the skeleton, CurrentAnimation, distances and log as they were. A null log means that nothing
// may be logged.
struct Row {
    MoveType type;
    int id;
    float angle;
    bool fromWalk;  // start from the running skeleton, so that Idle changes it
    Animations current;
    bool spriteOn;
    float cast[4];  // left leg, left foot, right leg, right foot; {0} for unchanged
    const char* log;
    const char* track;  // skeletal track 0 afterwards
    const char* frame;  // the animator's state starts with this
    bool fx;
};

// Runs each row from the same starting state. For example, Attack with id 1 is skeletal: track 0
// becomes "FirstHit", the sprite goes off and the animator stays in "Idle". Attack with id 2 is a
// frame animation: the track stays "Idle", the sprite is on and the animator enters "Second_Hit".
// Id 6 has no animation of its own, so the sprite is shown with the idle frame and no effect is
// made.
TEST_F(AnimationDriver, EachRequestPlaysItsRow) {
    // clang-format off
    const Row rows[] = {
        {MoveType::Walk, 0, 0, false, Animations::Walk, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Run", "Run", "Idle", false},
        {MoveType::Land, 0, 0, false, Animations::Walk, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Run", "Run", "Idle", false},
        {MoveType::Attack, 1, 0, false, Animations::First_Hit, false, {0.2f, 0.3f, 0.2f, 0.3f}, "FirstHit", "FirstHit", "Idle", true},
        {MoveType::Attack, 2, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Second_Hit", true},
        {MoveType::Attack, 3, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Third_Hit", true},
        {MoveType::Attack, 4, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Final_Hit", true},
        {MoveType::Attack, 5, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "First_Hit", true},
        {MoveType::Attack, 6, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Idle", false},
        {MoveType::Jump, 0, 0, false, Animations::Jump, false, {0.5f, 0.7f, 0.7f, 0.9f}, "Jump", "Jump", "Idle", false},
        {MoveType::Jump_Second, 0, 0, false, Animations::Jump_Second, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Second Jump", "Jump_Second", "Idle", true},
        {MoveType::Jump_Hit, 0, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Jump_Hit", false},
        {MoveType::Idle, 0, 10, true, Animations::Idle, false, {0.5f, 0.7f, 0.7f, 0.9f}, "idle", "Idle", "Idle_Down", false},
        {MoveType::Idle, 0, -10, true, Animations::Idle, false, {0.5f, 0.7f, 0.7f, 0.9f}, "idle", "Idle", "Idle_Up", false},
        // Exactly 5 degrees counts as flat ground.
        {MoveType::Idle, 0, 5, true, Animations::Idle, false, {0.5f, 0.7f, 0.7f, 0.9f}, "idle", "Idle", "Idle", false},
        {MoveType::Idle, 0, -5, true, Animations::Idle, false, {0.5f, 0.7f, 0.7f, 0.9f}, "idle", "Idle", "Idle", false},
        {MoveType::Climbing, 0, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Climbing", false},
        {MoveType::Falling, 0, 0, false, Animations::Falling, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Falling", "Fall", "Idle", false},
        {MoveType::Shoot, 0, 0, false, Animations::Shoot, false, {0.5f, 0.7f, 0.9f, 1.1f}, "Shoot", "Shoot", "Idle", true},
        {MoveType::DamageRecieve, 0, 0, false, Animations::RecievingDamage, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Damaged", "Damaged", "Idle", false},
        {MoveType::Death, 0, 0, false, Animations::Idle, true, {0}, nullptr, "Idle", "Death", false},
        {MoveType::Push, 0, 0, false, Animations::Push, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Push", "Push", "Idle", false},
        {MoveType::Pull, 0, 0, false, Animations::Pull, false, {0.2f, 0.3f, 0.2f, 0.3f}, "Pull", "Pull", "Idle", false},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(engine::EnumName(r.type) + " id " + std::to_string(r.id) + " angle " +
                     std::to_string(r.angle));
        // A fresh start: the idle skeleton and frame, no effect.
        anim->CurrentAnimation = Animations::Idle;
        // The field and the track are reset separately, since writing CurrentAnimation does not
        // touch the skeleton. Without both, the Land row would find the "Run" of the Walk row
        // before it and count as a repeat, which logs nothing.
        anim->SkeletonAnim->State()->SetAnimation(0, "Idle", true);
        anim->Animator->Play("Idle");
        // An effect left by the row before would make the fx column pass or fail for the wrong
        // reason.
        if (engine::GameObject* fx = anim->fxObj.Get()) engine::Destroy(fx);
        w.h.Step();
        // The driver already stands at Idle here, so an Idle request would be a repeat and leave
        // the skeleton alone. Walking first turns it into a real change.
        if (r.fromWalk) anim->SetAction(MoveType::Walk);
        // 9 is a distance that no row expects, so a value the driver wrote can be told from one it
        // left alone.
        for (auto* c : {&anim->LeftLegIkConstraint, &anim->LeftFootIkConstraint,
                        &anim->RightLegIkConstraint, &anim->RightFootIkConstraint})
            (*c)->castDistance = 9;
        // Cleared after the optional walk, whose own "Run" line would otherwise count against the
        // row.
        w.h.Log().Clear();

        // The angle comes before the id here, the reverse of their order in Row.
        anim->SetAction(r.type, r.angle, r.id);

        EXPECT_EQ(anim->CurrentAnimation, r.current);
        EXPECT_EQ(SpriteOn(), r.spriteOn);
        const float unchanged[4] = {9, 9, 9, 9};
        // A zero in the first element alone marks the row as unchanged, so a row that sets
        // distances must not begin with 0.
        const float* cast = r.cast[0] == 0 ? unchanged : r.cast;
        EXPECT_FLOAT_EQ(Cast(anim->LeftLegIkConstraint), cast[0]);
        EXPECT_FLOAT_EQ(Cast(anim->LeftFootIkConstraint), cast[1]);
        EXPECT_FLOAT_EQ(Cast(anim->RightLegIkConstraint), cast[2]);
        EXPECT_FLOAT_EQ(Cast(anim->RightFootIkConstraint), cast[3]);
        if (r.log != nullptr) {
            EXPECT_TRUE(w.h.Log().Contains(r.log)) << ::testing::PrintToString(w.h.Log().Lines());
        } else {
            EXPECT_TRUE(w.h.Log().Lines().empty()) << ::testing::PrintToString(w.h.Log().Lines());
        }
        EXPECT_EQ(w.Track(), r.track);
        // A search from position 0 can match just at the start, which makes this a prefix test:
        // "Idle_Down" must begin the state's name, and whatever follows it is ignored.
        EXPECT_EQ(anim->Animator->CurrentStateName().rfind(r.frame, 0), 0u)
            << anim->Animator->CurrentStateName();
        EXPECT_EQ(static_cast<bool>(anim->fxObj), r.fx);
        // The angle is compared for Idle requests alone, the ones that choose their frame by the
        // slope.
        if (r.type == MoveType::Idle) {
            EXPECT_FLOAT_EQ(anim->CurrentAngle, r.angle);
        }
    }
}

TEST_F(AnimationDriver, ARepeatedRequestLeavesTheSkeletonButStillHidesTheSpriteAndMakesEffects) {
    anim->SetAction(MoveType::Shoot);
    engine::GameObject* firstFx = anim->fxObj.Get();
    // The track entry's address serves as its identity: a restarted animation would put a
    // different entry on the track.
    engine::TrackEntry* entry = anim->SkeletonAnim->State()->GetCurrent(0);
    // Switched on by hand so that the second request has something to hide; the first one has
    // already turned the sprite off.
    go->GetComponent<engine::SpriteRenderer>()->SetEnabled(true);
    w.h.Log().Clear();

    anim->SetAction(MoveType::Shoot);
    EXPECT_EQ(anim->SkeletonAnim->State()->GetCurrent(0), entry);  // not restarted
    EXPECT_TRUE(w.h.Log().Lines().empty());
    EXPECT_FALSE(SpriteOn());
    ASSERT_TRUE(anim->fxObj);
    EXPECT_NE(anim->fxObj.Get(), firstFx);

    // The same holds for the double jump: a repeat still makes a new effect, although the skeletal
    // animation is already current.
    anim->SetAction(MoveType::Jump_Second);
    engine::GameObject* jumpFx = anim->fxObj.Get();
    anim->SetAction(MoveType::Jump_Second);
    EXPECT_NE(anim->fxObj.Get(), jumpFx);
}

TEST_F(AnimationDriver, EffectsFollowTheHeroButTheDoubleJumpPuffStaysAndAllEndAfterThreeSeconds) {
    // A mirrored hero must give a mirrored effect, which is checked below through FlipX.
    go->GetTransform()->SetLocalScale({-1, 1, 1});
    anim->AddFxToQueue(Animations::First_Hit, 0);
    engine::GameObject* hit = anim->fxObj.Get();
    // fxObj holds just the newest effect, so the first one has to be fetched before this call
    // replaces it.
    anim->AddFxToQueue(Animations::Jump_Second, 0);
    engine::GameObject* puff = anim->fxObj.Get();
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(hit->GetTransform()->Parent(), go->GetTransform());
    EXPECT_EQ(puff->GetTransform()->Parent(), nullptr);
    EXPECT_FLOAT_EQ(hit->GetTransform()->Position().z, -1.1f);
    EXPECT_TRUE(hit->GetComponent<engine::SpriteRenderer>()->FlipX());
    EXPECT_TRUE(hit->ActiveSelf());

    // The double-jump puff plays at once; the first hit's effect after 0.2 s.
    w.h.Step();
    EXPECT_EQ(puff->GetComponent<engine::Animator>()->CurrentStateName(), "Second_Jump");
    // "None" is the state of an effect that waits for its delay. One step is too short for the 0.2
    // s of the first hit; the 0.25 s that follow take it past them.
    EXPECT_EQ(hit->GetComponent<engine::Animator>()->CurrentStateName(), "None");
    w.h.StepSeconds(0.25f);
    EXPECT_EQ(hit->GetComponent<engine::Animator>()->CurrentStateName(), "First_Hit");

    // A handle turns empty when its object is destroyed, so it can be asked after the effect's
    // end, where the raw pointer would dangle.
    const engine::Handle<engine::GameObject> hitHandle = hit;
    w.h.StepSeconds(3);
    EXPECT_FALSE(hitHandle);
}

TEST_F(AnimationDriver, AFinalHitWithSuffixTwoMakesAShockWaveThatPlaysNothing) {
    // The second argument becomes the suffix of the state's name: Final_Hit with 2 plays
    // "Final_Hit2".
    anim->AddFxToQueue(Animations::Final_Hit, 2);
    engine::GameObject* finalFx = anim->fxObj.Get();
    w.h.StepSeconds(0.25f);
    EXPECT_EQ(finalFx->GetComponent<engine::Animator>()->CurrentStateName(), "Final_Hit2");
    // By now the driver has made the shock wave and pointed fxObj at it, which is why the final
    // hit's own effect was kept in a variable first.
    engine::GameObject* wave = anim->fxObj.Get();
    ASSERT_NE(wave, finalFx);
    // Half a second is longer than the 0.35 s after which a shock wave would play, so "None" here
    // means that it stays silent and not that it is still waiting.
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(wave->GetComponent<engine::Animator>()->CurrentStateName(), "None");

    // Another suffix gives a shock wave of suffix 1 or 2 after 0.35 s.
    anim->AddFxToQueue(Animations::Final_Hit, 3);
    w.h.StepSeconds(0.25f);
    engine::GameObject* realWave = anim->fxObj.Get();
    // 0.4 s exceeds the wave's 0.35 s delay even if the wave was made at the very end of the
    // preceding 0.25 s.
    w.h.StepSeconds(0.4f);
    const std::string state = realWave->GetComponent<engine::Animator>()->CurrentStateName();
    EXPECT_TRUE(state == "ShockWave1" || state == "ShockWave2") << state;
}

TEST_F(AnimationDriver, JumpIdleHurtAndDeathDestroyTheLastEffectEarly) {
    for (MoveType type :
         {MoveType::Jump, MoveType::Idle, MoveType::DamageRecieve, MoveType::Death}) {
        anim->AddFxToQueue(Animations::Shoot, 0);
        // The handle is copied before the request, because fxObj itself may change while the
        // request is handled.
        const engine::Handle<engine::GameObject> fx = anim->fxObj;
        anim->SetAction(type);
        w.h.Step();
        EXPECT_FALSE(fx) << engine::EnumName(type);
    }
}

TEST_F(AnimationDriver, PauseHoldsTheFrameAnimationUntilTheNextRequest) {
    anim->PauseAnimations();
    EXPECT_FLOAT_EQ(anim->Animator->Speed(), 0);
    // Push is a skeletal request, yet it sets the frame animator's speed back to 1 as well.
    anim->SetAction(MoveType::Push);
    EXPECT_FLOAT_EQ(anim->Animator->Speed(), 1);
}

TEST(AnimationDriverWithoutSkeleton, SubscribesNothingAndStillPlaysFrames) {
    legacy_test::LegacyWorld w;
    engine::GameObject* go = w.h.Create("Hero");
    CharacterAnimation* anim = w.AddAnimation(go);
    // Taken away before the first step, so the driver starts up without a skeleton and leaves
    // _controller empty.
    anim->SkeletonAnim = nullptr;
    w.h.Step(2);
    EXPECT_FALSE(anim->_controller);
    anim->SetAction(MoveType::Climbing);
    EXPECT_EQ(anim->Animator->CurrentStateName(), "Climbing");
    anim->SetAction(MoveType::Walk);  // skeletal: logged, skipped
    // The request is still recorded as current although there is no skeleton to play it.
    EXPECT_EQ(anim->CurrentAnimation, Animations::Walk);
}

}  // namespace
