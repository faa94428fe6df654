/*
 * Builds level scenes for the HUD tests out of JSON and runs them in an engine harness. Small
 * helpers return the JSON of components and objects, HudObjects assembles them into two canvases
 * with the links the HUD component needs, and OpenLevel dumps the result to text and loads it.
 * Refs point at objects by id, and the id doubles as the name, so tests look objects up by the
 * same string. A test that needs the game manager calls Boot first, because OpenLevel names its
 * scene from the manager's chapter and level.
 */
#include "tests/game/ui/hud/hud_fixture.hpp"

#include "engine/audio/audio_module.hpp"

namespace game::hud_test {

// The "Tests." name is the one Enemy() writes as the component's class, so the two strings must
// change together.
ENGINE_REGISTER(HudEnemy, "Tests.HudEnemy", "Assets.Scripts.NPC.NPC");
void HudEnemy::Reflect(engine::ClassBuilder<HudEnemy>& c) {
    // These names are the keys of the fields object in Enemy(); renaming one side alone breaks the
    // link to the member.
    c.Field("Kind", &HudEnemy::Kind).Field("Hp", &HudEnemy::Hp);
}

ENGINE_REGISTER(HudLever, "Tests.HudLever", "Assets.Scripts.AdditionalObjects.InteractableObj");
void HudLever::Reflect(engine::ClassBuilder<HudLever>& c) {
    c.Field("Presses", &HudLever::Presses);
}

ENGINE_REGISTER(SnapshotProbe, "Tests.SnapshotProbe", engine::kScriptComponentClassName);
void SnapshotProbe::Reflect(engine::ClassBuilder<SnapshotProbe>& c) {
    // OnSerialize is a plain member, not an override, so this registration by name is what exposes
    // it to the engine.
    c.Method("OnSerialize", &SnapshotProbe::OnSerialize);
}

json Component(const char* cls, json fields) {
    // A braced list whose items are all pairs led by a string becomes a JSON object, here with the
    // keys "class" and "fields".
    return {{"class", cls}, {"fields", std::move(fields)}};
}

json Object(const std::string& id, const std::string& parent, std::vector<json> components,
            bool active) {
    // `components` is a vector, so it turns into a JSON array even when empty, as for Soul().
    json o = {{"id", id}, {"name", id}, {"active", active}, {"components", components}};
    // Roots pass an empty parent and get no "parent" key at all.
    if (!parent.empty()) o["parent"] = parent;
    return o;
}

json Rect(float x, float y, float w, float h) {
    // Two numbers in braces stay an array, so Rect(880, 460, 120, 120) gives the position [880,
    // 460] and the size [120, 120].
    return Component("Engine.RectTransform", {{"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}});
}

json Fill() {
    // Anchors at opposite corners with a zero sizeDelta make the rect follow its parent's size.
    return Component("Engine.RectTransform",
                     {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
}

json Ref(const std::string& id) {
    return {{"ref", id}};
}

json Enemy(const std::string& id, NPCtype kind, int hp, bool active) {
    json o = Object(id, "",
                    {Component("Tests.HudEnemy", {{"Kind", static_cast<int>(kind)}, {"Hp", hp}})},
                    active);
    // Object() has no tag parameter, so the tag is added to the finished JSON.
    o["tag"] = "NPC";
    return o;
}

json Soul(const std::string& id, bool active) {
    json o = Object(id, "", {}, active);
    o["tag"] = "Soul";
    return o;
}

json Identified(const std::string& id, std::vector<json> components) {
    // `components` is a by-value copy, so the insert at the front leaves the caller's list alone.
    components.insert(components.begin(), Component("Assets.Scripts.ObjectIdentifier"));
    return Object(id, "", std::move(components));
}

json Hero() {
    json o =
        Object("Hero", "", {Component("Assets.Scripts.CharacterControlling.FSMCharacterControl")});
    o["tag"] = "Player";
    return o;
}

namespace {

json Scaler() {
    // The reference resolution equals the screen size set in the HudTest constructor, so the scale
    // is 1 and rect units match pixels.
    return Component("Engine.CanvasScaler", {{"uiScaleMode", "ScaleWithScreenSize"},
                                             {"referenceResolution", {1920, 1080}},
                                             {"matchWidthOrHeight", 0.5}});
}

// A screen of the pause canvas that shows and hides itself with the shipped panel animation.
json Panel(const std::string& id) {
    // Panels start inactive. The animator runs on unscaled time because a pause sets the time
    // scale to 0, which would otherwise freeze the panel's own show animation.
    return Object(id, "CanvasPause",
                  {Fill(), Component("Engine.Image", {{"color", {0, 0, 0, 0.5}}}),
                   Component("Engine.Animator",
                             {{"controller", "ui/hud_panel"}, {"updateMode", "UnscaledTime"}}),
                   Component("Assets.Scripts.UI.UIAnimation")},
                  false);
}

}  // namespace

std::vector<json> HudTest::HudObjects() {
    // Each Ref must equal an id in the list below or the pause canvas part of it; for instance
    // BossHpIndicatorImage links to "Bar", not to an object of its own name.
    json hud = {{"LooseHpParticleTemplate", Ref("LooseHp")},
                {"PauseScreen", Ref("PauseScreen")},
                {"RestartConfirmPanel", Ref("RestartConfirmPanel")},
                {"ADPropositionScreen", Ref("ADPropositionScreen")},
                {"ToMenuConfirmPanel", Ref("ToMenuConfirmPanel")},
                {"RestartWinConfirmPanel", Ref("RestartWinConfirmPanel")},
                {"WinRestartButton", Ref("WinRestartButton")},
                {"WinToMenuButton", Ref("WinToMenuButton")},
                {"PauseButton", Ref("PauseButton")},
                {"HitPoints", Ref("HitPoints")},
                {"Souls", Ref("Souls")},
                {"CanvasPlayingTransform", Ref("CanvasPlaying")},
                {"CanvasPauseTransform", Ref("CanvasPause")},
                {"BossHpHolder", Ref("BossHpHolder")},
                {"BossHpIndicatorImage", Ref("Bar")},
                {"FirstBossCheckpointObject", Ref("FirstMark")},
                {"SecondBossCheckpointObject", Ref("SecondMark")},
                {"FinalTitles", Ref("FinalTitles")},
                {"SoulsText", Ref("SoulsText")},
                {"ChapterText", Ref("ChapterText")},
                {"BossSeparator1", Ref("Separator1")},
                {"BossSeparator2", Ref("Separator2")}};
    // Boss separators and marks share x = 166 and -166. On the 1000 wide holder, measured from its
    // left edge at -500, that is 666 and 334, about two thirds and one third of the bar.
    std::vector<json> objects = {
        Object("CanvasPlaying", "",
               {Component("Engine.Canvas"), Scaler(), Component("Assets.Scripts.ObjectIdentifier"),
                Component("Assets.Scripts.UI.UIController", hud)}),
        Object("PauseButton", "CanvasPlaying",
               {Rect(880, 460, 120, 120), Component("Engine.Image")}),
        Object("HitPoints", "CanvasPlaying", {Rect(-760, 460, 360, 120)}),
        Object("Souls", "CanvasPlaying", {Rect(-200, 460, 300, 100)}),
        Object("SoulsText", "Souls", {Fill(), Component("Engine.Text")}),
        Object("ChapterText", "CanvasPlaying", {Rect(0, 460, 600, 100), Component("Engine.Text")}),
        Object("BossHpHolder", "CanvasPlaying", {Rect(0, 380, 1000, 60)}, false),
        Object("Bar", "BossHpHolder",
               {Fill(),
                Component("Engine.Image", {{"type", "Filled"}, {"fillMethod", "Horizontal"}})}),
        Object("Separator1", "BossHpHolder", {Rect(166, 0, 8, 60)}),
        Object("Separator2", "BossHpHolder", {Rect(-166, 0, 8, 60)}),
        Object("FirstMark", "BossHpHolder", {Rect(166, 40, 20, 20)}, false),
        Object("SecondMark", "BossHpHolder", {Rect(-166, 40, 20, 20)}, false),
        Object(
            "LooseHp", "CanvasPlaying",
            {Component(
                "Engine.ParticleSystem",
                {{"main",
                  {{"loop", false}, {"duration", 1}, {"startLifetime", 2}, {"maxParticles", 5000}}},
                 {"emission", {{"rateOverTime", 0}}}})},
            false),
        Object("CanvasPause", "", {Component("Engine.Canvas", {{"sortingOrder", 1}}), Scaler()}),
        Panel("PauseScreen"),
        Panel("RestartConfirmPanel"),
        Panel("ToMenuConfirmPanel"),
        Panel("ADPropositionScreen"),
        Object("RestartWinConfirmPanel", "CanvasPause", {Fill()}, false),
        Object("WinRestartButton", "CanvasPause", {Rect(-200, -400, 300, 120)}, false),
        Object("WinToMenuButton", "CanvasPause", {Rect(200, -400, 300, 120)}, false),
        Object("FinalTitles", "CanvasPause", {Fill()}, false),
    };
    // Three hearts, 120 apart, at x = -120, 0 and 120, each with a filling child such as
    // "Heart0Fill" that carries the image.
    for (int i = 0; i < 3; ++i) {
        const std::string heart = "Heart" + std::to_string(i);
        objects.push_back(Object(heart, "HitPoints", {Rect(-120.0f + 120.0f * i, 0, 100, 100)}));
        objects.push_back(Object(heart + "Fill", heart, {Fill(), Component("Engine.Image")}));
    }
    return objects;
}

// Members are initialised in declaration order, so the harness exists before the scripted input is
// installed. The lambda only serves to set an option before `h` is constructed.
HudTest::HudTest()
    : h([] {
          engine::testing::Harness::Options options;
          options.assetsDirectory = PLATFORMER_ASSETS_DIR;
          return options;
      }()),
      input(engine::ScriptedInput::Install()) {
    // No audio device is opened, so the tests also run on machines without one.
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    // The name matches the "MainMenu" field that Boot gives the manager.
    h.AddScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
}

std::string HudTest::LevelScene(int chapter, int level) {
    return "L" + std::to_string(chapter) + "_" + std::to_string(level);
}

// The manager gets five chapters of ten scenes, L1_1 to L5_10. OpenLevel builds its name with the
// same LevelScene, so Boot(1, 2) leads to "L1_2", which is in the table; a chapter or level
// outside those ranges would not be.
void HudTest::Boot(int chapter, int level, bool withAds) {
    json chapters = json::array();
    for (int c = 1; c <= 5; ++c) {
        json scenes = json::array();
        for (int l = 1; l <= 10; ++l) scenes.push_back(LevelScene(c, l));
        chapters.push_back({{"Scenes", scenes}});
    }
    // The two objects in braces form an array, not a key and a value, which lets the ad manager be
    // appended below.
    json boot = {{"objects",
                  {Object("Audio", "", {Component("Assets.Scripts.Audio.AudioManager")}),
                   Object("GameManager", "",
                          {Component("Assets.Scripts.InfoLoadManager",
                                     {{"MainMenu", "MainMenu"}, {"Chapters", chapters}})})}}};
    if (withAds) {
        boot["objects"].push_back(
            Object("Ads", "", {Component("Assets.Scripts.AdvertisementManager")}));
    }
    h.LoadSceneFromString("Boot", boot.dump());
    h.Step(withAds ? 3 : 1);
    // Guards the dereferences that follow. A failed ASSERT returns from Boot only, so the calling
    // test still goes on to its next line.
    ASSERT_NE(Manager(), nullptr);
    Manager()->CurrentChapter = chapter;
    Manager()->CurrentLevel = level;
}

// Extra objects go after the HUD's own. Without a manager the scene is simply called "Level".
void HudTest::OpenLevel(std::vector<json> extra) {
    std::vector<json> objects = HudObjects();
    for (json& o : extra) objects.push_back(std::move(o));
    const InfoLoadManager* manager = Manager();
    const std::string name = manager != nullptr
                                 ? LevelScene(manager->CurrentChapter, manager->CurrentLevel)
                                 : std::string("Level");
    h.LoadSceneFromString(name, json{{"objects", objects}}.dump());
    if (engine::GameObject* canvas = Find("CanvasPlaying")) {
        // The listener is attached after the load but before the first step, so sounds requested
        // in that step are recorded while those raised during the load are not. Only the clip name
        // is kept.
        canvas->GetComponent<UIController>()->SoundEvent.AddListener(
            [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, canvas);
    }
    h.Step();
}

// Walks the engine's whole object list, skipping destroyed objects, and returns the first match,
// or null when there is none.
engine::GameObject* HudTest::FindAny(const std::string& name) {
    for (const auto& go : engine::Engine::Current().Objects()) {
        if (go->IsAlive() && go->Name() == name) return go.get();
    }
    return nullptr;
}

std::vector<std::string> HudTest::Problems() {
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : h.Log().Entries()) {
        // Anything above or beside Info counts, in log order and with repeats kept.
        if (e.level != engine::LogLevel::Info) lines.push_back(e.text);
    }
    return lines;
}

bool HudTest::Shown(const char* name) {
    engine::GameObject* go = FindAny(name);
    // A missing object counts as not shown, and so does an active one under a switched-off parent.
    return go != nullptr && go->ActiveInHierarchy();
}

}  // namespace game::hud_test
