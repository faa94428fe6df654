/*
 * Runs the HUD of a level: a small state machine for the pause, confirmation, win and death
 * screens, together with the heart, soul and boss displays and the action button. Start claims
 * Instance, fills the counters and builds the joystick, control panel and countdown from
 * templates. _currentState decides what Escape does, and _previousState is where Escape returns to
 * from a confirmation. Win and Lost hide the play controls, show their screen and start a sequence
 * that waits for UIanimationInProgress to clear before it asks for an ad. Missing scene links are
 * logged and their step skipped, so the steps after them still run.
 */
#include "game/ui/hud/ui_controller.hpp"

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/services/advertising.hpp"
#include "game/foundation/dont_save_field.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/localization_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/services/advertisement_manager.hpp"
#include "game/ui/hud/win_screen_holder.hpp"
#include "game/world/coin_box.hpp"
#include "game/world/coin_soul.hpp"

namespace game {

ENGINE_REGISTER_ENUM(InGameMenuStates, {InGameMenuStates::Playing, "Playing"},
                     {InGameMenuStates::Pause, "Pause"}, {InGameMenuStates::WinScreen, "WinScreen"},
                     {InGameMenuStates::DeathScreen, "DeathScreen"},
                     {InGameMenuStates::ConfirmingScreen, "ConfirmingScreen"});
ENGINE_REGISTER(UIController, "Assets.Scripts.UI.UIController", engine::kScriptComponentClassName);

void UIController::Reflect(engine::ClassBuilder<UIController>& c) {
    // AdWatches is the one field here marked DontSaveField. It counts the continues granted for
    // videos and is raised just before a snapshot is loaded, so a value restored from that
    // snapshot would undo the count.
    c.Field("LooseHpParticleTemplate", &UIController::LooseHpParticleTemplate)
        .Field("_deathScreen", &UIController::_deathScreen, engine::Private)
        .Field("_winScreen", &UIController::_winScreen, engine::Private)
        .Field("PauseScreen", &UIController::PauseScreen)
        .Field("RestartConfirmPanel", &UIController::RestartConfirmPanel)
        .Field("ADPropositionScreen", &UIController::ADPropositionScreen)
        .Field("ToMenuConfirmPanel", &UIController::ToMenuConfirmPanel)
        .Field("RestartWinConfirmPanel", &UIController::RestartWinConfirmPanel)
        .Field("WinRestartButton", &UIController::WinRestartButton)
        .Field("WinToMenuButton", &UIController::WinToMenuButton)
        .Field("_joystick", &UIController::_joystick, engine::Private)
        .Field("ControlPanel", &UIController::ControlPanel)
        .Field("PauseButton", &UIController::PauseButton)
        .Field("HitPoints", &UIController::HitPoints)
        .Field("Souls", &UIController::Souls)
        .Field("ActionButton", &UIController::ActionButton)
        .Field("Countdown", &UIController::Countdown)
        .Field("Character", &UIController::Character)
        .Field("CanvasPlayingTransform", &UIController::CanvasPlayingTransform)
        .Field("CanvasPauseTransform", &UIController::CanvasPauseTransform)
        .Field("BossHpHolder", &UIController::BossHpHolder)
        .Field("BossHpIndicatorImage", &UIController::BossHpIndicatorImage)
        .Field("FirstBossCheckpointObject", &UIController::FirstBossCheckpointObject)
        .Field("SecondBossCheckpointObject", &UIController::SecondBossCheckpointObject)
        .Field("FinalTitles", &UIController::FinalTitles)
        .Field("SoulsText", &UIController::SoulsText)
        .Field("MaxSouls", &UIController::MaxSouls)
        .Field("SoulsCollected", &UIController::SoulsCollected)
        .Field("UIanimationInProgress", &UIController::UIanimationInProgress)
        .Field("AdWatches", &UIController::AdWatches, engine::Public | DontSaveField)
        .Field("_currentState", &UIController::_currentState, engine::Private)
        .Field("_previousState", &UIController::_previousState, engine::Private)
        .Field("SoundEvent", &UIController::SoundEvent)
        .Field("_winScreenHolder", &UIController::_winScreenHolder, engine::Private)
        .Field("ActionObject", &UIController::ActionObject)
        .Field("ChapterNames", &UIController::ChapterNames)
        .Field("ChapterText", &UIController::ChapterText)
        .Field("_maximumBossHp", &UIController::_maximumBossHp, engine::Private)
        .Field("_lastBossHp", &UIController::_lastBossHp, engine::Private)
        .Field("_bossToUpdate", &UIController::_bossToUpdate, engine::Private)
        .Field("_particlesToEmit", &UIController::_particlesToEmit, engine::Private)
        .Field("_firstCheckpoint", &UIController::_firstCheckpoint, engine::Private)
        .Field("_secondCheckpoint", &UIController::_secondCheckpoint, engine::Private)
        .Field("BossSeparator1", &UIController::BossSeparator1)
        .Field("BossSeparator2", &UIController::BossSeparator2);
    c.Method("Pause", &UIController::Pause)
        .Method("ResumeButtonClick", &UIController::ResumeButtonClick)
        .Method("ResumeGame", &UIController::ResumeGame)
        .Method("Restart", &UIController::Restart)
        .Method("ReturnToMenu", &UIController::ReturnToMenu)
        .Method("RestartOk", &UIController::RestartOk)
        .Method("RestartNotOk", &UIController::RestartNotOk)
        .Method("ReturnToMenuOk", &UIController::ReturnToMenuOk)
        .Method("ReturnToMenuNotOk", &UIController::ReturnToMenuNotOk)
        .Method("WinRestartConfirm", &UIController::WinRestartConfirm)
        .Method("WinRestartNotOk", &UIController::WinRestartNotOk)
        .Method("RestartFromDeathScreen", &UIController::RestartFromDeathScreen)
        .Method("ConfirmWatchAd", &UIController::ConfirmWatchAd)
        .Method("DeclineWatchAd", &UIController::DeclineWatchAd)
        .Method("ShowWatchADPropositionScreen", &UIController::ShowWatchADPropositionScreen)
        .Method("AdWasWatched", &UIController::AdWasWatched)
        .Method("CheckpointActivation", &UIController::CheckpointActivation);
    // These names are the same strings that StartSequence is given further down, so a renamed
    // sequence has to change in both places.
    c.SequenceMethod("SetterChapter", &UIController::SetterChapter)
        .SequenceMethod("WaitForFrameAfterWatched", &UIController::WaitForFrameAfterWatched)
        .SequenceMethod("WaitForAnimationDoneAndShowInterstitialAd",
                        &UIController::WaitForAnimationDoneAndShowInterstitialAd);
}

namespace {

// Builds the common log text. Operation "Pause" with NoLink("PauseScreen") gives
// "UIController.Pause: the scene gives no PauseScreen; that step is skipped".
std::string Skipped(std::string_view operation, std::string_view what) {
    return "UIController." + std::string(operation) + ": " + std::string(what) +
           "; that step is skipped";
}

std::string NoLink(std::string_view field) {
    return "the scene gives no " + std::string(field);
}

// The log text names SetWinScreen outright because that is the one caller; use from another method
// would need the operation passed in.
void ShowMark(const engine::Handle<engine::Image>& image, const engine::SpriteRef& sprite,
              std::string_view field) {
    if (engine::Image* mark = image.Get()) {
        mark->SetSprite(sprite);
        return;
    }
    engine::Log::Error(Skipped("SetWinScreen", "the win screen gives no " + std::string(field)));
}

// Logs the missing manager itself, so callers just test the result and leave out their own call.
InfoLoadManager* GameManager(std::string_view operation) {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr) engine::Log::Error(Skipped(operation, "there is no game manager"));
    return manager;
}

// The game ends with chapter 5, level 10. Without a manager the answer is false, so Win then keeps
// the ordinary win screen instead of the credits.
bool IsLastLevel(const InfoLoadManager* manager) {
    return manager != nullptr && manager->CurrentChapter == 5 && manager->CurrentLevel == 10;
}

// True for level 10 of whichever chapter is current, which includes the last level of the game.
bool IsTenthLevel(const InfoLoadManager* manager) {
    return manager != nullptr && manager->CurrentLevel == 10;
}

}  // namespace

