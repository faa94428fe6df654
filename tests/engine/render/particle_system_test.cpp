#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

testing::Harness::Options Options(float frameDelta) {
    testing::Harness::Options o;
    o.frameDelta = frameDelta;
    return o;
}

// A system that emits nothing by itself, with particles that stand still for `lifetime`.
ParticleSystem* Quiet(testing::Harness& h, float lifetime = 1.0f) {
    GameObject* go = h.Create("Particles");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Main().startLifetime = lifetime;
    ps->Main().startSpeed = 0;
    ps->Emission().rateOverTime = 0;
    return ps;
}

TEST(ParticleSystem, PlayStopDurationAndDestroyWhenFinished) {
    testing::Harness h(Options(0.1f));
    ParticleSystem* ps = Quiet(h, 0.45f);
    ps->Main().loop = false;
    ps->Main().duration = 1.0f;
    ps->Emission().rateOverTime = 10;
    ps->Main().stopAction = ParticleSystemStopAction::Destroy;
    Handle<GameObject> object(ps->GetGameObject());

    ps->Play();
    h.Step(5);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_NEAR(ps->Time(), 0.5f, 1e-4f);
    ps->Play();  // playing already: keeps going, no restart
    h.Step();
    EXPECT_NEAR(ps->Time(), 0.6f, 1e-4f);
    EXPECT_EQ(ps->ParticleCount(), 5);  // ten per second, each living 0.45 s

    h.Step(4);  // the duration is over: no more emission, live ones finish
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    h.Step(6);
    EXPECT_FALSE(object);  // finished, so its object was destroyed
}

TEST(ParticleSystem, StopEndsEmissionAndLiveParticlesFinish) {
    testing::Harness h(Options(0.1f));
    ParticleSystem* ps = Quiet(h, 0.35f);
    ps->Emission().rateOverTime = 10;
    ps->Play();
    h.Step(3);
    ASSERT_EQ(ps->ParticleCount(), 3);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    h.Step(2);
    EXPECT_EQ(ps->ParticleCount(), 2);  // the oldest ended, nothing new
    h.Step(2);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_TRUE(ps->GetGameObject()->IsAlive());  // stop action None
}

TEST(ParticleSystem, BurstsAndEmitAtAPositionInTheSimulationSpace) {
    testing::Harness h(Options(0.05f));
    ParticleSystem* ps = Quiet(h, 5);
    ps->GetTransform()->SetPosition({10, 0, 0});
    ps->Emission().SetBursts({{0, 4, 3, 0.1f}});  // 4 at 0, 0.1 and 0.2
    ps->Play();
    h.Step();
    EXPECT_EQ(ps->ParticleCount(), 4);
    h.Step(6);
    EXPECT_EQ(ps->ParticleCount(), 12);

    ps->Clear();
    ParticleSystem::EmitParams at;
    at.position = Vector3(1, 2, 0);
    ps->Emit(at, 2);
    std::vector<Particle> buffer(static_cast<std::size_t>(ps->ParticleCount()));
    ASSERT_EQ(ps->GetParticles(buffer), 2);
    EXPECT_EQ(buffer[0].position, Vector3(1, 2, 0));  // local space: relative to the system
    EXPECT_EQ(ps->GetBounds().center, Vector3(11, 2, 0));

    ps->Clear();
    ps->Main().simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(at, 1);
    ASSERT_EQ(ps->GetParticles(buffer), 1);
    EXPECT_EQ(buffer[0].position, Vector3(1, 2, 0));  // world space: where it was asked
    EXPECT_EQ(ps->GetBounds().center, Vector3(1, 2, 0));

    // A buffer shorter than the live particles gets what fits.
    ps->Emit(3);
    std::vector<Particle> small(2);
    EXPECT_EQ(ps->GetParticles(small), 2);
}

TEST(ParticleSystem, VelocityMultiplierAndBoxShape) {
    testing::Harness h(Options(0.1f));
    ParticleSystem* ps = Quiet(h, 10);
    ps->Shape().shapeType = ParticleSystemShapeType::Box;
    ps->Shape().position = {5, 0, 0};
    ps->Shape().scale = {2, 1, 0};
    ps->Emit(50);
    for (const Particle& p : ps->Particles()) {
        EXPECT_GE(p.position.x, 4.0f);
        EXPECT_LE(p.position.x, 6.0f);
        EXPECT_GE(p.position.y, -0.5f);
        EXPECT_LE(p.position.y, 0.5f);
    }
    ps->Clear();
    ps->Shape().enabled = false;
    ps->VelocityOverLifetime().enabled = true;
    ps->VelocityOverLifetime().xMultiplier = 3;
    ps->Emit(1);
    h.Step();
    EXPECT_NEAR(ps->Particles()[0].position.x, 0.3f, 1e-4f);
    // The bullet mirrors its trail by flipping the multiplier.
    ps->VelocityOverLifetime().xMultiplier = -ps->VelocityOverLifetime().xMultiplier;
    h.Step(2);
    EXPECT_NEAR(ps->Particles()[0].position.x, -0.3f, 1e-4f);
    // Game time: nothing moves while the game is frozen.
    Time::SetTimeScale(0);
    h.Step(3);
    EXPECT_NEAR(ps->Particles()[0].position.x, -0.3f, 1e-4f);
}

TEST(ParticleSystem, PlayWithChildrenAndSwitchedOffObjects) {
    testing::Harness h(Options(0.1f));
    ParticleSystem* parent = Quiet(h);
    ParticleSystem* child = Quiet(h);
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->Play();
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
    child->Play(false);
    child->Emit(3);
    parent->GetGameObject()->SetActive(false);  // switched off: particles gone
    EXPECT_EQ(child->ParticleCount(), 0);
    parent->GetGameObject()->SetActive(true);  // plays again on its own (play on awake)
    EXPECT_TRUE(child->IsPlaying());
}

}  // namespace
}  // namespace engine
