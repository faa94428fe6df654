#pragma once

#include "engine/services/analytics.hpp"

namespace engine {

// A test double of the analytics service: counts what the game asks of it.
class FakeAnalytics : public Analytics {
  public:
    void Initialize() override { ++initializeCount_; }
    int InitializeCount() const { return initializeCount_; }

  private:
    int initializeCount_ = 0;
};

}  // namespace engine
