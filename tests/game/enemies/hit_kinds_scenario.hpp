#pragma once

namespace enemy_test {

// The hero's three hit kinds on a fresh enemy from its template, each in a world of its own:
// the sword (within reach in front of the hero) and the foot (switched on over the enemy for a
// moment) take one hit point; a bullet shot from 4 units leaves the Hit effect and takes one when
// `bulletHurts`, else the Shield effect and none. The enemy stands with its feet at `feet`
// (fliers hover at the hero's gun height).
void ExpectHitKinds(const char* enemy, bool bulletHurts, float feet = 2);

}  // namespace enemy_test
