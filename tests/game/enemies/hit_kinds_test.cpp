#include <gtest/gtest.h>

#include "tests/game/enemies/enemy_fixture.hpp"
#include "tests/game/enemies/hit_kinds_scenario.hpp"

namespace {

// The hero's three hit kinds on each enemy: sword and foot hurt every kind; a bullet hurts only
// a Small enemy and leaves the Hit effect, on any other it leaves the Shield effect and no damage.
TEST(HitKinds, SwordFootAndBulletByEnemyKind) {
    struct Kind {
        const char* enemy;
        bool bulletHurts;
        float feet = 2;  // where the enemy stands: fliers and the shooter meet the gun higher
    };
    for (const Kind& k :
         {Kind{"Village_Small_NPC", true}, Kind{"Village_Large_NPC", false},
          Kind{"StaticPlant", true}, Kind{"Mosquito", true, 3.3f}, Kind{"BugShooter", true, 2.6f}}) {
        SCOPED_TRACE(k.enemy);
        enemy_test::ExpectHitKinds(k.enemy, k.bulletHurts, k.feet);
    }
}

}  // namespace