// Gives the live HUD, or logs who asked and returns null. The caller must still test the result.
UIController* UIController::InstanceFor(std::string_view caller) {
    UIController* hud = Instance.Get();
    if (hud == nullptr)
        engine::Log::Error(std::string(caller) + ": there is no HUD in the scene; it does nothing");
    return hud;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void UIController::Start() {
    // A second HUD destroys its own object and leaves before it touches Instance, the counters or
    // the canvases, so the first one stays in charge.
    if (UIController* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    SnapshotHud::SetInstance(this, this);
    // Must come before UpdateHpImage below, which reads the hero's Lives through this link.
    Character = FSMCharacterControl::Instance.Get();
    AdWatches = 0;

    // The total has to be known before UpdateSouls, since the text shows it after the slash.
    CalculateMaxSouls();
    UpdateSouls();
    UpdateHpImage();
    StartSequence("SetterChapter", SetterChapter());

    // MakeUnder returns null on failure and has then logged the reason. The links made here may
    // therefore be empty, and the code that uses them has to check.
    _joystick =
        MakeUnder(JoystickTemplate, CanvasPlayingTransform, "CanvasPlayingTransform", "Start");
    ControlPanel =
        MakeUnder(ControlPanelTemplate, CanvasPlayingTransform, "CanvasPlayingTransform", "Start");
    if (engine::GameObject* panel = ControlPanel.Get()) {
        // The button is found by its place among the panel's children, so reordering the children
        // of the control panel template changes which object becomes the action button.
        engine::Transform* button = panel->GetTransform()->GetChild(ActionButtonIndex);
        if (button != nullptr) {
            ActionButton = button->GetGameObject();
        } else {
            engine::Log::Error(Skipped("Start", "the control panel has no action button"));
        }
    }
    Countdown = MakeUnder(CountDownTemplate, CanvasPauseTransform, "CanvasPauseTransform", "Start");
}

void UIController::Update() {
    // GetKeyDown reports the frame in which the key goes down, so holding Escape does not run
    // through several states.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    switch (_currentState) {
        case InGameMenuStates::Playing:
            Pause();
            break;
        case InGameMenuStates::Pause:
            ResumeButtonClick();
            break;
        case InGameMenuStates::WinScreen:
            // Escape on the win screen leaves for the menu at once, without the confirmation that
            // ReturnToMenu asks for.
            ReturnToMenuOk();
            break;
        case InGameMenuStates::DeathScreen:
            // Escape on the death screen restarts the level directly; RestartOk also puts the
            // state back to Playing.
            RestartOk();
            break;
        case InGameMenuStates::ConfirmingScreen:
            // The state does not tell whether a restart or a return to the menu was being
            // confirmed, so both panels get the hide trigger.
            RestartNotOk();
            ReturnToMenuNotOk();
            // Goes back to the screen under the question. Restart pressed on the pause screen
            // stores Pause in _previousState, so Escape here leads to Pause, and the next Escape
            // resumes the game.
            _currentState = _previousState;
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

void UIController::SetLinkActive(const engine::Handle<engine::GameObject>& link, bool on,
                                 std::string_view operation, std::string_view field) {
    // An empty link is logged with the operation and the field name, and the caller carries on
    // with its next step.
    if (engine::GameObject* object = link.Get()) {
        object->SetActive(on);
        return;
    }
    engine::Log::Error(Skipped(operation, NoLink(field)));
}

// Starts the hide animation and returns while the panel is still active. Switching it off is left
// to UIAnimation::DeactivateEvent, so a panel without an animator stays visible and is logged.
void UIController::HidePanel(const engine::Handle<engine::GameObject>& panel,
                             std::string_view operation, std::string_view field) {
    engine::GameObject* object = panel.Get();
    if (object == nullptr) {
        engine::Log::Error(Skipped(operation, NoLink(field)));
        return;
    }
    auto* animator = object->GetComponent<engine::Animator>();
    if (animator == nullptr) {
        engine::Log::Error(Skipped(operation, std::string(field) + " has no animator"));
        return;
    }
    animator->SetTrigger("Hide");
}

void UIController::Sound(const std::string& clip) {
    SoundEvent.Invoke(clip, false, 0, 0);
}

// Logs a missing hero under the operation's name and returns null, so the input methods can be a
// single guarded call.
FSMCharacterControl* UIController::Hero(std::string_view operation) const {
    FSMCharacterControl* hero = Character.Get();
    if (hero == nullptr) engine::Log::Error(Skipped(operation, "there is no hero in the level"));
    return hero;
}

// Makes a copy of a template under a canvas. It returns null, after logging, when the parent link
// is empty or the template cannot be loaded; the parent is checked first, so nothing is loaded
// without a place to put it.
engine::GameObject* UIController::MakeUnder(const char* path,
                                            const engine::Handle<engine::Transform>& parent,
                                            std::string_view parentField,
                                            std::string_view operation) {
    engine::Transform* under = parent.Get();
    if (under == nullptr) {
        engine::Log::Error(Skipped(operation, NoLink(parentField) + " for \"" + path + "\""));
        return nullptr;
    }
    auto source = engine::Resources::LoadTemplate(path);
    if (!source) {
        engine::Log::Error("UIController: the template \"" + std::string(path) + "\" is missing");
        return nullptr;
    }
    return engine::Instantiate(*source, under, false);
}

engine::GameObject* UIController::MakeScreen(const char* path, std::string_view operation) {
    engine::GameObject* screen =
        MakeUnder(path, CanvasPauseTransform, "CanvasPauseTransform", operation);
    // The new screen becomes the first child of the pause canvas, so the countdown that Start made
    // there comes after it in the child order.
    if (screen != nullptr) screen->GetTransform()->SetAsFirstSibling();
    return screen;
}

void UIController::HidePlayingControls(std::string_view operation) {
    // The joystick and the control panel are built in Start, where a failure was already logged,
    // so an empty link is passed over silently. The four links below come from the scene and are
    // reported through SetLinkActive.
    if (engine::GameObject* joystick = _joystick.Get()) joystick->SetActive(false);
    if (engine::GameObject* panel = ControlPanel.Get()) panel->SetActive(false);
    SetLinkActive(PauseButton, false, operation, "PauseButton");
    SetLinkActive(PauseScreen, false, operation, "PauseScreen");
    SetLinkActive(Souls, false, operation, "Souls");
    SetLinkActive(HitPoints, false, operation, "HitPoints");
}

// ---------------------------------------------------------------------------------------------
// Pause, confirmations, restart

void UIController::Pause() {
    Sound("Click");
    Sound("Menu_down");
    // Time stays stopped until something sets the scale again: the countdown after a resume, or
    // RestartOk and RestartFromDeathScreen, which set it to 1.
    engine::Time::SetTimeScale(0);
    SetLinkActive(PauseScreen, true, "Pause", "PauseScreen");
    _currentState = InGameMenuStates::Pause;
    // A resume countdown still running would give the time back under the pause screen; the
    // next resume starts a fresh one.
    if (engine::GameObject* countdown = Countdown.Get()) countdown->SetActive(false);
    // Asked for last, when time is already stopped and the state is Pause, so the level does not
    // run on behind the ad.
    AdvertisementManager::ShowInterstitialAd();
}

void UIController::ResumeButtonClick() {
    // While a panel is still moving the click is dropped. This keeps a second click from
    // triggering another hide and restarting the countdown.
    if (UIanimationInProgress) return;
    Sound("Menu_up");
    Sound("Click");
    // The countdown gives the time scale back when it has counted down.
    SetLinkActive(Countdown, true, "ResumeButtonClick", "Countdown");
    // The state is Playing as soon as the countdown starts, although the time scale is not back
    // yet. Escape during the countdown therefore calls Pause, which switches the countdown off
    // again.
    _currentState = InGameMenuStates::Playing;
    HidePanel(PauseScreen, "ResumeButtonClick", "PauseScreen");
}

void UIController::ResumeGame() {
    // Changes the state alone; the time scale, the countdown and the pause screen are not touched
    // here.
    _currentState = InGameMenuStates::Playing;
}

void UIController::Restart() {
    if (UIanimationInProgress) return;
    Sound("Click");
    // The current state has to be stored before the next line replaces it, or Escape would return
    // to ConfirmingScreen itself.
    _previousState = _currentState;
    _currentState = InGameMenuStates::ConfirmingScreen;
    SetLinkActive(RestartConfirmPanel, true, "Restart", "RestartConfirmPanel");
}

void UIController::ReturnToMenu() {
    if (UIanimationInProgress) return;
    Sound("Click");
    // Same order as in Restart: remember the screen underneath first, then mark the question as
    // open.
    _previousState = _currentState;
    _currentState = InGameMenuStates::ConfirmingScreen;
    SetLinkActive(ToMenuConfirmPanel, true, "ReturnToMenu", "ToMenuConfirmPanel");
}

void UIController::RestartOk() {
    // A restart from the pause screen arrives here with the time scale at 0, and nothing else in
    // this method sets it back.
    engine::Time::SetTimeScale(1);
    Sound("Click");
    if (InfoLoadManager* manager = GameManager("RestartOk")) manager->ReloadCurrentLevel();
    _currentState = InGameMenuStates::Playing;
}

void UIController::RestartNotOk() {
    Sound("Click");
    HidePanel(RestartConfirmPanel, "RestartNotOk", "RestartConfirmPanel");
}

void UIController::ReturnToMenuOk() {
    Sound("Click");
    // The menu is reached through the same loader as the levels, with -1 for both chapter and
    // level.
    if (InfoLoadManager* manager = GameManager("ReturnToMenuOk")) manager->LoadLevel(-1, -1);
}

void UIController::ReturnToMenuNotOk() {
    Sound("Click");
    HidePanel(ToMenuConfirmPanel, "ReturnToMenuNotOk", "ToMenuConfirmPanel");
}

void UIController::WinRestartConfirm() {
    _previousState = _currentState;
    _currentState = InGameMenuStates::ConfirmingScreen;
    Sound("Click");
    SetLinkActive(RestartWinConfirmPanel, true, "WinRestartConfirm", "RestartWinConfirmPanel");
}

void UIController::WinRestartNotOk() {
    Sound("Click");
    // Switched off directly instead of through HidePanel, so this panel needs no animator and
    // disappears without a hide animation.
    SetLinkActive(RestartWinConfirmPanel, false, "WinRestartNotOk", "RestartWinConfirmPanel");
}

void UIController::RestartFromDeathScreen() {
    engine::Time::SetTimeScale(1);
    Sound("Click");
    if (InfoLoadManager* manager = GameManager("RestartFromDeathScreen"))
        manager->ReloadCurrentLevel();
}

// ---------------------------------------------------------------------------------------------
// Death and win screens

void UIController::Lost() {
    _currentState = InGameMenuStates::DeathScreen;
    HidePlayingControls("Lost");
    // The death screen is built on the first loss and kept. Later losses switch the same object on
    // again; if building failed, the link is still empty and the next loss tries once more.
    if (engine::GameObject* screen = _deathScreen.Get()) {
        screen->SetActive(true);
    } else {
        _deathScreen = MakeScreen(DeathScreenTemplate, "Lost");
    }
    StartSequence("WaitForAnimationDoneAndShowInterstitialAd",
                  WaitForAnimationDoneAndShowInterstitialAd());
}

engine::Sequence UIController::WaitForAnimationDoneAndShowInterstitialAd() {
    // The screen's show animation begins in the next frame and runs on real time.
    co_await engine::NextFrame();
    // Without the wait for a frame above, the mark would not be set yet, this condition would hold
    // at once and the ad would open before the screen's animation.
    co_await engine::WaitUntil([this] { return !UIanimationInProgress; });
    AdvertisementManager::ShowInterstitialAd();
}

void UIController::Win() {
    _currentState = InGameMenuStates::WinScreen;
    HidePlayingControls("Win");
    // Both buttons are switched on for an ordinary win; the last-level branch below switches them
    // off again.
    SetLinkActive(WinRestartButton, true, "Win", "WinRestartButton");
    SetLinkActive(WinToMenuButton, true, "Win", "WinToMenuButton");
    if (engine::GameObject* screen = _winScreen.Get()) {
        screen->SetActive(true);
    } else if (engine::GameObject* made = MakeScreen(WinScreenTemplate, "Win")) {
        _winScreen = made;
        // The holder is looked up once, when the screen is built. A reused screen keeps the holder
        // found then, and SetWinScreen relies on it for the marks and stars.
        _winScreenHolder = made->GetComponent<WinScreenHolder>();
    }
    StartSequence("WaitForAnimationDoneAndShowInterstitialAd",
                  WaitForAnimationDoneAndShowInterstitialAd());

    // This runs after the win screen is set up and hides it again. SetWinScreen still follows in
    // both cases, so the last level is graded and its stars recorded behind the credits.
    if (IsLastLevel(InfoLoadManager::Instance.Get())) {
        // After the last boss the credits roll instead; they end in the main menu.
        SetLinkActive(BossHpHolder, false, "Win", "BossHpHolder");
        SetLinkActive(WinRestartButton, false, "Win", "WinRestartButton");
        SetLinkActive(WinToMenuButton, false, "Win", "WinToMenuButton");
        if (engine::GameObject* screen = _winScreen.Get()) screen->SetActive(false);
        SetLinkActive(FinalTitles, true, "Win", "FinalTitles");
    }
    SetWinScreen();
}

void UIController::SetWinScreen() {
    // Objects switched off by distance are not found, so they do not spoil the grade.
    bool enemiesDefeated = true;
    // One enemy with hit points left decides the mark, so the search stops there. An object
    // without an NPC component is logged and does not count against the player.
    for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag("NPC")) {
        const NPC* npc = enemy->GetComponent<NPC>();
        if (npc == nullptr) {
            engine::Log::Error("UIController.SetWinScreen: " + enemy->Name() +
                               " is tagged \"NPC\" but has no enemy component; it is not graded");
            continue;
        }
        if (npc->HitPoints() > 0) {
            enemiesDefeated = false;
            break;
        }
    }
    // A soul still found by its tag counts as not collected; with none found, including in a level
    // that has no souls, the mark is given.
    const bool soulsCollected = engine::GameObject::FindGameObjectsWithTag("Soul").empty();

    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // Level 10 of a chapter is graded as complete whatever was left behind: both marks are shown
    // and three stars given.
    const bool tenthLevel = IsTenthLevel(manager);
    const bool enemiesMark = enemiesDefeated || tenthLevel;
    const bool soulsMark = soulsCollected || tenthLevel;
    int stars = 1;
    // One star is given for finishing and one more for each goal. All enemies beaten with a soul
    // left over gives 2 stars on level 4, but 3 on level 10.
    if ((enemiesDefeated && soulsCollected) || tenthLevel) {
        stars = 3;
    } else if (enemiesDefeated || soulsCollected) {
        stars = 2;
    }

    if (WinScreenHolder* holder = _winScreenHolder.Get()) {
        ShowMark(holder->EnemiesFallImage, enemiesMark ? holder->OkImage : holder->NotOkImage,
                 "EnemiesFallImage");
        ShowMark(holder->SoulsCollectedImage, soulsMark ? holder->OkImage : holder->NotOkImage,
                 "SoulsCollectedImage");
        if (engine::GameObject* platform = holder->StarPlatform.Get()) {
            // Stars are children 0 to 2 of the platform. With stars = 2, children 0 and 1 go on
            // and child 2 goes off; switching off explicitly matters because the screen can be
            // reused from an earlier win.
            for (int star = 0; star < 3; ++star) {
                engine::Transform* child = platform->GetTransform()->GetChild(star);
                if (child == nullptr) {
                    engine::Log::Error(Skipped("SetWinScreen", "the star platform has no star " +
                                                                   std::to_string(star + 1)));
                    continue;
                }
                child->GetGameObject()->SetActive(star < stars);
            }
        } else {
            engine::Log::Error(Skipped("SetWinScreen", "the win screen gives no StarPlatform"));
        }
    } else {
        engine::Log::Error(Skipped("SetWinScreen", "there is no win screen to show the grade"));
    }

    // Checked after the display, so a missing manager still leaves the grade on screen; likewise a
    // missing win screen does not keep the stars from being recorded.
    if (manager == nullptr) {
        engine::Log::Error(Skipped("SetWinScreen", "there is no game manager to record the stars"));
        return;
    }
    manager->LevelCompleted(stars, 1);
}

// ---------------------------------------------------------------------------------------------
// The rewarded-video continue

void UIController::ShowWatchADPropositionScreen() {
    // Without a started ad manager no video can be shown, whatever the network holds.
    const AdvertisementManager* ads = AdvertisementManager::Instance.Get();
    if (ads == nullptr || !ads->iOSAdController ||
        !engine::Advertising::Current().IsRewardedVideoLoaded()) {
        engine::Log::Info("reward video not available");
        // With no video ready the offer is left out and the player goes straight to the death
        // screen, the same end as declining.
        Lost();
        return;
    }
    engine::Log::Info("reward video available");
    Sound("Menu_down");
    SetLinkActive(ADPropositionScreen, true, "ShowWatchADPropositionScreen", "ADPropositionScreen");
}

void UIController::ConfirmWatchAd() {
    engine::Log::Info("reward video start try");
    AdvertisementManager* ads = AdvertisementManager::Instance.Get();
    if (ads != nullptr && ads->iOSAdController) {
        // One handler however often the offer is accepted: one video grants one continue.
        ads->iOSAdController->adWatched.Remove(this, &UIController::AdWasWatched);
        // The handler stays registered until WaitForFrameAfterWatched takes it off, which happens
        // after a video was reported as watched.
        ads->iOSAdController->adWatched.Add(this, &UIController::AdWasWatched);
    } else {
        engine::Log::Error(Skipped("ConfirmWatchAd", "the ad network has not been started"));
    }
    AdvertisementManager::ShowVideoAd();
}

void UIController::DeclineWatchAd() {
    HidePanel(ADPropositionScreen, "DeclineWatchAd", "ADPropositionScreen");
    // A declined offer is a loss like any other: Lost sets the state, hides the controls and shows
    // the death screen.
    Lost();
}

// Handler for the adWatched event. It starts a sequence and returns, so the reward is granted
// after AfterWatchedDelay and not inside the ad network's callback.
void UIController::AdWasWatched() {
    StartSequence("WaitForFrameAfterWatched", WaitForFrameAfterWatched());
}

engine::Sequence UIController::WaitForFrameAfterWatched() {
    co_await engine::WaitSeconds(AfterWatchedDelay);
    engine::Log::Info("reward video watched");
    if (AdvertisementManager* ads = AdvertisementManager::Instance.Get();
        ads != nullptr && ads->iOSAdController) {
        // The manager is looked up again after the delay, as it may be gone by now. Taking the
        // handler off here also avoids changing the event's list while the event is calling it.
        ads->iOSAdController->adWatched.Remove(this, &UIController::AdWasWatched);
    }
    HidePanel(ADPropositionScreen, "WaitForFrameAfterWatched", "ADPropositionScreen");
    ++AdWatches;
    // Lives is set before LoadGame, so whatever the load writes to the hero comes last; keep this
    // order. With 2 lives UpdateHpImage fills two hearts and clears the third.
    if (FSMCharacterControl* hero = Hero("WaitForFrameAfterWatched")) hero->Lives = 2;
    if (SaveLoadMenu* snapshots = SaveLoadMenu::Instance.Get()) {
        snapshots->LoadGame(false);
    } else {
        engine::Log::Error(Skipped("WaitForFrameAfterWatched", "there is no snapshot manager"));
    }
}

// ---------------------------------------------------------------------------------------------
// Counters

void UIController::UpdateHpImage() {
    // Hero and heart row are both looked up before the return below, so a single call logs both
    // when both are missing.
    FSMCharacterControl* hero = Hero("UpdateHpImage");
    engine::GameObject* hearts = HitPoints.Get();
    if (hearts == nullptr) engine::Log::Error(Skipped("UpdateHpImage", NoLink("HitPoints")));
    if (hero == nullptr || hearts == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        engine::Transform* heart = hearts->GetTransform()->GetChild(i);
        engine::Transform* fill = heart != nullptr ? heart->GetChild(0) : nullptr;
        if (fill == nullptr) {
            engine::Log::Error(Skipped("UpdateHpImage",
                                       "heart " + std::to_string(i + 1) + " has no filled image"));
            continue;
        }
        // Heart i is filled while i is below Lives. With Lives = 2, hearts 0 and 1 are filled and
        // heart 2 is empty; 0 fills none, and values above 3 look the same as 3.
        fill->GetGameObject()->SetActive(i < hero->Lives);
    }
}

void UIController::CalculateMaxSouls() {
    // Counting starts from zero, so a repeated call does not add to an old total. Two small
    // enemies, one large, four loose souls and a box of six give 6 + 5 + 4 + 6 = 21.
    MaxSouls = 0;
    for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag("NPC")) {
        const NPC* npc = enemy->GetComponent<NPC>();
        if (npc == nullptr) {
            engine::Log::Error("UIController.CalculateMaxSouls: " + enemy->Name() +
                               " is tagged \"NPC\" but has no enemy component; it is not counted");
            continue;
        }
        // A small enemy is worth 3 souls and a large one 5; other types add nothing to the total.
        if (npc->Type() == NPCtype::Small) MaxSouls += 3;
        if (npc->Type() == NPCtype::Large) MaxSouls += 5;
    }
    for (const CoinSoul* soul : engine::FindObjectsOfType<CoinSoul>()) {
        if (!soul->Boxed) ++MaxSouls;  // a boxed soul is counted with its box
    }
    for (const CoinBox* box : engine::FindObjectsOfType<CoinBox>()) MaxSouls += box->CoinsCount;
}

void UIController::UpdateSouls() {
    engine::Text* text = SoulsText.Get();
    if (text == nullptr) {
        engine::Log::Error(Skipped("UpdateSouls", NoLink("SoulsText")));
        return;
    }
    // Shown as collected over total, for example "4/21". The collected number is not limited to
    // the total.
    text->SetText(std::to_string(SoulsCollected) + "/" + std::to_string(MaxSouls));
}

void UIController::AddSouls(int count) {
    // Changes the number but not the text, which stays as it was until UpdateSouls or one of the
    // methods that call it runs.
    SoulsCollected += count;
}

void UIController::SetSouls(int count) {
    // Replaces the number instead of adding to it and, like AddSouls, leaves the text for a later
    // update.
    SoulsCollected = count;
}

// Rewrites the counter text and nothing more; there is no movement of the counter in this method.
void UIController::BounceSoulsCounter() {
    UpdateSouls();
}

void UIController::ForceUpdateSouls() {
    UpdateSouls();
}

engine::Sequence UIController::SetterChapter() {
    // Waiting for the end of the frame lets other objects finish their work of this frame before
    // the chapter number and the localized text are read.
    co_await engine::EndOfFrame();
    InfoLoadManager* manager = GameManager("SetterChapter");
    if (manager == nullptr) co_return;
    // Chapters count from 1 and the array from 0, so chapter 5 reads entry 4. Chapter 0 or a
    // negative number gives a negative index and is turned away below.
    const int index = manager->CurrentChapter - 1;
    if (index < 0 || index >= ChapterNames.Length()) {
        engine::Log::Error(
            Skipped("SetterChapter",
                    "chapter " + std::to_string(manager->CurrentChapter) + " has no title"));
        co_return;
    }
    engine::Text* text = ChapterText.Get();
    if (text == nullptr) {
        engine::Log::Error(Skipped("SetterChapter", NoLink("ChapterText")));
        co_return;
    }
    // ChapterNames holds localization keys, not finished titles, so the text shown depends on the
    // lookup.
    text->SetText(LocalizationManager::GetLocalizedText(ChapterNames[index]));
}

// ---------------------------------------------------------------------------------------------
// The boss bar

void UIController::SetBossHpView(NPC* boss) {
    if (boss == nullptr) {
        engine::Log::Error(Skipped("SetBossHpView", "no boss was given"));
        return;
    }
    const int hp = boss->HitPoints();
    if (hp <= 0) {
        // The bar's maximum divides; a boss without hit points has no bar.
        engine::Log::Error(Skipped("SetBossHpView", "the boss has no hit points"));
        return;
    }
    // The hit points at this moment become the full bar, so call this before the boss has been
    // hurt; otherwise its reduced health would count as 100 percent.
    _maximumBossHp = hp;
    _lastBossHp = hp;
    _bossToUpdate = boss;
    // Particles per hit point, chosen so that losing the whole bar sends out about
    // WholeBarParticles in total. For a boss with 20 hit points, a loss of 5 emits a quarter of
    // them.
    _particlesToEmit = WholeBarParticles / static_cast<float>(_maximumBossHp);
    SetLinkActive(BossHpHolder, true, "SetBossHpView", "BossHpHolder");
    if (engine::Image* bar = BossHpIndicatorImage.Get()) {
        // Both numbers are the same here, so the bar starts full at 1.
        bar->SetFillAmount(static_cast<float>(hp) / static_cast<float>(_maximumBossHp));
    } else {
        engine::Log::Error(Skipped("SetBossHpView", NoLink("BossHpIndicatorImage")));
    }
}

void UIController::UpdateBossHpIndicator() {
    NPC* boss = _bossToUpdate.Get();
    if (boss == nullptr) {
        engine::Log::Error(Skipped("UpdateBossHpIndicator", "no boss is shown on the bar"));
        return;
    }
    engine::Image* bar = BossHpIndicatorImage.Get();
    // A missing bar image is logged without returning, because the checkpoints further down must
    // still be passed when nothing can be drawn.
    if (bar == nullptr)
        engine::Log::Error(Skipped("UpdateBossHpIndicator", NoLink("BossHpIndicatorImage")));

    const int hp = boss->HitPoints();
    if (_maximumBossHp <= 0 && hp > 0) {
        // A restore from before the bar was set up brought back an empty maximum while the
        // bar still follows the boss: the bar starts again from the boss as it is now.
        _maximumBossHp = hp;
        _lastBossHp = hp;
        _particlesToEmit = WholeBarParticles / static_cast<float>(_maximumBossHp);
    }
    // Reached when both the stored maximum and the boss's hit points are zero or less. The bar is
    // emptied and the method leaves before the division below.
    if (_maximumBossHp <= 0) {
        _particlesToEmit = 0;
        if (bar != nullptr) bar->SetFillAmount(0);
        return;
    }
    const float fill = static_cast<float>(hp) / static_cast<float>(_maximumBossHp);
    // At full health there is no loss to show, and the marks and their snapshots are left alone.
    if (hp >= _maximumBossHp) {
        if (bar != nullptr) bar->SetFillAmount(fill);
        return;
    }
    // Loss since the last update. With a maximum of 20, falling from 18 to 15 gives lost = 3 and a
    // fill of 0.75.
    const int lost = _lastBossHp - hp;
    if (bar != nullptr) {
        // Hit points that rose since the last update (a restore the HUD was not part of) burst
        // nothing.
        if (lost > 0) EmitLooseHp(lost, bar->FillAmount());
        // Moved after the burst, since EmitLooseHp places its effect by the fill from before the
        // hit.
        bar->SetFillAmount(fill);
    }
    // Both marks are tested on each damaged update, so one heavy hit can pass both; each then
    // takes its own snapshot, the first mark before the second.
    PassBossMark(fill, FirstBossMark, _firstCheckpoint, BossSeparator1, FirstBossCheckpointObject,
                 "BossSeparator1", "FirstBossCheckpointObject");
    PassBossMark(fill, SecondBossMark, _secondCheckpoint, BossSeparator2,
                 SecondBossCheckpointObject, "BossSeparator2", "SecondBossCheckpointObject");
    // Read again: a snapshot's callbacks may have changed it.
    if (NPC* live = _bossToUpdate.Get()) _lastBossHp = live->HitPoints();
}

// The caller must have checked that the bar image exists and that _maximumBossHp is above zero:
// this method uses the image's transform and divides by the maximum without testing either.
void UIController::EmitLooseHp(int lost, float fillBefore) {
    engine::GameObject* source = LooseHpParticleTemplate.Get();
    if (source == nullptr) {
        engine::Log::Error(Skipped("UpdateBossHpIndicator", NoLink("LooseHpParticleTemplate")));
        return;
    }
    engine::GameObject* effect =
        engine::Instantiate(source, BossHpIndicatorImage->GetTransform(), false);
    if (effect == nullptr) return;
    effect->SetActive(true);
    // The delayed removal is set up before the particle system is looked for, so the copy is also
    // cleaned up when the check below returns early.
    engine::Destroy(effect, LooseHpEffectLifetime);
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    if (particles == nullptr) {
        engine::Log::Error(
            Skipped("UpdateBossHpIndicator", "LooseHpParticleTemplate has no particle system"));
        return;
    }
    // The burst covers the part of the bar that the hit took away.
    auto& shape = particles->Shape();
    shape.enabled = true;
    shape.shapeType = engine::ParticleSystemShapeType::Box;
    // The box is 7 units wide for the whole bar and shrinks with the loss: 3 of 20 hit points give
    // 3 / 20 * 7 = 1.05.
    shape.scale = {static_cast<float>(lost) / static_cast<float>(_maximumBossHp) * 7, 1.5f, 20};
    // The fill before the hit is mapped onto the range from -12.1 to 3.7. A fill of 1 gives 3.7, a
    // fill of 0.5 gives -4.2 and an empty bar gives -12.1.
    shape.position = {engine::Mathf::Lerp(-12.1f, 3.7f, fillBefore), 0, 0};
    engine::ParticleSystem::Burst burst;
    burst.time = 0;
    // The cast drops the fraction: 2.5 particles per hit point and a loss of 3 make 7.5, so 7 are
    // emitted. A small loss with a low rate can come out as 0.
    burst.count = static_cast<int>(_particlesToEmit * static_cast<float>(lost));
    burst.cycleCount = 1;
    burst.repeatInterval = 0.01f;
    particles->Emission().SetBursts({burst});
}

// Fires once when the bar falls to a mark: hides the separator, switches the checkpoint object on
// and saves a snapshot. A fill exactly equal to the mark counts as passed.
void UIController::PassBossMark(float fill, float mark, bool& passed,
                                const engine::Handle<engine::GameObject>& separator,
                                const engine::Handle<engine::GameObject>& marker,
                                const char* separatorField, const char* markerField) {
    if (fill > mark || passed) return;
    SetLinkActive(separator, false, "UpdateBossHpIndicator", separatorField);
    // Set before SaveGame on purpose of order: the saved HUD then already has this mark as passed,
    // and an update called from within the save returns at the test above instead of saving again.
    passed = true;
    SetLinkActive(marker, true, "UpdateBossHpIndicator", markerField);
    if (SaveLoadMenu* snapshots = SaveLoadMenu::Instance.Get()) {
        snapshots->SaveGame(false);
    } else {
        engine::Log::Error(Skipped("UpdateBossHpIndicator", "there is no snapshot manager"));
    }
}

void UIController::CheckpointActivation() {
    engine::GameObject* holder = BossHpHolder.Get();
    // The bar's active flag tells whether a boss fight is being shown. Without this test, a
    // checkpoint outside a fight would log that no boss is on the bar.
    if (holder != nullptr && holder->ActiveSelf()) UpdateBossHpIndicator();
}

// ---------------------------------------------------------------------------------------------
// The action button

void UIController::SetActionButtonActive(InteractableObj* obj) {
    if (engine::GameObject* button = ActionButton.Get()) button->SetActive(true);
    // One object owns the button at a time; a later call replaces the earlier owner, which is not
    // told about it.
    ActionObject = obj;
}

void UIController::SetActionButtonInactive() {
    if (engine::GameObject* button = ActionButton.Get()) button->SetActive(false);
    // Cleared whichever object holds the button, so a call on behalf of one object also drops
    // another that took over in the meantime.
    ActionObject = nullptr;
}

void UIController::Action() {
    // The owner is told before the link is cleared. Clearing comes last, so an object that
    // ButtonPressed registers through SetActionButtonActive is dropped again by the next line.
    if (InteractableObj* owner = ActionObject.Get()) owner->ButtonPressed();
    SetActionButtonInactive();
}

void UIController::Jump() {
    // Jump, Fight and Shoot pass the press on to the hero and keep no state here; without a hero
    // the press is logged and lost.
    if (FSMCharacterControl* hero = Hero("Jump")) hero->RegisterJumpButton();
}

void UIController::Fight() {
    if (FSMCharacterControl* hero = Hero("Fight")) hero->RegisterFightButton();
}

void UIController::Shoot() {
    if (FSMCharacterControl* hero = Hero("Shoot")) hero->RegisterShootButton();
}

}  // namespace game
