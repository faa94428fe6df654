// Fireflies scattered over the level and lightning with its flash and thunder.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/image.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/look/fire_flies_controller.hpp"
#include "game/world/look/fog_particles_controller.hpp"
#include "game/world/look/lightning_randomizer.hpp"
#include "tests/game/world/look/look_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A map of 9 x 5 cells and a follow camera whose largest view is 4.5 x 2 from its centre, so
// that the only reachable camera centre, and the only spawn point, is (4, 2).
struct Fireflies {
    engine::testing::Harness h;
    GameObject* colony = nullptr;
    game::FireFliesController* controller = nullptr;

    // The options are set before the first step, because the controller reads them only once the
    // harness runs. No step is taken here, so a test can still change the frame length first.
    // Cells listed in solid are handed to the map builder.
    Fireflies(int min, int max, std::vector<Vector2> solid = {}, int width = 9) {
        look_test::MakeMap(h, width, 5, solid);
        GameObject* cam = h.Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(2);
        auto* follow = cam->AddComponent<game::CameraFollowSquare>();
        follow->MovementBlocked = true;
        follow->MaxCameraSize = 2.25f;  // half-width 4 on the 16:9 screen
        colony = h.Create("Colony");
        // The template stays inactive while its copies must be active to be counted, so Colonies
        // also proves that each copy was switched on.
        colony->SetActive(false);
        controller = h.Create("Fireflies")->AddComponent<game::FireFliesController>();
        controller->FireFlyColonyTemplate = colony;
        controller->MinGroupsAmmount = min;
        controller->MaxGroupsAmmount = max;
    }
    // Walks the transforms in the scene and keeps the active ones whose name starts with Colony,
    // leaving out the template itself. Calling rfind with position 0 is a prefix test, so a copy
    // with a suffix after the name still counts.
    std::vector<Vector3> Colonies() {
        std::vector<Vector3> out;
        for (auto* t : engine::FindObjectsOfType<engine::Transform>())
            if (t->GetGameObject() != colony && t->GetGameObject()->ActiveSelf() &&
                t->GetGameObject()->Name().rfind("Colony", 0) == 0)
                out.push_back(t->Position());
        return out;
    }
};

TEST(FireFliesTest, TheNumberOfColoniesComesFromTheOptions) {
    struct Case {
        int min, max;
        // Every count in the set must turn up over the seeds, and no other count may.
        std::set<int> counts;  // what a run may spawn
        bool wrong;
    };
    // The maximum is exclusive: 3 to 6 gives 3, 4 or 5. Equal bounds are the exception, as 3 to 3
    // gives exactly 3. The pairs 0 to 0 and 5 to 2 spawn nothing and log the complaint, while 0 to
    // 4 may also spawn nothing but is valid and logs none.
    const Case cases[] = {{3, 3, {3}, false},
                          {3, 6, {3, 4, 5}, false},
                          {0, 0, {0}, true},
                          {5, 2, {0}, true},
                          {0, 4, {0, 1, 2, 3}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 24; ++seed) {
            // Seeding before the fixture is built makes each run repeatable, and the 24 seeds give
            // every allowed count a chance to appear.
            engine::Random::Seed(seed);
            Fireflies f(c.min, c.max);
            // Colonies come one at a time, so counting too early would give too small a number.
            // Half a second is enough for the largest case here, five colonies.
            f.h.StepSeconds(0.5f);
            const int n = static_cast<int>(f.Colonies().size());
            EXPECT_TRUE(c.counts.count(n)) << n;
            seen.insert(n);
            // Comparing with the flag checks both directions: the message must be there for bad
            // options and absent for good ones.
            EXPECT_EQ(f.h.Log().Contains("Wrong colinies spawn options"), c.wrong);
        }
        // The check inside the loop only rules out wrong counts. This one fails if an allowed
        // count never came up, for example if 3 to 6 never gave 5.
        EXPECT_EQ(seen, c.counts);
    }
}

TEST(FireFliesTest, ColoniesSettleBelowAnEmptyCellAndAboveGround) {
    {
        // With the maximum exclusive, 1 to 2 means exactly one colony, and with a single spawn
        // point at (4, 2) its place can be compared exactly.
        Fireflies f(1, 2);
        f.h.StepSeconds(0.1f);
        ASSERT_EQ(f.Colonies().size(), 1u);
        EXPECT_EQ(f.Colonies()[0], Vector3(4, 1, 0));  // one cell below the point
    }
    {
        // Filling the spawn cell and the one above it forces the colony upwards, from y 2 to y 5.
        Fireflies f(1, 2, {{4, 2}, {4, 3}});
        f.h.StepSeconds(0.1f);
        ASSERT_EQ(f.Colonies().size(), 1u);
        EXPECT_EQ(f.Colonies()[0], Vector3(4, 5, 0));  // three cells above the point
    }
}

TEST(FireFliesTest, ColoniesAppearOneAfterAnother) {
    Fireflies f(3, 4);
    // Frames of 4 ms are short enough to catch the gap between two colonies; with long frames
    // several could appear between two checks.
    f.h.SetFrameDelta(0.004f);
    f.h.Step();  // starts and waits before the first colony
    EXPECT_EQ(f.Colonies().size(), 0u);
    // About three frames, which is time for the first colony but not the second.
    f.h.StepSeconds(0.012f);
    EXPECT_EQ(f.Colonies().size(), 1u);
    f.h.StepSeconds(0.05f);
    // The options 3 to 4 allow exactly three, so this also shows that no fourth follows.
    EXPECT_EQ(f.Colonies().size(), 3u);
}

