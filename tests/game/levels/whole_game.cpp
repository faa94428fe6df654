/*
 * Plays the game headless through a test harness and scripted input, reporting each stage as an
 * AssertionResult whose failure ends the run. The path goes from launch to menu and trailer, then
 * level by level: replay the stored track, return to the menu, check stars and chapter cards, tap
 * the next level. Order matters, because a stage starts from the scene the one before it left, and
 * a level's load is requested by the last tap of the preceding stage. Replays rely on that tap
 * being timed and on the random source being reseeded. The levels played and the stored stars link
 * the replay to the menu checks.
 */
#include "tests/game/levels/whole_game.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/services/game_services.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/services/api_manager.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/ui/main_menu/ui_manager.hpp"
#include "tests/game/levels/level_run.hpp"
#include "tests/game/ui/taps.hpp"

namespace level_test {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

std::string Scene() {
    return engine::SceneManager::ActiveSceneName();
}

std::string LevelName(int chapter, int level) {
    return LevelRun::SceneName(chapter, level);
}

// Needs the whole chain of parents active, so it tells whether the object is really shown. A null
// transform counts as not shown.
bool Active(engine::Transform* t) {
    return t != nullptr && t->GetGameObject()->ActiveInHierarchy();
}

// Reads the object's own flag whatever its parents' state, so a chapter card's face can be judged
// even when the wheel above it is inactive.
bool ActiveSelf(engine::Transform* t) {
    return t != nullptr && t->GetGameObject()->ActiveSelf();
}

// False while no HUD exists, so the test can be polled across scene changes.
bool Won() {
    game::UIController* hud = game::UIController::Instance.Get();
    return hud != nullptr && hud->CurrentState() == game::InGameMenuStates::WinScreen;
}

bool Lost() {
    game::UIController* hud = game::UIController::Instance.Get();
    return hud != nullptr && hud->CurrentState() == game::InGameMenuStates::DeathScreen;
}

// Where the game's time stands in the cycle of physics steps: the time of the frame past the
// latest step.
double PhysicsPhase(const engine::Clock& clock) {
    return clock.gameTime - clock.fixedTime;
}

// A recording asks for the level's load after the first two frames of a launch.
double RecordingLoadPhase(float frameDelta, float fixedDelta) {
    // Replays the clock arithmetic of two frames from zero. With frames of 1/30 s and steps of
    // 0.02 s, the game time reaches about 0.0667 and the steps reach 0.06, which gives a phase of
    // about 0.0067. The 1e-9 keeps a step that falls exactly on a frame's time from being lost to
    // rounding.
    double game = 0;
    double fixed = 0;
    for (int frame = 0; frame < 2; ++frame) {
        game += frameDelta;
        while (fixed + fixedDelta <= game + 1e-9) fixed += fixedDelta;
    }
    return game - fixed;
}

// Chapters count from 1 and children from 0, so chapter 2 is child 1. Gives null when the wheel is
// missing or has too few cards, and callers turn that into a failure.
engine::Transform* Card(game::UIManager* menu, int chapter) {
    engine::Transform* worlds = menu->Worlds.Get();
    return worlds != nullptr && chapter - 1 < worlds->ChildCount() ? worlds->GetChild(chapter - 1)
                                                                   : nullptr;
}

}  // namespace

// Members are built in the order the header declares them, not the order of this list: the
// temporary directory comes before the services that take its path, and the harness before the
// scripted input is installed.
WholeGame::WholeGame(int chapters_)
    : chapters(chapters_),
      h({.assetsDirectory = PLATFORMER_ASSETS_DIR}),
      input(engine::ScriptedInput::Install()),
      services(std::make_shared<engine::LocalGameServices>(home.Path())),
      seenLocked_(game::UIManager::ChapterCount, false),
      seenOpen_(game::UIManager::ChapterCount, false),
      lockedBeforeOpen_(game::UIManager::ChapterCount, false) {
    engine::AudioModule::Install({.openDevice = false});
    engine::GameServices::Install(services);
    // The trailer taps in Launch are fixed pixel positions on a screen of this size, so changing
    // it means changing them too.
    h.GetEngine().SetScreenSize(1920, 1080);
}

