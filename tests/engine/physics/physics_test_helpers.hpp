/*
 * Turns contact callbacks into short strings that a test can compare, and builds the boxed objects
 * the physics tests work on. A test adds ContactLog to an object, steps the simulation, then reads
 * the strings through Take, which empties the list so that the next reading covers the later steps
 * alone. MakeBox places an object and hands it to AddBox for its collider; AddBody and MoveTo then
 * act on the same object.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/collision_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/testing/harness.hpp"

namespace physics_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Records the contact callbacks its object receives, as "Enter:<other object's name>".
class ContactLog : public engine::ScriptComponent {
  public:
    std::vector<std::string> events;
    // One entry per collision callback, none for triggers, so its indices match those of events
    // only while no trigger fires. Take leaves it alone, so it keeps growing.
    std::vector<engine::Collision2D> collisions;

    void OnTriggerEnter2D(engine::Collider2D* other) override { Add("TriggerEnter", other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Add("TriggerStay", other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        AddCollision("CollisionEnter", c);
    }
    void OnCollisionStay2D(const engine::Collision2D& c) override {
        AddCollision("CollisionStay", c);
    }
    void OnCollisionExit2D(const engine::Collision2D& c) override {
        AddCollision("CollisionExit", c);
    }

    // The events since the last call.
    std::vector<std::string> Take() {
        auto out = std::move(events);
        // A moved-from vector may hold anything, so it is cleared before the next callbacks append
        // to it.
        events.clear();
        return out;
    }

  private:
    void Add(const char* what, engine::Collider2D* other) {
        events.push_back(std::string(what) + ":" +
                         (other != nullptr ? other->GetGameObject()->Name() : "?"));
    }
    void AddCollision(const char* what, const engine::Collision2D& c) {
        // The handle can give null, which is logged as "?".
        engine::Collider2D* other = c.collider.Get();
        events.push_back(std::string(what) + ":" +
                         (other != nullptr ? other->GetGameObject()->Name() : "?"));
        collisions.push_back(c);
    }
};

// An object at `position` with a box collider of `size`.
inline engine::BoxCollider2D* AddBox(GameObject* go, Vector2 size, bool trigger = false) {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

inline GameObject* MakeBox(engine::testing::Harness& h, const std::string& name, Vector2 position,
                           Vector2 size, bool trigger = false, int layer = 0) {
    GameObject* go = h.Create(name);
    go->SetLayer(layer);
    // Layer and position are set before the collider is added, so it starts out in place.
    go->GetTransform()->SetPosition(Vector3(position.x, position.y, 0));
    AddBox(go, size, trigger);
    return go;
}

inline engine::Rigidbody2D* AddBody(GameObject* go, engine::RigidbodyType2D type) {
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(type);
    return rb;
}

inline void MoveTo(GameObject* go, Vector2 p) {
    go->GetTransform()->SetPosition(Vector3(p.x, p.y, 0));
}

}  // namespace physics_test
