/*
 * Gives bosses their shared hit, stage, death, HUD and visual steps as static helpers that keep no
 * state of their own. The caller owns the cooldown stamp, stage flags and death flag and passes
 * them by reference, so the helpers can update them. A hit goes through AdmitHit first, then the
 * caller lowers its hit points, and RaiseDeath or SwitchStage follows. Whitey and VulnerablePulse
 * are sequences that run across frames, so what they are handed must stay usable until they end.
 */
#include "game/bosses/boss_kit.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/slot.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/music_object.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

bool BossKit::AdmitHit(float& lastDamageTime, float cooldown, bool gateOpen) {
    const float now = engine::Time::GameTime();
    // A hit exactly at the cooldown counts: with a stamp of 10.0 and a cooldown of 0.5, a hit at
    // 10.3 is dropped and one at 10.5 is admitted. Because a dropped hit keeps the old stamp,
    // rapid hits cannot extend the cooldown.
    if (!gateOpen || now - lastDamageTime < cooldown) return false;
    lastDamageTime = now;
    return true;
}

void BossKit::SwitchStage(int hitPoints, int maximumHitPoints, bool& firstReached,
                          bool& secondReached, const std::function<void(Transition)>& request) {
    if (maximumHitPoints <= 0) return;
    // The casts matter, as integer division would give 0 for any boss below full health.
    const float ratio = static_cast<float>(hitPoints) / static_cast<float>(maximumHitPoints);
    // With a maximum of 100, 67 hit points stay in the first stage and 66 request the second. A
    // hit from 70 to 30 requests both, second stage first, because the machine of
    // BuildStageMachine has no link from the first fight state to the third.
    if (!firstReached && ratio < SecondStageRatio) {
        // Set before the request, so a hit handled from inside it cannot request the same stage
        // twice.
        firstReached = true;
        request(Transition::FightState2);
    }
    if (!secondReached && ratio < ThirdStageRatio) {
        secondReached = true;
        request(Transition::FightState3);
    }
}

void BossKit::RaiseDeath(const engine::Event<>& onBossDied, bool& raised) {
    if (raised) return;
    // Set before raising, so a listener that leads back here does not raise the event again.
    raised = true;
    if (!onBossDied.Empty()) onBossDied.Raise();
}

void BossKit::RefreshBar() {
    // A missing HUD or bar was logged when the fight started.
    UIController* hud = UIController::Instance.Get();
    if (hud != nullptr && hud->BossHpIndicatorImage) hud->UpdateBossHpIndicator();
}

float BossKit::BarFill() {
    const UIController* hud = UIController::Instance.Get();
    const engine::Image* bar = hud != nullptr ? hud->BossHpIndicatorImage.Get() : nullptr;
    return bar != nullptr ? bar->FillAmount() : 1.0f;
}

void BossKit::ShowBar(NPC& boss, const std::string& who) {
    // A HUD without its bar says so itself.
    UIController* hud = UIController::Instance.Get();
    if (hud == nullptr) {
        engine::Log::Error(who + ": there is no HUD in the scene; the fight runs without a bar");
        return;
    }
    hud->SetBossHpView(&boss);
}

namespace {

// The respawn point at `at`, or where the hero stands; then the two fight snapshots.
void SaveFightStartAt(const std::string& who, const engine::Vector2* at) {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        engine::Vector3 start = hero->GetTransform()->Position();
        if (at != nullptr) start = engine::Vector3(at->x, at->y, start.z);
        // Written before the saves below, so both run with the new respawn point in place.
        hero->StartPosition = start;
    } else {
        engine::Log::Error(who + ": there is no hero; the respawn point stays where it was");
    }
    if (SaveLoadMenu* saves = SaveLoadMenu::Instance.Get()) {
        saves->SaveGame(false);
        saves->SaveGame(true);
    } else {
        engine::Log::Error(who + ": there is no snapshot manager; the fight takes no snapshot");
    }
}

}  // namespace

void BossKit::SaveFightStart(const std::string& who) {
    SaveFightStartAt(who, nullptr);
}

void BossKit::SaveFightStart(const std::string& who, engine::Vector2 respawnPoint) {
    // The pointer to this parameter is good only for the call, which is enough because
    // SaveFightStartAt finishes with it before returning.
    SaveFightStartAt(who, &respawnPoint);
}