WholeGame::~WholeGame() {
    // Uninstalls the services before the members go. They are then destroyed in reverse order of
    // declaration, so this object lets go of the services before their directory is destroyed.
    engine::GameServices::Install(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Input

bool WholeGame::RunUntil(const std::function<bool()>& done, int frames) {
    // The condition is tested before each step, so nothing runs if it already holds, and once more
    // on return, so a condition met by the last allowed step still counts. A condition with side
    // effects must therefore bear being called again after it has turned true.
    for (int i = 0; i < frames && !done(); ++i) h.Step();
    return done();
}

void WholeGame::TapAt(engine::Vector2 screen) {
    ui_test::TapAt(h, input, screen);
}

// Success means only that the tap was made at the centre of a shown object. Whether it had an
// effect is for the caller to find out, usually with RunUntil.
AssertionResult WholeGame::Tap(engine::GameObject* go) {
    if (go == nullptr) return AssertionFailure() << "there is nothing to tap";
    if (!go->ActiveInHierarchy()) return AssertionFailure() << go->Name() << " is not shown";
    if (go->GetComponent<engine::RectTransform>() == nullptr)
        return AssertionFailure() << go->Name() << " has no rect transform";
    TapAt(ui_test::ScreenCentre(go));
    return AssertionSuccess();
}

// Steps at most three frames and stops as soon as the phase is within 1 ms of the recording's.
// With 1/30 s frames and 0.02 s steps the phase repeats every three frames (about 0.0133, 0.0067,
// 0), so a match turns up within the bound.
void WholeGame::AlignForLoad() {
    const engine::Clock& clock = h.GetClock();
    const double target = RecordingLoadPhase(h.FrameDelta(), clock.fixedDeltaTime);
    // A tap takes three frames, as many as five physics steps: the phase it ends on is the
    // phase it starts from.
    for (int i = 0; i < 3 && std::fabs(PhysicsPhase(clock) - target) > 1e-3; ++i) h.Step();
}

AssertionResult WholeGame::WaitForTrackTime(const std::string& scene) {
    const game::InputTrack track = LevelRun::LoadTrack(scene);
    // A track without a launch time depends only on the physics phase, so aligning is enough.
    if (track.LaunchedFor <= 0) {
        AlignForLoad();
        return AssertionSuccess();
    }
    // The clock is a whole number of frames (paused frames add nothing): the frame at which a
    // tap's release asks for the level is the one at which its recording asked for it.
    const engine::Clock& clock = h.GetClock();
    const double frameDelta = h.FrameDelta();
    const auto played = static_cast<long long>(std::llround(clock.gameTime / frameDelta));
    // The rounded frame count is usable only if it reproduces the clock. A clock between two
    // frames could never meet the track's request frame, so it fails here and not later as an
    // unexplained loss in the level.
    if (std::fabs(static_cast<double>(played) * frameDelta - clock.gameTime) > 1e-9)
        return AssertionFailure() << "the game's clock " << clock.gameTime << " is off its frames";
    // The 3 is the length of the tap that follows. If the request is due after 900 frames and 850
    // have been played, this waits 47 and the tap's three frames end on 900.
    const long long wait =
        LevelRun::FramesBeforeRequest(track.LaunchedFor, h.FrameDelta()) - 3 - played;
    // Waiting can only add frames, so a game that is already too late for the track cannot be
    // brought back in step.
    if (wait < 0) {
        return AssertionFailure() << "the game reaches " << scene << " after " << clock.gameTime
                                  << " s, past its track's " << track.LaunchedFor << " s";
    }
    h.Step(static_cast<int>(wait));
    return AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// The run

AssertionResult WholeGame::Play() {
    // The services keep their files in this directory, so the run does not start without one.
    if (home.Path().empty()) return AssertionFailure() << "no directory for the local services";
    const auto started = std::chrono::steady_clock::now();
    AssertionResult result = Launch();
    // Both loops test the result, so the first failure skips the remaining stages and levels and
    // is returned unchanged. The wall time is still stored for a run that failed on the way.
    for (int chapter = 1; result && chapter <= chapters; ++chapter) {
        for (int level = 1; result && level <= game::Chapter::LevelCount; ++level) {
            result = PlayLevel(chapter, level);
            if (result) result = BackToMenu(chapter, level);
            if (result) result = CheckMenu(chapter, level);
            if (result) result = OpenNext(chapter, level);
        }
    }
    wallSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

// Expects the consent scene, which a first launch shows, so it needs preferences in which consent
// has not been given. The two taps go in this order, accept and then close, before the intro can
// run on to the main menu.
AssertionResult WholeGame::OpenMenu() {
    if (!h.GetEngine().Scenes().LoadSceneNow("Boot")) return AssertionFailure() << "no Boot";
    if (!RunUntil([] { return Scene() == "GDPR"; }, 10))
        return AssertionFailure() << "a first launch did not ask for consent (" << Scene() << ")";
    h.Step(3);
    if (auto r = Tap(engine::GameObject::Find("accept")); !r) return r;
    if (auto r = Tap(engine::GameObject::Find("close")); !r) return r;
    if (!RunUntil([] { return Scene() == "MainMenu"; }, 30 * 15))
        return AssertionFailure() << "the intro did not end in the main menu (" << Scene() << ")";
    h.StepSeconds(1);
    return AssertionSuccess();
}

// The menu, and the first Play: the trailer, whose skip button opens level 1.
AssertionResult WholeGame::Launch() {
    if (auto r = OpenMenu(); !r) return r;
    if (auto r = Tap(engine::GameObject::Find("first_play")); !r) return r;
    if (!RunUntil([] { return Scene() == "Trailer"; }, 60))
        return AssertionFailure() << "a new player's Play did not start the trailer";
    h.Step(2);
    TapAt({960, 540});  // shows the skip button
    h.Step();
    engine::GameObject* trailer = engine::GameObject::Find("Trailer");
    if (trailer == nullptr) return AssertionFailure() << "the trailer scene has no Trailer";
    // The alignment must come directly before the skip tap, since that tap requests level 1. Any
    // step between the two would shift the physics phase at which the load begins.
    AlignForLoad();
    TapAt({1760, 992});
    return AssertionSuccess();
}

// From the tap that asked for the level: through the loading scene, then the stored track from
// frame 0 to the win screen.
AssertionResult WholeGame::PlayLevel(int chapter, int level) {
    const std::string scene = LevelName(chapter, level);
    const game::InputTrack track = LevelRun::LoadTrack(scene);
    if (track.Frames <= 0) return AssertionFailure() << scene << " has no track";
    // An exact comparison is intended: the track's inputs are stored by frame number, so with
    // another frame length the same input would come at another game time.
    if (track.FrameDelta != h.FrameDelta())
        return AssertionFailure() << scene << "'s track was recorded at another frame rate";
    engine::Random::Seed(track.Seed);
    bool sawLoader = false;
    // Polled once per frame by RunUntil. The flag makes the reseeding happen on the first sight of
    // the loading scene only. The level counts as up once its scene is active and both the HUD and
    // the player's controller exist.
    const auto levelUp = [&] {
        if (Scene() == game::InfoLoadManager::LoaderScene && !sawLoader) {
            sawLoader = true;
            // The menu is gone; from here on only what a recording had runs.
            engine::Random::Seed(track.Seed);
        }
        return Scene() == scene && game::UIController::Instance.Get() != nullptr &&
               game::FSMCharacterControl::Instance.Get() != nullptr;
    };
    if (!RunUntil(levelUp, 600))
        return AssertionFailure() << scene << " did not open (in " << Scene() << ")";
    // Without the loading scene the reseeding above never took place, so the replay would not
    // start as its recording did.
    if (!sawLoader) return AssertionFailure() << scene << " opened without the loading scene";
    // Loading may have drawn random numbers, so the sequence is restarted for frame 0.
    engine::Random::Seed(track.Seed);
    // Kept for the failure message, where a phase unlike the recording's hints that the load was
    // badly timed rather than the track being wrong.
    const double phase = PhysicsPhase(h.GetClock());

    game::InputTrack::Player player(track);
    int frame = 0;
    // Inputs are applied before the step that uses them. The loop also ends on a win or a loss, so
    // the frame count can be smaller than the track's length.
    for (; !player.Done(frame) && !Won() && !Lost(); ++frame) {
        player.Apply(frame, input);
        h.Step();
    }
    // The player lets go of the controls on the win screen.
    for (const game::InputTrack::Change& change : track.Changes) {
        // Goes through every change in the track, so an input that changed often is released more
        // than once. An input left held would carry over into the menu taps and the next level.
        if (game::InputTrack::IsAxis(change.input)) {
            input.ClearAxis(change.input);
        } else {
            input.ReleaseButton(change.input);
        }
    }
    // Storage counts chapters and levels from 0. The default of -1 lets the message tell a result
    // that was never stored from a stored 0; both fail below.
    const int stars = h.Prefs().GetInt(game::ProgressStore::StarsKey(chapter - 1, level - 1), -1);
    if (!Won()) {
        return AssertionFailure() << scene << ": the track " << (Lost() ? "lost" : "ended")
                                  << " at frame " << frame << " of " << track.Frames
                                  << " without the win screen (physics phase at frame 0: " << phase
                                  << ")";
    }
    // Recorded before the star check, so a win without stars still appears in the list. CheckMenu
    // reads the last entry, which must be this level's.
    levels_.push_back({chapter, level, frame, track.Frames, stars});
    if (stars < 1) return AssertionFailure() << scene << " won but stored " << stars << " stars";
    return AssertionSuccess();
}

// The win screen's menu button, or after the game's last boss the final titles, into the main
// menu, which opens the level list of the chapter just played.
AssertionResult WholeGame::BackToMenu(int chapter, int level) {
    const std::string scene = LevelName(chapter, level);
    game::UIController* hud = game::UIController::Instance.Get();
    // This compares with the game's own chapter count, not the number of chapters this run plays,
    // so a shorter run leaves its last boss through the ordinary menu button.
    if (chapter == game::SavedGame::ChapterCount && level == game::Chapter::LevelCount) {
        engine::GameObject* titles = hud->FinalTitles.Get();
        if (titles == nullptr || !titles->ActiveInHierarchy())
            return AssertionFailure() << "the last boss's win did not roll the final titles";
        if (!RunUntil([] { return Scene() == "MainMenu"; }, 30 * 600))
            return AssertionFailure() << "the final titles did not end in the main menu";
    } else {
        h.StepSeconds(1.5f);
        if (auto r = Tap(hud->WinToMenuButton.Get()); !r) return r << " (" << scene << ")";
        if (!RunUntil([] { return Scene() == "MainMenu"; }, 120))
            return AssertionFailure() << scene << "'s menu button did not open the main menu";
    }
    // The menu object and its list may not exist yet while the scene comes up, so both are tested
    // before use. CheckMenu relies on this wait having found them.
    const auto listShown = [] {
        game::UIManager* menu = game::UIManager::Instance.Get();
        return menu != nullptr && menu->LevelList && menu->LevelList->ActiveInHierarchy();
    };
    if (!RunUntil(listShown, 60))
        return AssertionFailure() << "back from " << scene << ", the menu shows no level list";
    h.StepSeconds(1);
    return AssertionSuccess();
}

// The level list shows the chapter just played with the level's stars and the next level open;
// every chapter card is open exactly when the total of stars reaches its threshold.
AssertionResult WholeGame::CheckMenu(int chapter, int level) {
    const std::string scene = LevelName(chapter, level);
    game::UIManager* menu = game::UIManager::Instance.Get();
    if (menu->currentChapter != chapter)
        return AssertionFailure() << "back from " << scene << ", the list shows chapter "
                                  << menu->currentChapter;
    auto button = [&](int n) { return menu->LevelChoiceObjects[n - 1].Get(); };
    const int stored = levels_.back().stars;
    engine::Transform* image = button(level)->GetChild(0)->GetChild(0);
    int shown = 0;
    // Each active star child adds 1, so two shown and one hidden give 2, which must equal the
    // number stored at the win.
    for (int k = 0; k < 3; ++k) shown += Active(image->GetChild(k));
    if (shown != stored)
        return AssertionFailure() << scene << " shows " << shown << " stars, stored " << stored;
    // Child 0 of a level button is its open face and child 1 its locked one. The last level has no
    // next button in this list, so it is skipped.
    if (level < game::Chapter::LevelCount &&
        (!Active(button(level + 1)->GetChild(0)) || Active(button(level + 1)->GetChild(1))))
        return AssertionFailure() << "after " << scene << " the next level is not open";

    const int total = TotalStars();
    // Starts at chapter 2, so chapter 1's card is never checked and its entries in the seen lists
    // stay false.
    for (int c = 2; c <= game::UIManager::ChapterCount; ++c) {
        engine::Transform* card = Card(menu, c);
        if (card == nullptr || card->ChildCount() < 2)
            return AssertionFailure() << "the wheel has no card for chapter " << c;
        const bool open = ActiveSelf(card->GetChild(0));
        const bool locked = ActiveSelf(card->GetChild(1));
        const bool reached = total >= menu->ChapterStarsToUnlock[c - 1];
        // Exactly one face must be on, and it must be the right one. With a threshold of 35, a
        // total of 34 requires locked and not open, while 35 requires open and not locked. Both
        // faces on, or neither, fails either way.
        if (open != reached || locked == reached) {
            return AssertionFailure()
                   << "after " << scene << " (" << total << " stars) chapter " << c
                   << "'s card shows " << (open ? "open" : "") << (locked ? "locked" : "");
        }
        const auto i = static_cast<std::size_t>(c - 1);
        if (locked) seenLocked_[i] = true;
        // Runs on the first visit that finds the card open and freezes what was seen until then.
        // The check above rules out both faces at once, so a locked sighting copied here comes
        // from an earlier visit.
        if (open && !seenOpen_[i]) {
            seenOpen_[i] = true;
            lockedBeforeOpen_[i] = seenLocked_[i];
        }
    }
    return AssertionSuccess();
}

// The next level's button in the list; after a chapter's boss, back to the wheel and the next
// chapter's card, then its first level.
AssertionResult WholeGame::OpenNext(int chapter, int level) {
    if (level == game::Chapter::LevelCount) {
        // After the last chapter of the run nothing is tapped, and the game stays in the menu on
        // that chapter's level list.
        if (chapter == chapters) return AssertionSuccess();
        if (auto r = OpenChapter(chapter + 1); !r) return r;
        chapter += 1;
        // Level 0 of the new chapter makes the lines below fit both cases: level + 1 names the
        // scene to open, and level is the zero-based index of its button. After level 3, for
        // example, scene 4 opens from button index 3.
        level = 0;
    }
    // This wait allows for the three frames of the tap below, so no step may be added between
    // them.
    if (auto r = WaitForTrackTime(LevelName(chapter, level + 1)); !r) return r;
    game::UIManager* menu = game::UIManager::Instance.Get();
    return Tap(menu->LevelChoiceObjects[level]->GetChild(0)->GetGameObject());
}

AssertionResult WholeGame::TapChapterCard(int chapter) {
    game::UIManager* menu = game::UIManager::Instance.Get();
    if (menu == nullptr || !menu->LevelList) return AssertionFailure() << "no main menu";
    // The wheel is reached through the list's back button. When the list is already closed, as
    // after a tap on a locked card, this part is skipped.
    if (menu->LevelList->ActiveInHierarchy()) {
        if (auto r = Tap(menu->BackButton.Get()); !r) return r << " (the level list's back)";
        if (!RunUntil([&] { return !menu->LevelList->ActiveInHierarchy(); }, 90))
            return AssertionFailure() << "the level list did not close";
        h.StepSeconds(0.5f);
    }
    // The card spans the wheel; its faces sit in the card's sector.
    engine::Transform* card = Card(menu, chapter);
    if (card == nullptr || card->ChildCount() < 2)
        return AssertionFailure() << "the wheel has no card for chapter " << chapter;
    // A locked card is tapped on its locked face, and that still counts as success here.
    // OpenChapter is the one that demands a list afterwards.
    engine::Transform* face = ActiveSelf(card->GetChild(0)) ? card->GetChild(0) : card->GetChild(1);
    if (auto r = Tap(face->GetGameObject()); !r) return r << " (chapter " << chapter << "'s card)";
    return AssertionSuccess();
}

AssertionResult WholeGame::OpenChapter(int chapter) {
    if (auto r = TapChapterCard(chapter); !r) return r;
    game::UIManager* menu = game::UIManager::Instance.Get();
    const auto listOpen = [&] {
        // The chapter number is compared as well, because an open list alone does not show that it
        // belongs to the card just tapped.
        return menu->LevelList->ActiveInHierarchy() && menu->currentChapter == chapter;
    };
    if (!RunUntil(listOpen, 60)) {
        return AssertionFailure() << "chapter " << chapter
                                  << "'s card did not open its level list (the list shows "
                                  << menu->currentChapter << "; " << TotalStars()
                                  << " stars, the chapter needs "
                                  << menu->ChapterStarsToUnlock[chapter - 1] << ")";
    }
    h.StepSeconds(1);
    return AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// What the run left

int WholeGame::TotalStars() const {
    // Covers all chapters of the game, not just those this run plays. Levels without a stored
    // result add 0.
    int total = 0;
    for (int c = 0; c < game::SavedGame::ChapterCount; ++c) {
        for (int l = 0; l < game::Chapter::LevelCount; ++l)
            total += engine::Prefs::GetInt(game::ProgressStore::StarsKey(c, l), 0);
    }
    return total;
}

double WholeGame::GameSeconds() const {
    const game::APIManager* client = game::APIManager::Instance.Get();
    // The played time is counted in ticks of which ten million make a second, so 25,000,000 ticks
    // give 2.5. Without an API manager the result is 0.
    return client != nullptr ? static_cast<double>(client->TotallyPlayed()) / 1e7 : 0;
}

bool WholeGame::SeenLockedBeforeOpen(int chapter) const {
    // Takes chapters from 1 up to the menu's chapter count. The index is not checked, so a number
    // outside that range must not be passed.
    return lockedBeforeOpen_[static_cast<std::size_t>(chapter - 1)];
}

std::string WholeGame::AchievementId(const std::string& rule) {
    std::ifstream in(std::string(PLATFORMER_ASSETS_DIR) + "/resources/Achievements/" + rule +
                     ".json");
    // With exceptions turned off, a file that cannot be opened or parsed gives a discarded value,
    // which becomes an empty identifier. An asset whose fields lack the key gives an empty one
    // too.
    const nlohmann::json asset = nlohmann::json::parse(in, nullptr, false);
    if (asset.is_discarded()) return {};
    return asset["fields"].value("AndroidAchievementKey", "");
}

// Every request is followed by a step before its result is read, since the callbacks fill local
// variables that the next request needs. If sign-in or opening the slot fails, the function
// returns early with the defaults: no record, zero ticks and no achievements.
WholeGame::Cloud WholeGame::ReadCloud() {
    Cloud cloud;
    auto fresh = std::make_shared<engine::LocalGameServices>(home.Path());
    fresh->InitializeInstance(
        engine::GameServicesConfiguration::Builder().EnableSavedGames().Build());
    fresh->Activate();
    bool signedIn = false;
    fresh->Authenticate([&](bool ok) { signedIn = ok; });
    h.Step();
    if (!signedIn) return cloud;
    engine::SavedGameMetadataHandle metadata;
    fresh->OpenWithAutomaticConflictResolution(
        game::APIManager::SlotName, engine::DataSource::ReadCacheOrNetwork,
        engine::ConflictResolutionStrategy::UseLongestPlaytime,
        [&](engine::SavedGameRequestStatus, engine::SavedGameMetadataHandle m) {
            metadata = std::move(m);
        });
    h.Step();
    // The callback ignores the status it is given, so a missing handle is what marks a failed
    // open.
    if (!metadata) return cloud;
    cloud.playedTicks = metadata->TotalTimePlayed;
    std::vector<std::uint8_t> bytes;
    fresh->ReadBinaryData(metadata,
                          [&](engine::SavedGameRequestStatus, std::vector<std::uint8_t> read) {
                              bytes = std::move(read);
                          });
    h.Step();
    cloud.record = game::Utils::RawDeserializeEx(bytes);
    // The rule's name is the file name without its extension. Directory order is unspecified, so
    // callers should not rely on the order of the unlocked identifiers.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(PLATFORMER_ASSETS_DIR) + "/resources/Achievements")) {
        const std::string id = AchievementId(entry.path().stem().string());
        if (!id.empty() && fresh->AchievementProgress(id) >= 100) cloud.unlocked.push_back(id);
    }
    return cloud;
}

}  // namespace level_test
