#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/snapshot_hud.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/in_game_menu_states.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

class WinScreenHolder;

// The level's HUD, on the level's canvas: the screens over the game (pause with its resume
// countdown, the restart and menu confirmations, the death screen, the rewarded-video continue
// offer, the win screen with its grading, the final titles) and what the player sees while
// playing (hearts, souls counter, chapter title, boss bar, action button and touch controls).
// The hero, the level objects, the bosses, the snapshots, the tutorial and the gamepad reach the
// HUD through Instance.
//
// Links the scene should give but does not are logged and their step is skipped; the death and
// win screens are made from their templates once per scene and reused.
class UIController : public engine::ScriptComponent, public SnapshotHud {
    ENGINE_CLASS(UIController)
  public:
    static inline engine::Handle<UIController> Instance;

    static constexpr const char* DeathScreenTemplate = "Canvas/DeathScreen";
    static constexpr const char* WinScreenTemplate = "Canvas/WinScreen";
    static constexpr const char* CountDownTemplate = "Canvas/CountDown";
    static constexpr const char* ControlPanelTemplate = "Canvas/ControlPanel";
    static constexpr const char* JoystickTemplate = "Canvas/2 Ways Joystick";
    static constexpr int ActionButtonIndex = 3;  // child of the control panel
    static constexpr int MaxAdWatches = 3;       // continues per run of a level
    static constexpr float FirstBossMark = 0.666f;
    static constexpr float SecondBossMark = 0.333f;
    static constexpr float WholeBarParticles = 1500;
    static constexpr float AfterWatchedDelay = 0.1f;   // game seconds
    static constexpr float LooseHpEffectLifetime = 3;  // game seconds

    // Copied under the bar's image for every hit; kept switched off in the scene.
    engine::Handle<engine::GameObject> LooseHpParticleTemplate;
    engine::Handle<engine::GameObject> _deathScreen;
    engine::Handle<engine::GameObject> _winScreen;
    engine::Handle<engine::GameObject> PauseScreen;
    engine::Handle<engine::GameObject> RestartConfirmPanel;
    engine::Handle<engine::GameObject> ADPropositionScreen;
    engine::Handle<engine::GameObject> ToMenuConfirmPanel;
    engine::Handle<engine::GameObject> RestartWinConfirmPanel;
    engine::Handle<engine::GameObject> WinRestartButton;
    engine::Handle<engine::GameObject> WinToMenuButton;
    engine::Handle<engine::GameObject> _joystick;
    engine::Handle<engine::GameObject> ControlPanel;
    engine::Handle<engine::GameObject> PauseButton;
    engine::Handle<engine::GameObject> HitPoints;  // three hearts; child 0 of each is its fill
    engine::Handle<engine::GameObject> Souls;
    engine::Handle<engine::GameObject> ActionButton;
    engine::Handle<engine::GameObject> Countdown;
    engine::Handle<FSMCharacterControl> Character;  // the hero, taken at start
    engine::Handle<engine::Transform> CanvasPlayingTransform;
    engine::Handle<engine::Transform> CanvasPauseTransform;
    engine::Handle<engine::GameObject> BossHpHolder;
    engine::Handle<engine::Image> BossHpIndicatorImage;
    engine::Handle<engine::GameObject> FirstBossCheckpointObject;
    engine::Handle<engine::GameObject> SecondBossCheckpointObject;
    engine::Handle<engine::GameObject> FinalTitles;
    engine::Handle<engine::Text> SoulsText;
    int MaxSouls = 0;
    int SoulsCollected = 0;
    bool UIanimationInProgress = false;
    // Never stored in or restored from a snapshot: continues count on through restores.
    int AdWatches = 0;
    InGameMenuStates _currentState = InGameMenuStates::Playing;
    InGameMenuStates _previousState = InGameMenuStates::Playing;
    // Bound in the scene to the HUD's sound helper; every request goes without suffix.
    SoundAdditionalEvent SoundEvent;
    engine::Handle<WinScreenHolder> _winScreenHolder;
    engine::Handle<InteractableObj> ActionObject;
    // Localization keys of the chapter titles, chapter 1 first.
    engine::Array<std::string> ChapterNames{"Village",      "Swamp",          "Desert",
                                            "Dark Woods",   "Kingdom of Ice", "Flying islands",
                                            "Horror planet"};
    engine::Handle<engine::Text> ChapterText;
    int _maximumBossHp = 0;
    int _lastBossHp = 0;
    engine::Handle<NPC> _bossToUpdate;
    float _particlesToEmit = 0;
    bool _firstCheckpoint = false;
    bool _secondCheckpoint = false;
    engine::Handle<engine::GameObject> BossSeparator1;
    engine::Handle<engine::GameObject> BossSeparator2;

    void Start() override;
    void Update() override;

    // Screens and their states.
    void Pause();
    void ResumeButtonClick();
    void ResumeGame();
    void Restart();
    void ReturnToMenu();
    void RestartOk();
    void RestartNotOk();
    void ReturnToMenuOk();
    void ReturnToMenuNotOk();
    void WinRestartConfirm();
    void WinRestartNotOk();
    void RestartFromDeathScreen();
    void Lost();
    void Win();
    void SetWinScreen();
    // After the death or win screen has come up: the interstitial request.
    engine::Sequence WaitForAnimationDoneAndShowInterstitialAd();

    // The rewarded-video continue.
    void ShowWatchADPropositionScreen();
    void ConfirmWatchAd();
    void DeclineWatchAd();
    void AdWasWatched();
    engine::Sequence WaitForFrameAfterWatched();

    // Counters.
    void UpdateHpImage() override;
    void CalculateMaxSouls();
    void UpdateSouls();
    void AddSouls(int count);
    void SetSouls(int count);
    void BounceSoulsCounter();
    void ForceUpdateSouls() override;
    engine::Sequence SetterChapter();

    // The boss bar.
    void SetBossHpView(NPC* boss);
    void UpdateBossHpIndicator();
    void CheckpointActivation();

    // The action button and the touch buttons.
    void SetActionButtonActive(InteractableObj* obj);
    void SetActionButtonInactive();
    void Action();
    void Jump();
    void Fight();
    void Shoot();

    InGameMenuStates CurrentState() const { return _currentState; }
    // The live HUD for a caller outside it; none (logged once per call) in a scene without one.
    static UIController* InstanceFor(std::string_view caller);

  private:
    // Switches a link on or off; a missing one is logged and skipped.
    void SetLinkActive(const engine::Handle<engine::GameObject>& link, bool on,
                       std::string_view operation, std::string_view field);
    // The animator trigger "Hide" on a panel.
    void HidePanel(const engine::Handle<engine::GameObject>& panel, std::string_view operation,
                   std::string_view field);
    void Sound(const std::string& clip);
    // The hero taken at start; none (logged) in a level without one.
    FSMCharacterControl* Hero(std::string_view operation) const;
    // The play-time controls off: what the death and the win screen share.
    void HidePlayingControls(std::string_view operation);
    // A screen made from its template under the pause canvas, drawn below the other screens;
    // null (logged) when it cannot be made.
    engine::GameObject* MakeScreen(const char* path, std::string_view operation);
    engine::GameObject* MakeUnder(const char* path, const engine::Handle<engine::Transform>& parent,
                                  std::string_view parentField, std::string_view operation);
    void EmitLooseHp(int lost, float fillBefore);
    void PassBossMark(float fill, float mark, bool& passed,
                      const engine::Handle<engine::GameObject>& separator,
                      const engine::Handle<engine::GameObject>& marker, const char* separatorField,
                      const char* markerField);
};

}  // namespace game
