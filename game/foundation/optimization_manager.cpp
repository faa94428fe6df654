/*
 * Switches enemies and coin souls on or off by their distance to the hero. Start and
 * CheckpointActivation both go through UpdateLists, which gathers the transforms to watch, and
 * FixedUpdate then runs SwitchByDistance over the two lists. The lists hold handles, so an object
 * that is switched off stays reachable and can be switched on again, while a destroyed one reads
 * as null and is skipped.
 */
#include "game/foundation/optimization_manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/enemies/npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_soul.hpp"

namespace game {

ENGINE_REGISTER(OptimizationManager, "Assets.Scripts.OptimizationManager",
                engine::kScriptComponentClassName);

void OptimizationManager::Reflect(engine::ClassBuilder<OptimizationManager>& c) {
    c.Field("_npcs", &OptimizationManager::_npcs, engine::Private)
        .Field("_coins", &OptimizationManager::_coins, engine::Private)
        .Method("UpdateLists", &OptimizationManager::UpdateLists)
        .Method("CheckpointActivation", &OptimizationManager::CheckpointActivation);
}

void OptimizationManager::Start() {
    UpdateLists();
}

void OptimizationManager::CheckpointActivation() {
    UpdateLists();
}

void OptimizationManager::UpdateLists() {
    // Fresh lists are assigned instead of emptying the old ones: a snapshot holds containers as
    // references to live storage, so clearing in place would also empty a list that a snapshot
    // still holds.
    _npcs = engine::List<engine::Handle<engine::Transform>>();
    _coins = engine::List<engine::Handle<engine::Transform>>();
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(NpcTag)) {
        NPC* npc = object->GetComponent<NPC>();
        if (npc == nullptr) {
            ReportWithoutEnemy(object);
            continue;
        }
        const NPCtype type = npc->Type();
        if (type == NPCtype::Small || type == NPCtype::Large || type == NPCtype::Boss)
            _npcs.Add(object->GetTransform());
    }
    for (CoinSoul* soul : engine::FindObjectsOfType<CoinSoul>()) _coins.Add(soul->GetTransform());
}

void OptimizationManager::ReportWithoutEnemy(engine::GameObject* object) {
    // A handle to a destroyed object reads as null, so it cannot match a live object passed in
    // here.
    const bool reported = std::any_of(
        _reportedWithoutEnemy.begin(), _reportedWithoutEnemy.end(),
        [object](const engine::Handle<engine::GameObject>& h) { return h.Get() == object; });
    if (reported) return;
    _reportedWithoutEnemy.emplace_back(object);
    engine::Log::Error("OptimizationManager: " + object->Name() + " is tagged \"" + NpcTag +
                       "\" but has no enemy component; it is not watched");
}

void OptimizationManager::FixedUpdate() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) {
        // The flag is not cleared once set, so the log gets one line and not one per physics step.
        if (!_reportedNoHero) {
            _reportedNoHero = true;
            engine::Log::Error("OptimizationManager: there is no hero; nothing is switched");
        }
        return;
    }
    const engine::Vector2 position(hero->GetTransform()->Position());
    SwitchByDistance(_npcs, position, false);
    SwitchByDistance(_coins, position, true);
}

void OptimizationManager::SwitchByDistance(
    const engine::List<engine::Handle<engine::Transform>>& watched, engine::Vector2 hero,
    bool souls) {
    for (const engine::Handle<engine::Transform>& entry : watched) {
        engine::Transform* transform = entry.Get();
        if (transform == nullptr) continue;
        // A picked-up soul switches itself off for good; back on, it would still be tagged
        // "Soul" and the win screen would count it as left in the level.
        if (souls) {
            const CoinSoul* soul = transform->GetGameObject()->GetComponent<CoinSoul>();
            if (soul != nullptr && soul->WasCollected) continue;
        }
        const float distance =
            engine::Vector2::Distance(engine::Vector2(transform->Position()), hero);
        // The comparison is strict: with the hero at (0, 0), a soul at (12, 15) is about 19.2 away
        // and goes on, while one at (12, 16) is exactly 20 away and goes off.
        transform->GetGameObject()->SetActive(distance < ActivationDistance);
    }
}

}  // namespace game