TEST(FogTest, TheFogHoldsItsParticleSystemsAndFindsTheMap) {
    engine::testing::Harness h;
    look_test::MakeMap(h, 4, 4);
    auto* fog = h.Create("Fog")->AddComponent<game::FogParticlesController>();
    auto* lower = h.Create("Lower")->AddComponent<engine::ParticleSystem>();
    fog->LowerFogParticleSystem = lower;
    h.Step(3);
    EXPECT_TRUE(lower->IsPlaying());  // the fog is the system's own settings
    // An empty log means that the controller started and ran three frames without a complaint,
    // with only the lower system assigned.
    EXPECT_EQ(h.Log().Lines().size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Lightning

struct Storm {
    engine::testing::Harness h;
    engine::ParticleSystem* system = nullptr;
    engine::Image* flash = nullptr;
    game::LightningRandomizer* lightning = nullptr;
    std::vector<std::pair<std::string, float>> thunder;

    // Builds a lightning object with its flash image and records each thunder request. The
    // listener captures this, so a Storm must stay where it was built and not be copied or moved.
    explicit Storm(std::uint32_t seed) {
        engine::Random::Seed(seed);
        h.SetFrameDelta(0.02f);
        flash = h.Create("Flash")->AddComponent<engine::Image>();
        GameObject* go = h.Create("Lightning");
        go->GetTransform()->SetPosition({10, 8, 0});
        system = go->AddComponent<engine::ParticleSystem>();
        // Particles outlive the longest test, which runs about 80 s, so the particle count never
        // falls and each rise means a new bolt. Zero speed keeps every bolt where it was emitted,
        // which the position checks rely on.
        system->Main().startLifetime = 100;
        system->Main().startSpeed = 0;
        system->Main().simulationSpace = engine::ParticleSystemSimulationSpace::World;
        lightning = go->AddComponent<game::LightningRandomizer>();
        lightning->LightningWhiteEffectImage = flash;
        lightning->SoundEvent().AddListener(
            [this](const std::string& clip, bool ranged, int lo, int hi) {
                // The clip and its number range are folded into one string, such as Light_|1-5,
                // and stored with the game time so that the delay after the strike can be
                // measured.
                thunder.emplace_back(
                    clip + (ranged ? "|" + std::to_string(lo) + "-" + std::to_string(hi) : ""),
                    engine::Time::GameTime());
            });
    }
};

TEST(LightningTest, AStrikeThenBranchesOneAFrameThenTheFlashAndTheThunder) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Storm s(seed);
        s.h.Step();
        // With automatic emission off, particles can come only from explicit emit calls, so
        // counting them counts bolts.
        EXPECT_FALSE(s.system->Emission().enabled);
        EXPECT_EQ(s.flash->GetColor(), engine::Color(1, 1, 1, 0));
        float strikeAt = -1;
        std::vector<int> added;
        int last = 0;
        float peak = 0;
        // The limit is 1000 frames of 0.02 s, or 20 s. That covers the latest strike at 15 s plus
        // the longest thunder delay of 2 s. The loop ends early once both have been seen.
        for (int frame = 0; frame < 20 * 50 && (strikeAt < 0 || s.thunder.empty()); ++frame) {
            s.h.Step();
            const int n = s.system->ParticleCount();
            // The rise since the last frame is the number of bolts added in this one, and the
            // first rise marks the time of the strike.
            if (n > last) {
                if (strikeAt < 0) strikeAt = engine::Time::GameTime();
                added.push_back(n - last);
            }
            last = n;
            peak = std::max(peak, s.flash->GetColor().a);
        }
        ASSERT_GE(strikeAt, 0);
        EXPECT_GE(strikeAt, 5.0f);
        EXPECT_LE(strikeAt, 15.0f + 0.05f);
        // The strike plus at least two branches makes three entries. Stopping here also protects
        // the index and the unsigned subtraction below from an empty list.
        ASSERT_GE(added.size(), 3u);
        EXPECT_TRUE(added[0] == 1 || added[0] == 2);
        // Then 2 to 4 branches of one particle each.
        EXPECT_GE(added.size() - 1, 2u);
        EXPECT_LE(added.size() - 1, 4u);
        for (std::size_t i = 1; i < added.size(); ++i) EXPECT_EQ(added[i], 1);
        // Every bolt within 6 units either side of the object.
        for (const engine::Particle& p : s.system->Particles()) {
            EXPECT_NEAR(p.position.x, 10, 6.001f);
            EXPECT_FLOAT_EQ(p.position.y, 8);
        }
        ASSERT_EQ(s.thunder.size(), 1u);
        EXPECT_EQ(s.thunder[0].first, "Light_|1-5");
        // The delay lies between 0.5 and 2 s; the extra 0.2 s allows for whole frames.
        EXPECT_GE(s.thunder[0].second - strikeAt, 0.5f);
        EXPECT_LE(s.thunder[0].second - strikeAt, 2.0f + 0.2f);
        EXPECT_GE(peak, 0.5f);
        s.h.StepSeconds(1);
        // The alpha may end slightly below zero, so the check is not for equality.
        EXPECT_LE(s.flash->GetColor().a, 0);
    }
}

TEST(LightningTest, ADisabledRandomizerStrikesNoMore) {
    Storm s(2);
    s.h.Step();
    // Switched off after the first step, when the wait for a strike has already begun.
    s.lightning->SetEnabled(false);
    s.h.StepSeconds(40);
    // A strike already waiting may still come; none after it.
    const int n = s.system->ParticleCount();
    // Both waits are far longer than the 15 s between strikes, and no particle expires within
    // them, so an equal count means that nothing was emitted.
    s.h.StepSeconds(40);
    EXPECT_EQ(s.system->ParticleCount(), n);
    // One strike gives at most 2 bolts and 4 branches, 6 in all.
    EXPECT_LE(n, 6);
}

}  // namespace
