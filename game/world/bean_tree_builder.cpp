/*
 * Registers the three bean-tree builders with their branch records and supplies the village tree's
 * own steps. Growth itself runs in the shared base: MakeGrow marks the tree as activated, then
 * Grow calls BeforeFirstStep, waits a frame and plays the sound through SoundEvent. The mark stays
 * set after the growth, and CheckpointActivation reads it to show or hide the object.
 */
#include "game/world/bean_tree_builder.hpp"

namespace game {

ENGINE_REGISTER_RECORD(BeanTreeBuilder::Branch,
                       "Assets.Scripts.AdditionalObjects.BeanTreeBuilder+Branch");
ENGINE_REGISTER_RECORD(BeanSwampTreeBuilder::Branch,
                       "Assets.Scripts.AdditionalObjects.BeanSwampTreeBuilder+Branch");
ENGINE_REGISTER_RECORD(BeanWastelandTreeBuilder::Branch,
                       "Assets.Scripts.AdditionalObjects.BeanWastelandTreeBuilder+Branch");
ENGINE_REGISTER(BeanTreeBuilder, "Assets.Scripts.AdditionalObjects.BeanTreeBuilder",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(BeanSwampTreeBuilder, "Assets.Scripts.AdditionalObjects.BeanSwampTreeBuilder",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(BeanWastelandTreeBuilder,
                "Assets.Scripts.AdditionalObjects.BeanWastelandTreeBuilder",
                engine::kScriptComponentClassName);

void BeanTreeBuilder::Reflect(engine::ClassBuilder<BeanTreeBuilder>& c) {
    using B = BeanTreeBuilder;
    // The shared helpers are split so that WasActivated and FirstBranch land between the common
    // fields, and _soundEvent just before the tail.
    ReflectBeanTreeHead(c);
    c.Field("WasActivated", &B::WasActivated);
    ReflectBeanTreeParts(c);
    c.Field("FirstBranch", &B::FirstBranch);
    ReflectBeanTreeRootsAndBranches(c);
    c.Field("_soundEvent", &B::_soundEvent, engine::Private);
    ReflectBeanTreeTail(c);
    c.Method("CheckpointActivation", &B::CheckpointActivation);
}

void BeanSwampTreeBuilder::Reflect(engine::ClassBuilder<BeanSwampTreeBuilder>& c) {
    ReflectBeanTreeHead(c);
    ReflectBeanTreeParts(c);
    ReflectBeanTreeRootsAndBranches(c);
    ReflectBeanTreeTail(c);
}

void BeanWastelandTreeBuilder::Reflect(engine::ClassBuilder<BeanWastelandTreeBuilder>& c) {
    ReflectBeanTreeHead(c);
    ReflectBeanTreeParts(c);
    ReflectBeanTreeRootsAndBranches(c);
    ReflectBeanTreeTail(c);
}

SoundAdditionalEvent& BeanTreeBuilder::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void BeanTreeBuilder::BeforeFirstStep() {
    // Only z changes: a branch at (2, 3, 0) moves to (2, 3, -0.01). Branches without an object are
    // skipped.
    ForEachBranchObject([](engine::GameObject& go) {
        const engine::Vector3 p = go.GetTransform()->LocalPosition();
        go.GetTransform()->SetLocalPosition({p.x, p.y, BranchZ});
    });
}

void BeanTreeBuilder::CheckpointActivation() {
    // Switches the object only; this call sets neither scale nor position.
    GetGameObject()->SetActive(WasActivated != 0);
}

}  // namespace game
