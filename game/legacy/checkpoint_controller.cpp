/*
 * Rolls the level back to its last checkpoint from two kinds of records: a snapshot of the level
 * that Start() takes once, and lists of what has died or been collected since the checkpoint. The
 * lists identify things by name, and a reset looks each name up in the snapshot to learn where the
 * copy goes. SoulsCollected links the steps: registering a soul and re-creating enemies add to it,
 * then the soul step takes the sum off the HUD and zeroes it. Start() has to run before a reset
 * can find anything.
 */
#include "game/legacy/checkpoint_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/enemies/npc.hpp"
#include "game/legacy/character_control.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER_RECORD(CheckpointController::NPCinfo,
                       "Assets.Scripts.CheckpointController+NPCinfo");

void CheckpointController::NPCinfo::Reflect(engine::ClassBuilder<NPCinfo>& c) {
    c.Field("Name", &NPCinfo::Name);
    c.Field("Type", &NPCinfo::Type);
    c.Field("StartingPosition", &NPCinfo::StartingPosition);
}

ENGINE_REGISTER(CheckpointController, "Assets.Scripts.CheckpointController",
                engine::kScriptComponentClassName);

void CheckpointController::Reflect(engine::ClassBuilder<CheckpointController>& c) {
    using C = CheckpointController;
    // The strings are lookup names, separate from the C++ identifiers: ResetBoss() finds the
    // boss's start method by such a name, so renaming a member here does not rename what others
    // look up.
    c.Field("SoulTemplate", &C::SoulTemplate)
        .Field("SmallNPCTemplate", &C::SmallNPCTemplate)
        .Field("LargeNPCTemplate", &C::LargeNPCTemplate)
        .Field("BossNPCTemplate", &C::BossNPCTemplate)
        .Field("IsActiveBoss", &C::IsActiveBoss)
        .Field("Lives", &C::Lives)
        .Field("HitPoints", &C::HitPoints)
        .Field("StartingSouls", &C::StartingSouls)
        .Field("StartingNpcs", &C::StartingNpcs)
        .Field("NPCsDiedSinceCheckpoint", &C::NPCsDiedSinceCheckpoint)
        .Field("SoulsCollectedSinceCheckpoint", &C::SoulsCollectedSinceCheckpoint)
        .Field("SoulsCollected", &C::SoulsCollected)
        .Field("_bossInfo", &C::_bossInfo, engine::Private)
        .Field("_boss", &C::_boss, engine::Private)
        .Method("CheckpointReached", &C::CheckpointReached)
        .Method("Reset", &C::Reset);
}

namespace {

// Drops the depth; Recreate() places its copies at z = 0.
engine::Vector2 Flat(engine::GameObject* object) {
    const engine::Vector3 p = object->GetTransform()->Position();
    return {p.x, p.y};
}

// The name is the only key, so names need to be unique within a list: of two entries sharing one,
// the first is found both times and both copies land on its position. The result points into
// `list` and holds only while that array is not replaced.
const CheckpointController::NPCinfo* FirstNamed(
    const engine::Array<CheckpointController::NPCinfo>& list, const std::string& name) {
    for (const auto& info : list) {
        if (info.Name == name) return &info;
    }
    return nullptr;
}

}  // namespace

void CheckpointController::Start() {
    // A second controller leaves before it records anything, so Instance and the first one's
    // snapshot stay in force.
    if (CheckpointController* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    const auto npcs = engine::GameObject::FindGameObjectsWithTag("NPC");
    StartingNpcs = engine::Array<NPCinfo>(static_cast<int>(npcs.size()));
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        engine::GameObject* object = npcs[i];
        // A reference, so the writes below fill the array entry in place. Type keeps its default
        // here; a dead enemy's kind comes from RegisterNPCDied().
        NPCinfo& info = StartingNpcs[static_cast<int>(i)];
        info.Name = object->Name();
        info.StartingPosition = Flat(object);
        NPC* npc = object->GetComponent<NPC>();
        if (npc == nullptr) {
            engine::Log::Error("CheckpointController: " + object->Name() +
                               " is tagged \"NPC\" but carries no NPC");
        } else if (npc->Type() == NPCtype::Boss) {
            // Copied only after name and position are filled in, because ResetBoss() rebuilds the
            // boss from this record alone. With several bosses the last one found wins.
            _bossInfo = info;
            _boss = object;
        }
    }
    const auto souls = engine::GameObject::FindGameObjectsWithTag("Soul");
    StartingSouls = engine::Array<NPCinfo>(static_cast<int>(souls.size()));
    for (std::size_t i = 0; i < souls.size(); ++i) {
        NPCinfo& info = StartingSouls[static_cast<int>(i)];
        info.Name = souls[i]->Name();
        info.StartingPosition = Flat(souls[i]);
    }
    RecordHero();
}

// Tries the two heroes in the same order as ResetHero(), so the numbers go back to the kind of
// hero they came from. Without a hero the previously recorded numbers stay.
void CheckpointController::RecordHero() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        Lives = hero->Lives;
        HitPoints = hero->HitPoints;
    } else if (CharacterControl* earlier = CharacterControl::Instance.Get()) {
        Lives = earlier->Lives;
        HitPoints = earlier->HitPoints;
    } else {
        engine::Log::Error("CheckpointController: there is no hero; its lives are not recorded");
    }
}

void CheckpointController::RegisterNPCDied(NPC* npc) {
    if (npc == nullptr || npc->Object() == nullptr) {
        engine::Log::Error("CheckpointController.RegisterNPCDied: no enemy was given");
        return;
    }
    // The name and kind are copied, so the record outlives the enemy. StartingPosition stays at
    // its default because the reset takes it from the start record.
    NPCinfo info;
    info.Name = npc->Object()->Name();
    info.Type = npc->Type();
    NPCsDiedSinceCheckpoint.Add(info);
}

