#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/fsm_types.hpp"

namespace game {

// What the chapter bosses share, used by composition.
//
// Every boss is a script component deriving directly from NPC (the checkpoint snapshot packs
// only components whose direct base is NPC, the script base or the level-object base), so
// nothing shared can live in a base class. A boss keeps its own registered fields (hit points,
// cooldown stamp, `_maximumHP`, stage flags, `Vulnarable` or its own gate, `_whitey`), declares
// its own `using OnBossDied = engine::Event<>;` and `OnBossDied OnBossDiedDelegate;` (the
// achievement rules subscribe by class), and calls these helpers from its NPC overrides:
//
//   void MyBoss::ApplyDamageWithDelay(int damage, float) {
//       if (!BossKit::AdmitHit(_lastDamageTime, kCooldown, Vulnarable)) return;
//       _hitPoints = SubtractHitPoints(_hitPoints, damage);
//       BossKit::RefreshBar();
//       SoundEvent().Invoke("Hurt_", true, 1, 4);
//       BossKit::PlayHard(AnimationSystem.Get(), kHitTrack, "hit");
//       StartSequence("Whitey", BossKit::Whitey(AnimationSystem, 0.33f, &_whitey));
//       if (_hitPoints <= 0) {
//           Vulnarable = false;
//           BossKit::RaiseDeath(OnBossDiedDelegate, _died);
//           return;
//       }
//       BossKit::SwitchStage(_hitPoints, _maximumHP, _firstCheckpointReached,
//                            _secondCheckpointReached, [this](Transition t) { SetTransition(t); });
//   }
//
// Each boss orders these steps as its own table says. Its activation calls ShowBar and
// SaveFightStart (or its arena trigger does, as BossFightZone does for the village boss); a
// vulnerable look runs VulnerablePulse as a sequence of the boss. All times are game time.
class BossKit {
  public:
    // Stage marks of the hit-point ratio.
    static constexpr float SecondStageRatio = 0.666f;
    static constexpr float ThirdStageRatio = 0.333f;
    // Pulse frequency of the vulnerable look.
    static constexpr float PulseSpeed = 2.6f;

    // The hit's cooldown and gate: true (and `lastDamageTime` stamped now) when the hit counts.
    // A dropped hit leaves the stamp alone.
    static bool AdmitHit(float& lastDamageTime, float cooldown, bool gateOpen);

    // After a hit that leaves the boss alive: requests FightState2 the first time the ratio
    // falls strictly below two thirds and FightState3 the first time below one third; both may
    // follow on one hit. A maximum of 0 or less switches nothing.
    static void SwitchStage(int hitPoints, int maximumHitPoints, bool& firstReached,
                            bool& secondReached, const std::function<void(Transition)>& request);

    // The staged machine of the later bosses, rebuilt into `fsm`: idle (which also returns to
    // itself) leads to the first fight state, the first to the second, the second to the third.
    static void BuildStageMachine(FSMSystem& fsm, std::shared_ptr<FSMState> idle,
                                  std::shared_ptr<FSMState> first, std::shared_ptr<FSMState> second,
                                  std::shared_ptr<FSMState> third);

    // Raises the death event once per boss: `raised` remembers it.
    static void RaiseDeath(const engine::Event<>& onBossDied, bool& raised);

    // Refreshes the HUD's boss bar; logged and skipped without a HUD.
    static void RefreshBar();
    // The bar's fill, or 1 (first stage) without a HUD or bar.
    static float BarFill();

    // The common start of a fight, in two steps that each boss (or its arena) orders as it
    // needs: the boss bar showing `boss`; then the hero's respawn point where the hero stands
    // and the two checkpoint snapshots. A missing HUD, bar, hero or snapshot manager is logged
    // (`who` names the caller) and its step skipped; the fight still runs.
    static void ShowBar(NPC& boss, const std::string& who);
    static void SaveFightStart(const std::string& who);
    // The same with the respawn point at a fixed point of the arena (x, y; the hero's z stays).
    static void SaveFightStart(const std::string& who, engine::Vector2 respawnPoint);

    // Switches to the boss-fight music; without the audio manager's music object the music
    // stays as it is (logged).
    static void StartBossMusic(const std::string& who);

    // The main camera hung under the arena's animator (keeping its place); logged and skipped
    // without either.
    static void HangCameraUnder(const engine::Component* animator, const std::string& who);

    // Sets `name` on `track` with attachment threshold 1 and no mix. Null (logged) without a
    // skeleton.
    static engine::TrackEntry* PlayHard(engine::SkeletonAnimation* skeleton, int track,
                                        const std::string& name, bool loop = false);
    static engine::TrackEntry* Play(engine::SkeletonAnimation* skeleton, int track,
                                    const std::string& name, bool loop);

    // The white hit flash over `time` seconds: white with a dark tint fading from white to
    // black. `whitey`, when given, is true while it runs. Flashes started while one runs run
    // alongside it.
    static engine::Sequence Whitey(engine::Handle<engine::SkeletonAnimation> skeleton, float time,
                                   bool* whitey);

    // The pulse of a vulnerable boss: while `holds()` is true, every frame "_Color" of every
    // material = (1, g, g, 1) with g = |cos(2.6 t)| (1 while `whitey()`); white again when it
    // ends. `loop` switches the "Vulnarable" sound loop on and off around it.
    static engine::Sequence VulnerablePulse(
        engine::Array<std::shared_ptr<engine::Material>> materials, std::function<bool()> holds,
        std::function<bool()> whitey, std::function<void(bool)> loop);

    // "_Color" of every material.
    static void Tint(const engine::Array<std::shared_ptr<engine::Material>>& materials,
                     engine::Color color);
};

}  // namespace game
