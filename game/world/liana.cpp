#include "game/world/liana.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(Liana, "Assets.Scripts.AdditionalObjects.Liana.Liana",
                "Assets.Scripts.AdditionalObjects.InteractableObj");
ENGINE_REGISTER(LianaWinter, "Assets.Scripts.AdditionalObjects.Liana.LianaWinter",
                "Assets.Scripts.AdditionalObjects.Liana.Liana");

void Liana::Reflect(engine::ClassBuilder<Liana>& c) {
    using S = Liana;
    c.Field("IsLeft", &S::IsLeft)
        .Field("LastLianaTime", &S::LastLianaTime)
        .Field("Transform", &S::Transform, engine::Private)
        .Field("BoxCollider", &S::BoxCollider, engine::Private)
        .Field("JumpOnTop", &S::JumpOnTop, engine::Private)
        .Field("SoundName", &S::SoundName);
}

void LianaWinter::Reflect(engine::ClassBuilder<LianaWinter>&) {}

void Liana::Start() {
    StartSequence("StartAfterFirstFrame", StartAfterFirstFrame());
}

engine::Sequence Liana::StartAfterFirstFrame() {
    co_await engine::EndOfFrame();
    TakeParts();
    if (!SoundName.empty()) co_return;
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    const int chapter = manager != nullptr ? manager->CurrentChapter : -1;
    SoundName = chapter == 4 ? "Climb_web" : chapter == 1 ? "Climb_plant" : "Climb_stones";
}

void LianaWinter::Start() {
    TakeParts();
}

void Liana::TakeParts() {
    Transform = GetTransform();
    BoxCollider = GetComponent<engine::BoxCollider2D>();
    if (!BoxCollider) {
        engine::Log::Error("Liana: " + Name() + " has no box collider; the hero cannot hold it");
        return;
    }
    CheckTop();
}

void Liana::CheckTop() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::Tilemap* map = hero != nullptr ? hero->Map.Get() : nullptr;
    engine::BoxCollider2D* box = BoxCollider.Get();
    if (map == nullptr || box == nullptr) {
        engine::Log::Error("Liana: " + Name() + " finds no tile map to test its top");
        return;
    }
    const engine::Vector3 above(GetTransform()->Position().x,
                                box->GetBounds().Max().y + map->CellSize().y, 0);
    if (map->GetTileDataAtLocal(map->WorldToLocal(above)) == engine::kEmptyTile) JumpOnTop = true;
}

void Liana::Active() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::BoxCollider2D* box = BoxCollider.Get();
    if (hero == nullptr || !hero->Fsm || box == nullptr) return;
    if (hero->Fsm->CurrentState()->GetOutputState(Transition::CharacterLiana) ==
        StateID::NullStateID)
        return;
    if (!(engine::Time::GameTime() - LastLianaTime > RegrabDelay)) return;
    if (!(hero->GetTransform()->Position().y < box->GetBounds().Max().y)) return;
    hero->LianaToHandle = this;
    hero->SetTransition(Transition::CharacterLiana);
}

}  // namespace game