void CheckpointController::RegisterCollectedSoul(engine::GameObject* soul) {
    if (soul == nullptr) {
        engine::Log::Error("CheckpointController.RegisterCollectedSoul: no soul was given");
        return;
    }
    ++SoulsCollected;
    NPCinfo info;
    info.Name = soul->Name();
    SoulsCollectedSinceCheckpoint.Add(info);
}

void CheckpointController::CheckpointReached() {
    NPCsDiedSinceCheckpoint.Clear();
    SoulsCollectedSinceCheckpoint.Clear();
    // Has to be zeroed together with the lists; a leftover would make the next reset take away
    // souls gained before this checkpoint.
    SoulsCollected = 0;
    RecordHero();
}

// Enemies must come before souls: ResetDiedNPCs() adds to SoulsCollected, and
// ResetCollectedSouls() subtracts the total from the HUD and zeroes it. Swapped, the enemies'
// share would stay on the HUD and be carried into the next reset.
void CheckpointController::Reset() {
    ResetDiedNPCs();
    ResetCollectedSouls();
    ResetHero();
    ResetBoss();
}

engine::GameObject* CheckpointController::Recreate(const engine::Handle<engine::GameObject>& source,
                                                   const char* field, const NPCinfo& at) {
    engine::GameObject* original = source.Get();
    if (original == nullptr) {
        engine::Log::Error(std::string("CheckpointController: ") + field + " is not set; " +
                           at.Name + " is not re-created");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(
        original, engine::Vector3(at.StartingPosition.x, at.StartingPosition.y, 0),
        engine::Quaternion::Identity());
    // The copy takes the recorded name so that its next death or collection is found in the start
    // list again. It is switched on explicitly, so an inactive template works too.
    copy->SetName(at.Name);
    copy->SetActive(true);
    return copy;
}

void CheckpointController::ResetDiedNPCs() {
    for (const NPCinfo& died : NPCsDiedSinceCheckpoint) {
        const NPCinfo* start = FirstNamed(StartingNpcs, died.Name);
        if (start == nullptr) {
            engine::Log::Error("CheckpointController: no enemy named " + died.Name +
                               " was there at the start; it is not re-created");
            continue;
        }
        // The kind is read from the death record and the position from the start record. Every
        // kind other than Small uses the large template.
        const bool small = died.Type == NPCtype::Small;
        Recreate(small ? SmallNPCTemplate : LargeNPCTemplate,
                 small ? "SmallNPCTemplate" : "LargeNPCTemplate", *start);
        SoulsCollected += small ? SmallNpcSouls : OtherNpcSouls;
    }
    NPCsDiedSinceCheckpoint.Clear();
}

void CheckpointController::ResetCollectedSouls() {
    for (const NPCinfo& collected : SoulsCollectedSinceCheckpoint) {
        const NPCinfo* start = FirstNamed(StartingSouls, collected.Name);
        if (start == nullptr) {
            engine::Log::Error("CheckpointController: no soul named " + collected.Name +
                               " was there at the start; it is not re-created");
            continue;
        }
        Recreate(SoulTemplate, "SoulTemplate", *start);
    }
    SoulsCollectedSinceCheckpoint.Clear();
    if (UIController* hud = UIController::Instance.Get()) {
        // With one small and one other enemy dead and two souls picked up, SoulsCollected is 3 + 5
        // + 2 = 10 here, so a HUD count of 25 becomes 15.
        hud->SetSouls(hud->SoulsCollected - SoulsCollected);
    } else {
        engine::Log::Error("CheckpointController: there is no HUD; its soul count is not reset");
    }
    SoulsCollected = 0;
}

// Lives and hit points are written before the display is refreshed, through the HUD for one hero
// and ShowLives() for the other. A missing HUD costs only the redraw.
void CheckpointController::ResetHero() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        hero->SetTransition(Transition::CharacterIdle);
        hero->GetTransform()->SetPosition(hero->StartPosition);
        hero->Lives = Lives;
        hero->HitPoints = HitPoints;
        if (UIController* hud = UIController::Instance.Get()) {
            hud->UpdateHpImage();
        } else {
            engine::Log::Error("CheckpointController: there is no HUD; its hearts are not redrawn");
        }
    } else if (CharacterControl* earlier = CharacterControl::Instance.Get()) {
        earlier->GetTransform()->SetPosition(earlier->StartPosition);
        earlier->Lives = Lives;
        earlier->HitPoints = HitPoints;
        // Back at the checkpoint with lives, a dead earlier hero plays on.
        earlier->IS_ALIVE = Lives > 0;
        earlier->ShowLives();
    } else {
        engine::Log::Error("CheckpointController: there is no hero to put back");
    }
}

void CheckpointController::ResetBoss() {
    if (!_boss || !IsActiveBoss) return;
    engine::Destroy(_boss.Get());
    engine::GameObject* boss = Recreate(BossNPCTemplate, "BossNPCTemplate", _bossInfo);
    // The handle moves to the copy so that the next reset replaces that one. Without a template it
    // becomes null, and later resets stop at the first test.
    _boss = boss;
    if (boss == nullptr) return;
    engine::Component* fight = boss->GetComponent(BossClassName);
    // A missing component, class or method all end as null, so the one check below covers the
    // three cases.
    const engine::MethodInfo* activate = fight != nullptr && fight->Class() != nullptr
                                             ? fight->Class()->FindMethod(BossActivateMethod)
                                             : nullptr;
    if (activate == nullptr) {
        engine::Log::Error("CheckpointController: the re-created boss has no " +
                           std::string(BossClassName) + " to start");
        return;
    }
    activate->invoke(fight, engine::Value());
}

}  // namespace game