void BossKit::BuildStageMachine(FSMSystem& fsm, std::shared_ptr<FSMState> idle,
                                std::shared_ptr<FSMState> first, std::shared_ptr<FSMState> second,
                                std::shared_ptr<FSMState> third) {
    // The links are added before the states are moved into the machine, since the pointers are
    // empty afterwards. Stages only go forward: no link leads back from a fight state.
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::FightState1, StateID::FightState1);
    first->AddTransition(Transition::FightState2, StateID::FightState2);
    second->AddTransition(Transition::FightState3, StateID::FightState3);
    fsm.ClearStates();
    fsm.AddState(std::move(idle));
    fsm.AddState(std::move(first));
    fsm.AddState(std::move(second));
    fsm.AddState(std::move(third));
}

void BossKit::StartBossMusic(const std::string& who) {
    AudioManager* audio = AudioManager::Instance.Get();
    MusicObject* music = audio != nullptr ? audio->GetComponent<MusicObject>() : nullptr;
    if (music != nullptr) {
        music->SetBossFightMusic();
    } else {
        engine::Log::Error(who + ": there is no music object; the music stays as it is");
    }
}

void BossKit::HangCameraUnder(const engine::Component* animator, const std::string& who) {
    engine::Camera* main = engine::Camera::Main();
    if (main != nullptr && animator != nullptr) {
        main->GetTransform()->SetParent(animator->GetTransform(), true);
    } else {
        engine::Log::Error(who + ": no main camera or no arena animator; the camera stays free");
    }
}

engine::TrackEntry* BossKit::Play(engine::SkeletonAnimation* skeleton, int track,
                                  const std::string& name, bool loop) {
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    // Callers have to expect null here, as PlayHard does before it touches the entry.
    if (state == nullptr) return nullptr;
    return state->SetAnimation(track, name, loop);
}

engine::TrackEntry* BossKit::PlayHard(engine::SkeletonAnimation* skeleton, int track,
                                      const std::string& name, bool loop) {
    engine::TrackEntry* entry = Play(skeleton, track, name, loop);
    if (entry != nullptr) {
        entry->SetAttachmentThreshold(1);
        // A mix of 0 makes the new animation take over at once instead of blending in.
        entry->SetMixDuration(0);
    }
    return entry;
}

namespace {

void TintSlots(engine::SkeletonAnimation* skeleton, float dark) {
    engine::Skeleton* bones = skeleton != nullptr ? skeleton->GetSkeleton() : nullptr;
    if (bones == nullptr) return;
    for (engine::Slot& slot : bones->Slots()) {
        engine::Color c = slot.GetColor();
        // Alpha is kept, so a slot that is faded out or hidden by alpha stays so during the flash.
        slot.SetColor(engine::Color(1, 1, 1, c.a));
        slot.SetDarkColor(engine::Color(dark, dark, dark, 1));
    }
}

}  // namespace

engine::Sequence BossKit::Whitey(engine::Handle<engine::SkeletonAnimation> skeleton, float time,
                                 bool* whitey) {
    if (whitey != nullptr) *whitey = true;
    float t = 0;
    // A time of 0 or less skips the loop, and with it the division. With 0.33 seconds the dark
    // tint is 1 at the start, about 0.5 after 0.165 seconds, and set to exactly 0 after the loop.
    // The skeleton is looked up again each frame because it may go away between frames.
    while (t < time) {
        TintSlots(skeleton.Get(), 1 - t / time);
        co_await engine::EndOfFrame();
        t += engine::Time::DeltaTime();
    }
    TintSlots(skeleton.Get(), 0);
    if (whitey != nullptr) *whitey = false;
}

void BossKit::Tint(const engine::Array<std::shared_ptr<engine::Material>>& materials,
                   engine::Color color) {
    for (const std::shared_ptr<engine::Material>& m : materials) {
        if (m) m->SetColor("_Color", color);
    }
}

engine::Sequence BossKit::VulnerablePulse(
    engine::Array<std::shared_ptr<engine::Material>> materials, std::function<bool()> holds,
    std::function<bool()> whitey, std::function<void(bool)> loop) {
    // The arguments are taken by value because the sequence outlives the call that starts it.
    // `loop` and `whitey` may be empty; `holds` may not, as it is called without a test.
    if (loop) loop(true);
    float t = 0;
    while (holds()) {
        // The pulse starts at white (g = 1), reaches full red (g = 0) after about 0.6 seconds and
        // repeats about every 1.2 seconds.
        const float g = whitey && whitey() ? 1.0f : std::fabs(std::cos(PulseSpeed * t));
        Tint(materials, engine::Color(1, g, g, 1));
        t += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    if (loop) loop(false);
    Tint(materials, engine::Color(1, 1, 1, 1));
}

}  // namespace game
