#pragma once

#include <memory>

// The analytics service's interface: the game only starts it.
//
// The service of the running engine is Analytics::Current(); the app installs the one it
// wants, tests install a FakeAnalytics. Calls are made on the main thread.
namespace engine {

class Analytics {
  public:
    virtual ~Analytics() = default;

    // Starts the service's session; later calls change nothing.
    virtual void Initialize() = 0;

    // The service of the current engine. Without an installed one, a LocalAnalytics that only
    // logs is made on first use, so nothing is written to disk by accident.
    static Analytics& Current();
    static std::shared_ptr<Analytics> CurrentShared();
    // Installs the service of the current engine (null goes back to the default).
    static void Install(std::shared_ptr<Analytics> analytics);
};

}  // namespace engine
