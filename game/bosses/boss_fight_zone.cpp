/*
 * Starts the village boss's fight when the hero enters the arena, and relays hits from the boss's
 * extra collider. The trigger callback wakes the boss object, works the doors, brings up the bar,
 * starts the boss and then saves, in that order; a missing boss or closing door is logged and the
 * rest still runs. The helper takes its damage value from the boss at Start and forwards later
 * hits without lowering its own hit points.
 */
#include "game/bosses/boss_fight_zone.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/world/door_opened_by_action.hpp"

namespace game {

ENGINE_REGISTER(BossFightZone, "Assets.Scripts.NPC.Bosses.BossFightZone",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(VillageBossColliderHelper, "Assets.Scripts.NPC.Bosses.VillageBossColliderHelper",
                "Assets.Scripts.NPC.NPC");

void BossFightZone::Reflect(engine::ClassBuilder<BossFightZone>& c) {
    c.Field("DoorToClose", &BossFightZone::DoorToClose);
    c.Field("DoorToOpen", &BossFightZone::DoorToOpen);
    c.Field("Boss", &BossFightZone::Boss);
    c.Field("AreaMin", &BossFightZone::AreaMin);
    c.Field("AreaMax", &BossFightZone::AreaMax);
    c.Field("Animator", &BossFightZone::Animator);
    c.Field("AnimationToPlay", &BossFightZone::AnimationToPlay);
    c.Field("_fired", &BossFightZone::_fired, engine::Private);
}

void VillageBossColliderHelper::Reflect(engine::ClassBuilder<VillageBossColliderHelper>& c) {
    using H = VillageBossColliderHelper;
    c.Field("ConnecterBossNpc", &H::ConnecterBossNpc);
    c.Field("_damage", &H::_damage, engine::Private);
    c.Field("_type", &H::_type, engine::Private);
    c.Field("_hitPoints", &H::_hitPoints, engine::Private);
}

namespace {

const char* const kWho = "BossFightZone";

}  // namespace

void BossFightZone::OnTriggerEnter2D(engine::Collider2D* other) {
    // The null test has to come before the tag test, which goes through the collider.
    if (_fired || other == nullptr || !other->GetGameObject()->CompareTag("Player")) return;
    // Set before any other step, so a second collider of the hero cannot start the fight again,
    // and the save below already sees the zone as fired.
    _fired = true;
    const std::string who = std::string(kWho) + ": " + Name();
    Village_Boss_NPC* boss = Boss.Get();
    if (boss != nullptr) {
        boss->GetGameObject()->SetActive(true);
    } else {
        engine::Log::Error(who + ": it has no boss; the arena has no fight");
    }
    if (DoorOpenedByAction* door = DoorToClose.Get()) {
        door->ActivateWithReverseAnimation();
    } else {
        engine::Log::Error(who + ": it has no door to shut behind the hero");
    }
    BossKit::BossFightMusic(who);
    if (DoorOpenedByAction* door = DoorToOpen.Get()) door->Switch(false);
    if (boss != nullptr) {
        BossKit::ShowBar(*boss, who);
        boss->Activate();
    }
    // Comes after Activate, so the snapshots are taken with the boss already started.
    BossKit::SaveFightStart(who);
    if (engine::Animator* animator = Animator.Get()) {
        animator->Play(AnimationToPlay);
    }
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) engine::Destroy(trigger);
}

void VillageBossColliderHelper::Start() {
    if (const Village_Boss_NPC* boss = ConnecterBossNpc.Get()) {
        // Read once: a later change of the boss's damage does not reach this collider.
        _damage = boss->Damage();
    } else {
        engine::Log::Error("VillageBossColliderHelper: " + Name() +
                           " has no boss; its hits go nowhere");
    }
}

void VillageBossColliderHelper::ApplyDamageWithDelay(int damage, float delay) {
    if (Village_Boss_NPC* boss = ConnecterBossNpc.Get()) boss->ApplyDamageWithDelay(damage, delay);
}

}  // namespace game
