/*
 * Builds the simple physics objects that hazard tests need and logs the sounds they request. Free
 * functions attach and set up a collider or body, and the HazardWorld methods combine them into
 * tagged or layered objects in the harness. Record writes each request as text into a shared list,
 * which Requests then searches by name.
 */
#include "tests/game/world/hazard_fixture.hpp"

#include <algorithm>

namespace hazard_test {

engine::BoxCollider2D* AddTrigger(engine::GameObject* go, engine::Vector2 size,
                                  engine::Vector2 offset) {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(true);
    return box;
}

engine::Rigidbody2D* AddBody(engine::GameObject* go, engine::RigidbodyType2D type,
                             float gravityScale) {
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(type);
    body->SetGravityScale(gravityScale);
    return body;
}

engine::GameObject* HazardWorld::DamageTrigger(const char* name, engine::Vector2 center,
                                               engine::Vector2 size, bool withBody) {
    engine::GameObject* go = h.Create(name);
    go->SetTag("DamageObject");
    go->GetTransform()->SetPosition({center.x, center.y, 0});
    // A kinematic body is not moved by gravity, so the trigger stays where it was placed.
    if (withBody) AddBody(go, engine::RigidbodyType2D::Kinematic);
    AddTrigger(go, size);
    return go;
}

engine::GameObject* HazardWorld::Block(const char* name, const char* layer, float x0, float x1,
                                       float top) {
    engine::GameObject* go = h.Create(name);
    go->SetLayer(std::string_view(layer));
    // The block is 1 high, with its upper edge at top. For x0 = 2, x1 = 6 and top = 3 the centre
    // is (4, 2.5) and the width 4.
    go->GetTransform()->SetPosition({(x0 + x1) / 2, top - 0.5f, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({x1 - x0, 1});
    return go;
}

void HazardWorld::Record(game::SoundAdditionalEvent& e, engine::GameObject* owner) {
    e.AddListener(
        [this](const std::string& name, bool range, int min, int max) {
            requests.push_back(name + "|" + (range ? "range" : "plain") + "|" +
                               std::to_string(min) + "|" + std::to_string(max));
        },
        owner);
}

int HazardWorld::Requests(const std::string& name) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& s) {
        // Starting at position 0, rfind matches only at the front. The added "|" ends the name, so
        // "Hit" does not count "Hit2|plain|0|0".
        return s.rfind(name + "|", 0) == 0;
    }));
}

}  // namespace hazard_test
