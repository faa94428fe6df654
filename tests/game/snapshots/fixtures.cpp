/*
 * Registers the snapshot test classes by name and lists the members that can be reached through
 * the registry. A member not listed in Reflect stays outside it, such as Walker's two counters.
 * The last registration argument is the registered name of the base class, so it must match that
 * text exactly.
 */
#include "tests/game/snapshots/fixtures.hpp"

#include "game/foundation/dont_save_field.hpp"

namespace snapshot_fixtures {

ENGINE_REGISTER_RECORD(Loot, "Tests.Snapshots.Loot");
void Loot::Reflect(engine::ClassBuilder<Loot>& c) {
    c.Field("Coins", &Loot::Coins);
}

// Registered just like Loot; only the missing kSerializable mark in the struct makes the
// difference, so Drop is packed and Diary is not.
ENGINE_REGISTER_RECORD(Notes, "Tests.Snapshots.Notes");
void Notes::Reflect(engine::ClassBuilder<Notes>& c) {
    c.Field("Lines", &Notes::Lines);
}

ENGINE_REGISTER(Walker, "Tests.Snapshots.Walker", "Assets.Scripts.NPC.NPC");
void Walker::Reflect(engine::ClassBuilder<Walker>& c) {
    c.Field("Health", &Walker::Health);
    c.Field("Speed", &Walker::Speed);
    c.Field("Mood", &Walker::Mood);
    c.Field("Kind", &Walker::Kind);
    // The flag is combined with the visibility, and it is what keeps this otherwise packable bool
    // out of a snapshot.
    c.Field("IsActive", &Walker::IsActive, engine::Public | game::DontSaveField);
    c.Field("Visited", &Walker::Visited);
    c.Field("Scores", &Walker::Scores);
    c.Field("Weights", &Walker::Weights);
    c.Field("Drop", &Walker::Drop);
    c.Field("Diary", &Walker::Diary);
    c.Field("OnDefeated", &Walker::OnDefeated);
    c.Field("Target", &Walker::Target);
    c.Field("Buddy", &Walker::Buddy);
    c.Field("Friends", &Walker::Friends);
    c.Field("_cooldown", &Walker::_cooldown, engine::Private);
    c.Method("OnSerialize", &Walker::OnSerialize);
    c.Method("CheckpointActivation", &Walker::CheckpointActivation);
}

// Naming Walker as the base puts the NPC base two levels up instead of one.
ENGINE_REGISTER(Golem, "Tests.Snapshots.Golem", "Tests.Snapshots.Walker");
void Golem::Reflect(engine::ClassBuilder<Golem>& c) {
    c.Field("Rage", &Golem::Rage);
}

ENGINE_REGISTER(Lever, "Tests.Snapshots.Lever", "Assets.Scripts.AdditionalObjects.InteractableObj");
void Lever::Reflect(engine::ClassBuilder<Lever>& c) {
    // Spelled with a small i, unlike Walker's field, and registered without DontSaveField.
    c.Field("isActive", &Lever::isActive);
    c.Method("CheckpointActivation", &Lever::CheckpointActivation);
}

ENGINE_REGISTER(Counter, "Tests.Snapshots.Counter", engine::kScriptComponentClassName);
void Counter::Reflect(engine::ClassBuilder<Counter>& c) {
    c.Field("Value", &Counter::Value);
    c.Field("AdWatches", &Counter::AdWatches, engine::Public | game::DontSaveField);
}

}  // namespace snapshot_fixtures
