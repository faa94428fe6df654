// The hero's combat: the damage door and the branches of its animation callbacks that end a
// sword swing, a running shot and the death animation.
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"
#include "game/services/advertisement_manager.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

namespace {

// Used when there is no game manager or the stored difficulty is outside 0 to 2; the death then
// depends on Lives.
constexpr int kDefaultDifficulty = 1;
// Every death on the easiest difficulty gives back the lives of a checkpoint.
constexpr int kEasyLives = 2;

}  // namespace

// The state machine is the filter: a state with no output for CharacterDmgd swallows the hit
// before the camera, the transition or the event is touched. HitPoints is not changed here; the
// hit is only passed on through the transition.
void FSMCharacterControl::ApplyDamage(int /*damage*/, bool fromObject) {
    if (!Fsm ||
        Fsm->CurrentState()->GetOutputState(Transition::CharacterDmgd) == StateID::NullStateID)
        return;
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get()) {
        if (!camera->MovementBlocked)
            camera->ShakeCamera(ShakeCameraAmount, ShakeCameraDuration, BlurOnShake, BlurAmount,
                                false);
    } else {
        engine::Log::Error(
            "FSMCharacterControl.ApplyDamage: there is no follow camera; "
            "it does not shake");
    }
    SetTransition(Transition::CharacterDmgd);
    // Raised after the transition, so listeners run once the state machine has already handled the
    // hit.
    if (fromObject) OnPlayerDiedFromObjectDelegate.Raise();
}

void FSMCharacterControl::UpdateHitpointIndicatiors() {
    if (UIController* hud =
            UIController::InstanceFor("FSMCharacterControl.UpdateHitpointIndicatiors"))
        hud->UpdateHpImage();
}

// The sword is switched off first, then the state learns whether the swing hit anything, and only
// then is the hit flag cleared for the next swing.
void FSMCharacterControl::EndSwing() {
    SetSwordActive(false);
    SwordController* sword = Sword.Get();
    const bool hitted = sword != nullptr && sword->WasHitted;
    if (CurrentStateID() == StateID::CharacterFight) Fsm->CurrentState()->SingleAction(hitted);
    // The handle is read again because SingleAction runs state code in between, and the sword may
    // be gone by then.
    if ((sword = Sword.Get()) != nullptr) sword->WasHitted = false;
    // The state is asked anew, since SingleAction may have changed it; on ice the skating loop
    // goes back on track 0.
    if (CurrentStateID() == StateID::CharacterIce) SetAnimation(0, "11_ice_skating", true);
}

void FSMCharacterControl::SetSwordActive(bool on) {
    if (SwordController* sword = Sword.Get()) {
        sword->SetIsActive(on);
    } else {
        engine::Log::Error("FSMCharacterControl: " + Name() +
                           " has no sword; a swing hits nothing");
    }
}

void FSMCharacterControl::EndRunningShot() {
    // While this flag is set new shot requests are dropped, so it must be cleared even when there
    // is no skeleton or arm bone.
    _shooting = false;
    if (engine::AnimationState* state = AnimationStateOrNull()) state->ClearTrack(kShotTrack);
    if (engine::BoneFollower* arm = ShootArmBone.Get())
        arm->SetMode(engine::BoneFollowerMode::Follow);
}

// Difficulty 0 refills Lives and reloads, 1 reloads while Lives is above 0, and 2 always ends on a
// HUD screen. On difficulty 1, Lives 1 loads the checkpoint, while Lives 0 offers an ad until
// AdWatches reaches MaxAdWatches, after which the level is lost.
void FSMCharacterControl::RunDeathFlow() {
    int difficulty = kDefaultDifficulty;
    const InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager != nullptr && manager->OurInfo) {
        difficulty = manager->OurInfo->Difficulty;
    } else {
        engine::Log::Error(
            "FSMCharacterControl: there is no game manager; the death follows "
            "difficulty " +
            std::to_string(kDefaultDifficulty));
    }
    if (difficulty < 0 || difficulty > 2) {
        // An edited store; lying in the damaged state for good would lock the level.
        engine::Log::Error("FSMCharacterControl: unknown difficulty " + std::to_string(difficulty) +
                           "; the death follows difficulty " + std::to_string(kDefaultDifficulty));
        difficulty = kDefaultDifficulty;
    }

    if (difficulty == 2 || (difficulty == 1 && Lives <= 0)) {
        UIController* hud = UIController::InstanceFor("FSMCharacterControl.RunDeathFlow");
        if (hud == nullptr) return;
        if (difficulty == 1 && hud->AdWatches < UIController::MaxAdWatches) {
            hud->ShowWatchADPropositionScreen();
        } else {
            hud->Lost();
        }
        // No snapshot is loaded and the time scale stays as it is; what follows is up to the HUD
        // screen.
        return;
    }
    if (difficulty == 0) {
        Lives = kEasyLives;
        AdvertisementManager::ShowInterstitialAd();
    }
    // Reset before loading, so that a slowed or stopped clock does not carry over into the
    // restored level.
    engine::Time::SetTimeScale(1);
    if (SaveLoadMenu* menu = SaveLoadMenu::Instance.Get()) {
        menu->LoadGame(false);
    } else {
        engine::Log::Error(
            "FSMCharacterControl: there are no checkpoint snapshots; the hero "
            "stays where it died");
    }
}

}  // namespace game
