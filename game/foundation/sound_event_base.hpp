#pragma once

#include <functional>
#include <string>

#include "engine/core/designer_event.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/sound_helper_object.hpp"

namespace game {

// What the four typed sound events share. Listeners are bound in the scene (designer-bound,
// called first) or added at run time through AddListener, which ListenersCount counts.
// Initialize binds the event to the sound helper of a scene object, unless it already has a
// listener and the object it was last initialised with still exists. A listener whose helper is
// gone is passed over.
template <class... Args>
class SoundEventBase : public engine::DesignerEvent<Args...> {
    using Base = engine::DesignerEvent<Args...>;

  public:
    int ListenersCount = 0;
    engine::Handle<engine::GameObject> _lastInited;

    template <class T, class... P>
    void AddListener(T* target, void (T::*call)(P...)) {
        Base::AddListener(target, call);
        ++ListenersCount;
    }
    engine::ListenerId AddListener(std::function<void(Args...)> call,
                                   const engine::Object* owner = nullptr) {
        engine::ListenerId id = Base::AddListener(std::move(call), owner);
        ++ListenersCount;
        return id;
    }
    // Only a listener that was there is counted off.
    template <class T, class... P>
    bool RemoveListener(T* target, void (T::*call)(P...)) {
        if (!Base::RemoveListener(target, call)) return false;
        --ListenersCount;
        return true;
    }
    bool RemoveListener(engine::ListenerId id) {
        if (!Base::RemoveListener(id)) return false;
        --ListenersCount;
        return true;
    }

  protected:
    template <class... P>
    void Bind(engine::GameObject* initializer, void (SoundHelperObject::*operation)(P...),
              const char* kind) {
        const bool hasListener = this->PersistentListenerCount() > 0 || ListenersCount > 0;
        if (hasListener && _lastInited.Get() != nullptr) return;
        _lastInited = initializer;
        if (initializer == nullptr) {
            engine::Log::Error(std::string(kind) +
                               ": cannot initialize without an object; the event stays unbound");
            return;
        }
        if (auto* helper = initializer->GetComponent<SoundHelperObject>()) {
            AddListener(helper, operation);
        }
    }
};

}  // namespace game
