#pragma once

namespace engine {

class Collider2D;
struct Collision2D;

// Implemented by engine components (not scripts) that take the contact callbacks of their object
// the way script components do: trigger and collision enter, stay and exit.
class ContactListener2D {
  public:
    virtual ~ContactListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
