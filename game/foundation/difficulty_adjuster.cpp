/*
 * Applies the stored difficulty to each level as it is entered. Start keeps a single persistent
 * adjuster, which subscribes to the level-switch delegate one frame later. Each switch to a real
 * level then starts a sequence that waits for the end of the frame and calls Adjust, which reads
 * the difficulty and changes the HUD, the checkpoints, both or neither. Whatever is missing is
 * logged, and the remaining steps still run.
 */
#include "game/foundation/difficulty_adjuster.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(DifficultyAdjuster, "Assets.Scripts.DifficultyAdjuster",
                engine::kScriptComponentClassName);

void DifficultyAdjuster::Reflect(engine::ClassBuilder<DifficultyAdjuster>& c) {
    c.Method("OnLevelSwitched", &DifficultyAdjuster::OnLevelSwitched);
}

namespace {

void Skipped(const std::string& what) {
    engine::Log::Error("DifficultyAdjuster: " + what + "; that step is skipped");
}

}  // namespace

void DifficultyAdjuster::Start() {
    if (Instance) {
        engine::Destroy(GetGameObject());
        // Leaving here keeps a duplicate from replacing Instance and from subscribing, so one
        // switch is not handled twice.
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
    StartSequence("SubscribeNextFrame", SubscribeNextFrame());
}

engine::Sequence DifficultyAdjuster::SubscribeNextFrame() {
    co_await engine::NextFrame();
    InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &DifficultyAdjuster::OnLevelSwitched);
}

void DifficultyAdjuster::OnLevelSwitched(int chapter, int level) {
    // A negative chapter or level stands for no playable level: (-1, 0) is ignored, while (1, 0)
    // is adjusted.
    if (chapter < 0 || level < 0) return;
    StartSequence("AdjustAtEndOfFrame", AdjustAtEndOfFrame());
}

engine::Sequence DifficultyAdjuster::AdjustAtEndOfFrame() {
    co_await engine::EndOfFrame();
    Adjust();
}

// The difficulty is read here only: a later change leaves the running level as it is.
void DifficultyAdjuster::Adjust() {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr || !manager->OurInfo) {
        Skipped("there is no progress record, so no difficulty");
        return;
    }
    const int difficulty = manager->OurInfo->Difficulty;
    // Easy (0) changes only the HUD, Normal (1) passes both tests untouched, and Hard (2) changes
    // the HUD and removes the checkpoints.
    if (difficulty == Easy || difficulty == Hard) AdjustHud();
    if (difficulty == Hard) RemoveCheckpoints();
}

void DifficultyAdjuster::AdjustHud() {
    UIController* hud = UIController::Instance.Get();
    if (hud == nullptr) {
        Skipped("the level has no HUD to adjust");
        return;
    }
    // Hit points and souls are handled independently, so a missing HitPoints does not stop the
    // counter from moving.
    if (engine::GameObject* hitPoints = hud->HitPoints.Get()) {
        hitPoints->SetActive(false);
    } else {
        Skipped("the HUD gives no HitPoints");
    }
    engine::GameObject* souls = hud->Souls.Get();
    // A null rect covers both a missing Souls object and one without the component; the message
    // below tells them apart.
    auto* rect = souls != nullptr ? souls->GetComponent<engine::RectTransform>() : nullptr;
    if (rect != nullptr) {
        rect->SetAnchoredPosition3D(SoulsCounterPosition);
    } else {
        Skipped(souls == nullptr ? "the HUD gives no Souls"
                                 : "the HUD's Souls has no rect transform");
    }
}

void DifficultyAdjuster::RemoveCheckpoints() {
    // The tag search runs once, before the first Destroy; a level without tagged objects passes
    // silently.
    for (engine::GameObject* checkpoint : engine::GameObject::FindGameObjectsWithTag(CheckpointTag))
        engine::Destroy(checkpoint);
}

}  // namespace game
