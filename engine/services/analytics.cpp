/*
 * Keeps one analytics service per engine in a module, creating a LocalAnalytics when a lookup
 * finds the slot empty, which is also how installing null restores the default.
 */
#include "engine/services/analytics.hpp"

#include "engine/core/engine.hpp"
#include "engine/services/local_analytics.hpp"

namespace engine {
namespace {

// Holds the engine's analytics service for the engine's lifetime.
class AnalyticsModule : public EngineModule {
  public:
    static AnalyticsModule& Get() { return Engine::Current().GetOrAddModule<AnalyticsModule>(); }

    std::shared_ptr<Analytics> analytics;
};

}  // namespace

std::shared_ptr<Analytics> Analytics::CurrentShared() {
    auto& m = AnalyticsModule::Get();
    if (!m.analytics) m.analytics = std::make_shared<LocalAnalytics>();
    return m.analytics;
}

// Valid only while something holds the service; Install may release it.
Analytics& Analytics::Current() {
    return *CurrentShared();
}

void Analytics::Install(std::shared_ptr<Analytics> analytics) {
    AnalyticsModule::Get().analytics = std::move(analytics);
}

}  // namespace engine
