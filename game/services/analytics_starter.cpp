/*
 * Initialises the current analytics service from Start, so a scene needs this component on an
 * object to begin analytics.
 */
#include "game/services/analytics_starter.hpp"

#include "engine/services/analytics.hpp"

namespace game {

ENGINE_REGISTER(AnalyticsStarter, "Assets.Scripts.AnalyticsStarter",
                engine::kScriptComponentClassName);

void AnalyticsStarter::Reflect(engine::ClassBuilder<AnalyticsStarter>&) {}

void AnalyticsStarter::Start() {
    engine::Analytics::Current().Initialize();
}

}  // namespace game
