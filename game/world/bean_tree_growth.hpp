#pragma once

#include <cmath>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/foundation/serializable_dictionary.hpp"

namespace game {

// One branch of a bean tree: how it was placed when the level was made, and its object, which
// carries the collider the hero stands on once the tree has grown.
template <class Tree>
class BeanTreeBranch {
    ENGINE_CLASS(BeanTreeBranch)
  public:
    static constexpr bool kSerializable = true;

    float Height = 0;
    bool IsLeft = false;
    BranchType Type = BranchType::First;
    engine::Handle<engine::GameObject> Object;
};

template <class Tree>
void BeanTreeBranch<Tree>::Reflect(engine::ClassBuilder<BeanTreeBranch>& c) {
    c.Field("Height", &BeanTreeBranch::Height)
        .Field("IsLeft", &BeanTreeBranch::IsLeft)
        .Field("Type", &BeanTreeBranch::Type)
        .Field("Object", &BeanTreeBranch::Object);
}

// How the kinds of bean tree differ.
struct BeanTreeKind {
    // The growth anchor: the bottom part (else the roots), plus this offset.
    bool anchorIsBottomPart;
    engine::Vector3 anchorOffset;
    // Growth ends once the tree's local scale x has reached this.
    float endThreshold;
    // The branches' own box collider is switched on at the end (else any 2D collider).
    bool boxColliderOnBranches;
};

// What the three bean-tree builders share: the tree's parts and branches, and the growth out of
// the ground. The tree rises from its anchor along the sine's rise from its minimum towards the
// next maximum, its height offset scaled with it; the branches take the hero only once it has
// grown.
//
// A C++ helper only: each builder registers itself with the script base as its direct base.
template <class Tree>
class BeanTreeGrowth : public engine::ScriptComponent {
  public:
    using Branch = BeanTreeBranch<Tree>;

    // The growth: (sin(time) + 1) / (range x 2 + minSize) from time = StartPhase on.
    static constexpr float MinSize = 0.001f;
    static constexpr float Range = 0.999f;
    static constexpr float Speed = 1;
    static constexpr float StartPhase = 4.5f;  // radians, just before the sine's minimum

    engine::Shared<::game::BranchTypeToObjectDictionary> BranchTypeToObjectDictionary;
    int TreeSize = 0;
    engine::Handle<engine::GameObject> TopPart;
    engine::Handle<engine::GameObject> MiddlePart;
    engine::Handle<engine::GameObject> BottomPart;
    engine::Handle<engine::GameObject> Roots;
    engine::Vector2 topPartOrigin = Tree::DefaultTopPartOrigin;
    engine::Array<Branch> Branches;
    engine::List<engine::Handle<engine::GameObject>> ToDestroy = {};
    engine::Vector3 originRootsPos;
    engine::Vector3 originDiffer;

    // Starts the growth from scale 0.
    void MakeGrow() {
        engine::GameObject* anchor = (Tree::Kind.anchorIsBottomPart ? BottomPart : Roots).Get();
        if (anchor == nullptr) {
            engine::Log::Error(std::string(Tree::ClassName) + ": " + Name() + " has no " +
                               (Tree::Kind.anchorIsBottomPart ? "BottomPart" : "Roots") +
                               " to grow out of; it does not grow");
            return;
        }
        originRootsPos = anchor->GetTransform()->Position() + Tree::Kind.anchorOffset;
        originDiffer = GetTransform()->Position() - originRootsPos;
        GetTransform()->SetLocalScale({0, 0, 0});
        _growthStarted = true;
        GetGameObject()->SetActive(true);
        static_cast<Tree*>(this)->OnGrowthStarts();
        StartSequence("Grow", Grow());
    }

    engine::Sequence Grow() {
        static_cast<Tree*>(this)->BeforeFirstStep();
        co_await engine::NextFrame();
        static_cast<Tree*>(this)->OnFirstFrame();
        float time = StartPhase;
        engine::Transform* tree = GetTransform();
        for (;;) {
            if (tree->LocalScale().x >= Tree::Kind.endThreshold) {
                EnableBranches();
                co_return;
            }
            const float dt = engine::Time::DeltaTime();
            time += dt;
            const float num = (std::sin(time * Speed) + 1) / (Range * 2 + MinSize);
            tree->SetLocalScale({num, num, 1});
            tree->SetPosition(originRootsPos +
                              engine::Vector3(originDiffer.x, originDiffer.y * num, 0));
            co_await engine::WaitSeconds(dt);
        }
    }

    bool Grown() const { return _grown; }

  protected:
    // Hidden until grown (the village and swamp trees).
    void HideUnlessGrowing() {
        if (!_growthStarted) GetGameObject()->SetActive(false);
    }

    template <class F>
    void ForEachBranchObject(F&& f) const {
        for (const Branch& b : Branches) {
            if (engine::GameObject* go = b.Object.Get()) f(*go);
        }
    }

    // Hooks of the village tree; nothing for the others.
    void OnGrowthStarts() {}
    void BeforeFirstStep() {}
    void OnFirstFrame() {}

  private:
    void EnableBranches() {
        _grown = true;
        ForEachBranchObject([](engine::GameObject& go) {
            engine::Collider2D* collider =
                Tree::Kind.boxColliderOnBranches
                    ? static_cast<engine::Collider2D*>(go.GetComponent<engine::BoxCollider2D>())
                    : go.GetComponent<engine::Collider2D>();
            if (collider != nullptr) collider->SetEnabled(true);
        });
    }

    bool _growthStarted = false;
    bool _grown = false;
};

// The fields the three builders declare alike, in their declared order (`Extra` adds a
// builder's own fields at its place: between TreeSize and TopPart for the village tree).
template <class Tree>
void ReflectBeanTreeHead(engine::ClassBuilder<Tree>& c) {
    c.Field("BranchTypeToObjectDictionary", &Tree::BranchTypeToObjectDictionary)
        .Field("TreeSize", &Tree::TreeSize);
}
template <class Tree>
void ReflectBeanTreeParts(engine::ClassBuilder<Tree>& c) {
    c.Field("TopPart", &Tree::TopPart)
        .Field("MiddlePart", &Tree::MiddlePart)
        .Field("BottomPart", &Tree::BottomPart);
}
template <class Tree>
void ReflectBeanTreeRootsAndBranches(engine::ClassBuilder<Tree>& c) {
    c.Field("Roots", &Tree::Roots)
        .Field("topPartOrigin", &Tree::topPartOrigin)
        .Field("Branches", &Tree::Branches);
}
template <class Tree>
void ReflectBeanTreeTail(engine::ClassBuilder<Tree>& c) {
    c.Field("ToDestroy", &Tree::ToDestroy)
        .Field("originRootsPos", &Tree::originRootsPos)
        .Field("originDiffer", &Tree::originDiffer);
    c.Method("MakeGrow", &Tree::MakeGrow);
    c.SequenceMethod("Grow", &Tree::Grow);
}

}  // namespace game
