#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/value.hpp"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct ClassInfo;

// Base of everything attached to a scene object. Owned by its object.
//
// Lifecycle (all components): Awake once, when the object is first active in the hierarchy;
// OnEnable after it and on every later activation while enabled; OnDisable on deactivation, on
// disabling the component and before destroy; OnDestroy when it is removed (end of frame),
// if it ever woke.
class Component : public Object {
  public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;
    const std::string& Name() const override;
    void SetName(std::string name) override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, not destroyed.
    bool IsActiveAndEnabled() const { return enabledState_; }

    template <class T>
    T* GetComponent() const;

    // The registered description of this component's class, or null for unregistered classes.
    const ClassInfo* Class() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool isScript_ = false;
    mutable const ClassInfo* class_ = nullptr;
};

// Base of the game's script components: the engine calls them back each frame and physics step
// and hosts their timed sequences.
//
// Start runs once before the component's first physics step or frame update, never inside the
// call that created it. Disabling a script stops its updates, not its sequences; deactivating or
// destroying its object ends them.
class ScriptComponent : public Component {
  public:
    ScriptComponent();
    ~ScriptComponent() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // Runs the sequence at once up to its first wait. On an object that is not active in the
    // hierarchy nothing starts and a line is logged.
    SequenceHandle StartSequence(Sequence sequence);
    SequenceHandle StartSequence(std::string name, Sequence sequence);
    // Starts the sequence method registered under `method`, with an optional argument.
    SequenceHandle StartSequence(std::string_view method, const Value& argument);
    // Stops every sequence of that name hosted here.
    void StopSequence(std::string_view name);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();
    int RunningSequenceCount() const;

    // Calls the registered method `method` after `seconds` of game time. The call comes even if
    // the object was switched off meanwhile, never after its destroy.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke(std::string_view method);

  private:
    friend class Engine;
    std::vector<std::shared_ptr<SequenceState>> sequences_;
    std::size_t scriptIndex_ = 0;
};

// The class name for log lines: the registered short name, else the C++ type name.
std::string ClassNameOf(const Component* component);

}  // namespace engine
