/*
 * Forwards its configured jingle to the audio manager on enable; without a manager the request is
 * logged and dropped, so it comes again only at the next enable.
 */
#include "game/foundation/jingle_helper_object.hpp"

#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(JingleHelperObject, "Assets.Scripts.Audio.JingleHelperObject",
                engine::kScriptComponentClassName);

void JingleHelperObject::Reflect(engine::ClassBuilder<JingleHelperObject>& c) {
    c.Field("JingleType", &JingleHelperObject::JingleType);
}

void JingleHelperObject::OnEnable() {
    AudioManager* manager = AudioManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("JingleHelperObject: there is no AudioManager; the jingle is skipped");
        return;
    }
    manager->PlayJingle(JingleType);
}

}  // namespace game
