/*
 * Builds the objects that combat tests share: a hero with sword, body trigger and bullet template,
 * and on request a camera, a HUD, enemies and triggers. The constructor supplies the skeleton, and
 * MakeFighter then creates the hero and fills the members that other helpers and the tests read.
 * The remaining helpers add objects to the same harness or look up its live ones, so their results
 * depend on what has been made and on the frames run so far.
 */
#include "tests/game/player/combat_fixture.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/motion_blur.hpp"

namespace combat_test {

// Registers the class under its own name with the game's NPC class as its base.
ENGINE_REGISTER(TestEnemy, "Tests.Player.TestEnemy", "Assets.Scripts.NPC.NPC");
void TestEnemy::Reflect(engine::ClassBuilder<TestEnemy>&) {}

engine::Vector3 TestEnemy::TotalPush() const {
    engine::Vector3 sum;
    for (const engine::Vector3& p : Pushes) sum = sum + p;
    return sum;
}

namespace {

// The test skeleton with the combat animations: swings that switch the sword on and off, the
// standing shot that fires, the death.
std::string CombatSkeleton() {
    nlohmann::json s = nlohmann::json::parse(hero_test::kSkeleton);
    // The event is declared here because the swings below refer to it by name.
    s["events"]["sword_off"] = nlohmann::json::object();
    // Each swing has the sword on from 0.1 to 0.3 s of its 0.5 s, so a test has 0.2 s in which a
    // hit can land.
    auto swing = [] {
        return nlohmann::json{
            {"duration", 0.5},
            {"events",
             {{{"time", 0.1}, {"name", "sword_on"}}, {{"time", 0.3}, {"name", "sword_off"}}}}};
    };
    s["animations"]["16_hit_1"] = swing();
    s["animations"]["17_hit_2"] = swing();
    s["animations"]["18_hit_3"] = swing();
    s["animations"]["19_hit_legs_only"] = {{"duration", 0.5}};
    s["animations"]["11_ice_skating"] = {{"duration", 0.5}};
    s["animations"]["21_shot_idle"] = {{"duration", 0.467},
                                       {"events", {{{"time", 0.1}, {"name", "shoot"}}}}};
    s["animations"]["23_death"] = {{"duration", 0.3}};
    return s.dump();
}

// The child gets a body of its own, and being kinematic it is not moved by gravity or contacts.
// SetParent with false keeps its local placement, so it sits at the parent's origin.
engine::Rigidbody2D* KinematicChild(engine::testing::Harness& h, const char* name,
                                    engine::Transform* parent) {
    engine::GameObject* go = h.Create(name);
    go->GetTransform()->SetParent(parent, false);
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    return body;
}

engine::BoxCollider2D* TriggerBox(engine::GameObject* go, engine::Vector2 size,
                                  engine::Vector2 offset = {}) {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(true);
    return box;
}

}  // namespace

// The resource must be there before a hero is made from it, hence the constructor and not
// MakeFighter.
CombatWorld::CombatWorld() {
    h.AddResource("skeletons/hero_test", CombatSkeleton());
}

game::FSMCharacterControl* CombatWorld::MakeFighter(engine::Vector3 feet) {
    // The ground moves with the feet: at feet.x = 10 it runs from -40 to 60.
    Ground(feet.x - 50, feet.x + 50, feet.y);
    MakeHero(feet);
    engine::Transform* t = hero->GetTransform();

    engine::GameObject* swordObject = KinematicChild(h, "SwordColliders", t)->GetGameObject();
    regular = TriggerBox(swordObject, {1, 1}, {0.8f, 0});
    jumpHit = TriggerBox(swordObject, {1.6f, 1.6f});
    // Both hit boxes start disabled, so the sword touches nothing until an attack enables one.
    regular->SetEnabled(false);
    jumpHit->SetEnabled(false);
    sword = swordObject->AddComponent<game::SwordController>();
    sword->RegularCollider2D = regular;
    sword->JumpHitCollider2D = jumpHit;
    hero->Sword = sword;

    engine::GameObject* bodyObject = KinematicChild(h, "Body trigger", t)->GetGameObject();
    bodyObject->SetTag("GameController");
    TriggerBox(bodyObject, {0.6f, 1.8f});
    body = bodyObject->AddComponent<game::PlayerAdditinalCollider>();
    body->Player = hero;

    hitEffect = h.Create("HitEffect");
    // Being inactive keeps the template itself out of the HitEffects count.
    hitEffect->SetActive(false);
    auto* shellBody = shell->AddComponent<engine::Rigidbody2D>();
    shellBody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    TriggerBox(shell, {0.3f, 0.12f});
    // This component sits on the template; Bullets compares against the pointer to leave it out.
    bullet = shell->AddComponent<game::PlayerShell>();
    bullet->Speed = 15;
    bullet->HitEffectTemplate = hitEffect;

    h.StepSeconds(0.3f);
    return hero;
}

game::CameraFollowSquare* CombatWorld::MakeCamera() {
    engine::GameObject* go = h.Create("Main Camera");
    go->SetTag("MainCamera");
    go->AddComponent<engine::Camera>();
    // Added but switched off, so a test can tell when the game turns the blur on.
    go->AddComponent<engine::MotionBlur>()->SetEnabled(false);
    auto* camera = go->AddComponent<game::CameraFollowSquare>();
    h.Step();
    return camera;
}

// The nesting is Hearts, then three Heart objects, each with one Fill, and HeartShown walks it by
// child index. HitPoints is set before the step, so the HUD has its hearts from its first frame.
game::UIController* CombatWorld::MakeHud() {
    engine::GameObject* hearts = h.Create("Hearts");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* heart = h.Create("Heart");
        heart->GetTransform()->SetParent(hearts->GetTransform(), false);
        h.Create("Fill")->GetTransform()->SetParent(heart->GetTransform(), false);
    }
    auto* hud = h.Create("HUD")->AddComponent<game::UIController>();
    hud->HitPoints = hearts;
    h.Step();
    return hud;
}

