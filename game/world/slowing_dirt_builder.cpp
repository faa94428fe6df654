/*
 * Moves the hero in and out of the slowing-dirt state and manages the footprint pieces laid
 * meanwhile. Active makes this builder the hero's DirtBuilder, SetDirtTo adds pieces to Deformers,
 * FixedUpdate drags each piece's two points after the feet it was given, and Inactive undoes it
 * all. Deformers is the shared state: its handles may outlive their pieces, so each loop checks
 * them for null.
 */
#include "game/world/slowing_dirt_builder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(SlowingDirtBuilder, "Assets.Scripts.AdditionalObjects.SlowingDirtBuilder",
                "Assets.Scripts.AdditionalObjects.InteractableObj");
ENGINE_REGISTER(DeformerHelp, "Assets.Scripts.AdditionalObjects.DeformerHelp",
                engine::kScriptComponentClassName);

void SlowingDirtBuilder::Reflect(engine::ClassBuilder<SlowingDirtBuilder>& c) {
    using S = SlowingDirtBuilder;
    c.Field("Deformers", &S::Deformers)
        .Field("DeformTemplate", &S::DeformTemplate)
        .Field("_transform", &S::_transform, engine::Private);
}

void DeformerHelp::Reflect(engine::ClassBuilder<DeformerHelp>& c) {
    using S = DeformerHelp;
    c.Field("FirstPoint", &S::FirstPoint)
        .Field("InitialFpPosition", &S::InitialFpPosition)
        .Field("FirstPointConnect", &S::FirstPointConnect)
        .Field("SecondPoint", &S::SecondPoint)
        .Field("SecondPointConnect", &S::SecondPointConnect);
}

void SlowingDirtBuilder::Start() {
    _transform = GetTransform();
}

void SlowingDirtBuilder::Active() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr || !hero->Fsm) return;
    // A current state with no way out by this transition is left alone, and DirtBuilder with it.
    if (hero->Fsm->CurrentState()->GetOutputState(Transition::CharacterSlowingDirt) ==
        StateID::NullStateID)
        return;
    // The transition comes before the assignment, so whatever runs inside SetTransition still sees
    // the previous DirtBuilder.
    hero->SetTransition(Transition::CharacterSlowingDirt);
    hero->DirtBuilder = this;
}

void SlowingDirtBuilder::Inactive() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        hero->SetTransition(Transition::CharacterRun);
        hero->DirtBuilder = nullptr;
    }
    for (const auto& piece : Deformers) {
        if (DeformerHelp* d = piece.Get()) engine::Destroy(d->GetGameObject());
    }
    Deformers.Clear();
}

void SlowingDirtBuilder::SetDirtTo(engine::Transform* first, engine::Transform* second) {
    if (first == nullptr || second == nullptr) return;
    auto& pieces = Deformers.Items();
    // Room is made before the new piece is added: with A and B in the list, A goes and C joins,
    // leaving B and C.
    if (pieces.size() > 1) {
        if (DeformerHelp* oldest = pieces.front().Get()) engine::Destroy(oldest->GetGameObject());
        pieces.erase(pieces.begin());
    }
    engine::GameObject* source = DeformTemplate.Get();
    if (source == nullptr) {
        engine::Log::Error("SlowingDirtBuilder: " + Name() + " has no footprint template");
        return;
    }
    // The piece starts under the first foot but at the dirt's own height, on the z = 0 plane.
    const engine::Vector3 at(first->Position().x, GetTransform()->Position().y, 0);
    engine::GameObject* copy = engine::Instantiate(source, at, engine::Quaternion::Identity());
    if (copy == nullptr) return;
    copy->SetActive(true);
    DeformerHelp* piece = copy->GetComponent<DeformerHelp>();
    if (piece == nullptr) {
        engine::Log::Error("SlowingDirtBuilder: the footprint template of " + Name() +
                           " has no DeformerHelp");
        engine::Destroy(copy);
        return;
    }
    pieces.push_back(piece);
    piece->FirstPointConnect = first;
    piece->SecondPointConnect = second;
    // FixedUpdate measures the stretch from this point, not from the other foot.
    piece->InitialFpPosition = at;
}

void SlowingDirtBuilder::FixedUpdate() {
    if (Deformers.Empty()) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    // A hero scaled -1 in x gives a lead of -0.1, so the handles stay ahead when it faces the
    // other way.
    const float lead =
        hero != nullptr ? HandleLead * hero->GetTransform()->LocalScale().x : HandleLead;
    for (const auto& handle : Deformers) {
        DeformerHelp* piece = handle.Get();
        if (piece == nullptr) continue;
        engine::Transform* firstPoint = piece->FirstPoint.Get();
        if (firstPoint != nullptr) {
            // Measured before the point is moved below, so it judges where the previous step left
            // it; z is ignored.
            const engine::Vector3 p = firstPoint->Position();
            const engine::Vector3 start = piece->InitialFpPosition;
            if (engine::Vector2::Distance({p.x, p.y}, {start.x, start.y}) > MaxStretch) {
                // The entry stays in the list being walked; SetDirtTo or Inactive drops it later.
                engine::Destroy(piece->GetGameObject());
                continue;
            }
        }
        if (firstPoint != nullptr && piece->FirstPointConnect)
            firstPoint->SetPosition(piece->FirstPointConnect->Position() +
                                    engine::Vector3(lead, 0, 0));
        if (engine::Transform* secondPoint = piece->SecondPoint.Get();
            secondPoint != nullptr && piece->SecondPointConnect)
            secondPoint->SetPosition(piece->SecondPointConnect->Position() +
                                     engine::Vector3(lead, 0, 0));
    }
}

}  // namespace game
