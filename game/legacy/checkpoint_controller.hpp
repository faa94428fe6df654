#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc_type.hpp"

namespace game {

class NPC;

// The earlier checkpoint controller. At start it records the level's enemies (tagged "NPC") and
// souls (tagged "Soul") with their positions and the hero's lives and hit points; between two
// checkpoints it keeps what died and what was collected. Reset() re-creates those from
// templates, puts the hero back at its respawn point with the recorded lives and hit points and,
// during a first-chapter boss fight, replaces the boss with a fresh one and starts it.
//
// The hero is the live one (FSMCharacterControl); in a scene that holds only the earlier hero
// (CharacterControl) that one is recorded and put back instead.
class CheckpointController : public engine::ScriptComponent {
    ENGINE_CLASS(CheckpointController)
  public:
    static inline engine::Handle<CheckpointController> Instance;

    static constexpr int SmallNpcSouls = 3;
    static constexpr int OtherNpcSouls = 5;
    // The first-chapter boss's class and its start, reached by name.
    static constexpr const char* BossClassName = "Village_Boss_NPC";
    static constexpr const char* BossActivateMethod = "Activate";

    struct NPCinfo {
        ENGINE_CLASS(NPCinfo)
      public:
        static constexpr bool kSerializable = true;

        std::string Name;
        NPCtype Type = NPCtype::Small;
        engine::Vector2 StartingPosition;
    };

    engine::Handle<engine::GameObject> SoulTemplate;
    engine::Handle<engine::GameObject> SmallNPCTemplate;
    engine::Handle<engine::GameObject> LargeNPCTemplate;
    engine::Handle<engine::GameObject> BossNPCTemplate;
    bool IsActiveBoss = false;
    int Lives = 0;
    int HitPoints = 0;
    engine::Array<NPCinfo> StartingSouls;
    engine::Array<NPCinfo> StartingNpcs;
    engine::List<NPCinfo> NPCsDiedSinceCheckpoint;
    engine::List<NPCinfo> SoulsCollectedSinceCheckpoint;
    // Taken off the HUD's soul count at a reset.
    int SoulsCollected = 0;
    NPCinfo _bossInfo;
    engine::Handle<engine::GameObject> _boss;

    void Start() override;

    void RegisterNPCDied(NPC* npc);
    void RegisterCollectedSoul(engine::GameObject* soul);
    void CheckpointReached();
    void Reset();

  private:
    void RecordHero();
    void ResetDiedNPCs();
    void ResetCollectedSouls();
    void ResetHero();
    void ResetBoss();
    // A copy of `source` at (position, 0) named `name`, switched on; null (logged) without source.
    engine::GameObject* Recreate(const engine::Handle<engine::GameObject>& source,
                                 const char* field, const NPCinfo& at);
};

}  // namespace game
