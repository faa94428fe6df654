#pragma once

#include <cstdint>

namespace engine {

class Collider2D;
struct Collision2D;

// Implemented by engine components (not scripts) that take the contact callbacks of their object
// the way script components do: trigger and collision enter, stay and exit.
class ContactListener2D {
  public:
    virtual ~ContactListener2D() = default;
    // The callbacks that may do something now, as bits (1, 2, 4: trigger enter, stay, exit; 8,
    // 16, 32: collision enter, stay, exit); the others are not called. Asked again only after
    // components or event handlers were added somewhere.
    virtual std::uint8_t ContactCallbacksInUse() const { return 0x3F; }
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
