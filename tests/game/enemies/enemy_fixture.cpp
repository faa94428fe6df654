/*
 * Builds a small playable scene in memory for enemy tests: rows of text become a tile map, the
 * hero's objects come out of a real scene file, and enemies are instantiated from their templates.
 * The constructor has to load the scene first, because it finds the hero that the placement
 * helpers move. A test then spawns an enemy, wakes it and steps the frames. Sounds requested by
 * spawned enemies collect in one shared list, which the counting helper reads, while the other
 * queries look at the live objects.
 */
#include "tests/game/enemies/enemy_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/world/coin_soul.hpp"

namespace enemy_test {

// The first row sets the width for the whole map: shorter rows are filled up with empty cells and
// longer ones are cut. Rows go out top first, so the last string is the bottom of the room. With
// the rows "#.#" and "##" the data is 1,0,1,1,1,0.
std::string MapFromRows(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    nlohmann::json data = nlohmann::json::array();
    for (const std::string& row : rows) {
        for (int x = 0; x < width; ++x)
            data.push_back(x < static_cast<int>(row.size()) && row[x] == '#' ? 1 : 0);
    }
    nlohmann::json map = {{"type", "map"},
                          {"orientation", "orthogonal"},
                          {"infinite", false},
                          {"width", width},
                          {"height", height},
                          {"tilewidth", 32},
                          {"tileheight", 32},
                          {"tilesets", {{{"firstgid", 1}, {"name", "placeholder"}}}},
                          {"layers",
                           {{{"type", "tilelayer"},
                             {"name", "Ground"},
                             {"width", width},
                             {"height", height},
                             {"x", 0},
                             {"y", 0},
                             {"data", data}}}}};
    return map.dump();
}

// The width must be at least 2, since the two walls are taken off it. The last two rows are solid,
// so Room(60, 12) has ten rows of air above a floor two cells thick.
std::vector<std::string> Room(int width, int height) {
    std::vector<std::string> rows;
    const std::string air = "#" + std::string(width - 2, '.') + "#";
    for (int i = 0; i < height - 2; ++i) rows.push_back(air);
    rows.push_back(std::string(width, '#'));
    rows.push_back(std::string(width, '#'));
    return rows;
}

// Built once and shared by reference, so a test that wants to change cells edits its own copy.
const std::vector<std::string>& FlatRoom() {
    static const std::vector<std::string> rows = Room(60, 12);
    return rows;
}

namespace {

// A file that cannot be opened makes the parse throw, so a wrong path ends the test early.
nlohmann::json ReadAsset(const std::string& relative) {
    std::ifstream in(std::filesystem::path(PLATFORMER_ASSETS_DIR) / relative);
    return nlohmann::json::parse(in);
}

// The hero's objects of the shipped level: the hero and everything below it, the light, the
// bullet and its hit effect.
nlohmann::json HeroObjects() {
    const nlohmann::json level = ReadAsset("scenes/EnemyTest.scene");
    std::set<std::string> ids = {"hero", "light", "bullet", "bullet_hit"};
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& o : level["objects"]) {
        const std::string id = o["id"].get<std::string>();
        // One pass is enough only while a parent is listed before its children. Each accepted
        // child joins the ids, which lets its own children in later.
        const bool child = o.contains("parent") && o["parent"].is_string() &&
                           ids.count(o["parent"].get<std::string>()) > 0;
        if (ids.count(id) > 0 || child) {
            ids.insert(id);
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace

EnemyWorld::EnemyWorld(const std::vector<std::string>& rows, bool camera) {
    input = &engine::ScriptedInput::Install();
    // The map is registered before the scene loads, because the Tilemap object refers to it by
    // this name.
    h.AddResource("Maps/EnemyScenario.tmj", MapFromRows(rows));
    nlohmann::json objects = HeroObjects();
    objects.push_back(
        {{"id", "map"},
         {"name", "Tilemap"},
         {"tag", "Map"},
         {"layer", "Map"},
         {"components",
          {{{"class", "Engine.Tilemap"},
            {"fields", {{"mapFile", "Maps/EnemyScenario.tmj"}, {"cellSize", {1, 1}}}}}}}});
    // The sound volume the enemies' sound sources take.
    objects.push_back({{"id", "audio"},
                       {"name", "AudioManager"},
                       {"components", {{{"class", "Assets.Scripts.Audio.AudioManager"}}}}});
    if (camera) {
        objects.push_back({{"id", "camera"},
                           {"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {4, 6, -10}},
                           {"components",
                            {{{"class", "Engine.Camera"},
                              {"fields", {{"orthographic", true}, {"orthographicSize", 7}}}},
                             {{"class", "Engine.MotionBlur"}, {"enabled", false}},
                             {{"class", "Assets.Scripts.CameraFollowSquare"}}}}});
    }
    h.LoadSceneFromString("EnemyScenario", nlohmann::json{{"objects", objects}}.dump());
    // Past the first intervals the hero and the enemies keep from time 0 (shots, hit cooldowns).
    h.StepSeconds(0.5f);
    hero = game::FSMCharacterControl::Instance.Get();
}

game::NPC* EnemyWorld::SpawnNpc(const char* templateName, engine::Vector3 feet, bool facingRight) {
    std::shared_ptr<const engine::Template> source =
        engine::Resources::LoadTemplate(std::string("Enemies/") + templateName);
    if (!source) return nullptr;
    engine::GameObject* go = engine::Instantiate(*source, feet, engine::Quaternion::Identity());
    auto* npc = go->GetComponent<game::NPC>();
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    // Distance from the object's origin down to the bottom of its box. With a height of 2 and an
    // offset of 0.25 it is 0.75, so the origin goes 0.75 above the feet.
    const float half = box != nullptr ? box->Size().y / 2 - box->Offset().y : 0;
    go->GetTransform()->SetPosition(feet + engine::Vector3(0, half, 0));
    // Unmirrored enemies face left, so a negative x scale turns them right.
    if (facingRight) go->GetTransform()->SetLocalScale({-1, 1, 1});
    if (auto* kit = dynamic_cast<game::EnemyKit*>(npc)) {
        kit->SoundEvent().AddListener(
            [this](const std::string& name, bool range, int min, int max) {
                sounds.push_back(name + "|" + (range ? "range" : "plain") + "|" +
                                 std::to_string(min) + "|" + std::to_string(max));
            },
            npc);
    }
    // The listener is already attached, so sounds of this first frame are recorded too.
    h.Step();
    return npc;
}

void EnemyWorld::Wake(game::NPC* npc) {
    npc->GetGameObject()->SendMessage("OcculsionActivation");
}

// The hero's origin is 0.9 above his feet: feet at y 2 put it at 2.9. HeroFeet takes off the same
// amount.
void EnemyWorld::PutHero(engine::Vector3 feet) {
    hero->GetTransform()->SetPosition(feet + engine::Vector3(0, 0.9f, 0));
}

engine::Vector3 EnemyWorld::HeroFeet() const {
    return hero->GetTransform()->Position() - engine::Vector3(0, 0.9f, 0);
}

int EnemyWorld::Count(const std::string& sound) const {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
        // The separator makes the whole name match: "Death" does not count an entry starting with
        // "Death_".
        return s.rfind(sound + "|", 0) == 0;
    }));
}

int EnemyWorld::Souls() const {
    return static_cast<int>(engine::FindObjectsOfType<game::CoinSoul>().size());
}

int EnemyWorld::Live(const char* name) const {
    int n = 0;
    for (auto& go : engine::Engine::Current().Objects()) {
        // A prefix match, so "Shield hit" also finds "Shield hit(Clone)".
        if (go->IsAlive() && go->ActiveInHierarchy() && go->Name().rfind(name, 0) == 0) ++n;
    }
    return n;
}

std::string Animation(const game::EnemyKit& kit) {
    return kit.CurrentAnimation();
}

game::StateID State(const game::EnemyKit& kit) {
    // An enemy without a state machine reports NullStateID.
    return kit.fsm ? kit.fsm->CurrentStateID() : game::StateID::NullStateID;
}

}  // namespace enemy_test
