#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace enemy_test {

// Every live object's component of the class, also on objects the distance activation switched
// off.
template <class T>
std::vector<T*> All() {
    std::vector<T*> out;
    for (auto& go : engine::Engine::Current().Objects()) {
        if (!go->IsAlive()) continue;
        if (T* t = go->template GetComponent<T>()) out.push_back(t);
    }
    return out;
}

// The live copies of the hero's bullet hit effect.
inline std::vector<game::BulletHitHolder*> HitEffects() {
    std::vector<game::BulletHitHolder*> out;
    for (game::BulletHitHolder* b : engine::FindObjectsOfType<game::BulletHitHolder>()) {
        if (b->Name().find("(Clone)") != std::string::npos) out.push_back(b);
    }
    return out;
}

// How many times exactly this sound request ("name|range|min|max") was made.
inline int Requests(const EnemyWorld& w, const std::string& request) {
    return static_cast<int>(std::count(w.sounds.begin(), w.sounds.end(), request));
}

}  // namespace enemy_test