// Needs MakeHud to have run and i from 0 to 2. It reads the fill's own active flag, not that of
// the heart around it.
bool CombatWorld::HeartShown(int i) const {
    engine::GameObject* hearts = engine::GameObject::Find("Hearts");
    return hearts->GetTransform()->GetChild(i)->GetChild(0)->GetGameObject()->ActiveSelf();
}

TestEnemy* CombatWorld::Enemy(const std::string& name) {
    engine::GameObject* go = h.Create(name);
    go->SetTag("NPC");
    go->GetTransform()->SetPosition({20, 20, 0});  // away from the hero's hit boxes
    return go->AddComponent<TestEnemy>();
}

engine::GameObject* CombatWorld::Part(TestEnemy* enemy, engine::Vector2 center,
                                      engine::Vector2 size, bool isStatic) {
    engine::GameObject* go = h.Create("Part");
    go->SetTag("NPCPart");
    go->SetStatic(isStatic);
    go->GetTransform()->SetPosition({center.x, center.y, 0});
    TriggerBox(go, size);
    auto* part = go->AddComponent<game::NPCAdditionalPart>();
    if (enemy != nullptr) {
        // Sets the link by field name through the class's reflection, so the name must match the
        // registered field.
        part->Class()->Set(part, "_connectedNpcObject",
                           engine::Value(engine::Handle<engine::Object>(enemy->GetGameObject())));
    }
    return go;
}

engine::GameObject* CombatWorld::Trigger(const char* name, const char* tag, engine::Vector2 center,
                                         engine::Vector2 size) {
    engine::GameObject* go = h.Create(name);
    go->SetTag(tag);
    go->GetTransform()->SetPosition({center.x, center.y, 0});
    TriggerBox(go, size);
    return go;
}

// Steps before it looks, so at least one frame passes even if the track already plays something
// else. False means the animation was still there after the last of the frames.
bool CombatWorld::StepUntilTrackLeaves(const std::string& animation, int frames) {
    for (int i = 0; i < frames; ++i) {
        h.Step();
        if (Track(0) != animation) return true;
    }
    return false;
}

std::vector<game::PlayerShell*> CombatWorld::Bullets() const {
    std::vector<game::PlayerShell*> out;
    for (game::PlayerShell* s : engine::FindObjectsOfType<game::PlayerShell>()) {
        if (s != bullet) out.push_back(s);
    }
    return out;
}

int CombatWorld::HitEffects() const {
    int n = 0;
    for (auto& go : engine::Engine::Current().Objects()) {
        // Matches names that begin with "HitEffect", so copies count even if their name carries a
        // suffix; destroyed and inactive objects do not.
        if (go->IsAlive() && go->ActiveSelf() && go->Name().rfind("HitEffect", 0) == 0) ++n;
    }
    return n;
}

}  // namespace combat_test
