#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/data_asset.hpp"
#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Prepares every achievement rule once per run and passes their unlocks on to the
// game-services client.
//
// The first manager prepares the rules of GameFactsArray in list order at its start and keeps
// its object across scene changes; a later copy destroys its own object at its start without
// preparing anything. An empty entry, or one that is not a GameFact, is logged and skipped.
//
// A report goes out only while the client is signed in; otherwise it is dropped (the unlock
// itself is already stored, and the next launch reports it again). The rule's asset carries the
// account's achievement identifier itself.
class AchievementManager : public engine::ScriptComponent {
    ENGINE_CLASS(AchievementManager)
  public:
    static inline engine::Handle<AchievementManager> Instance;

    engine::List<engine::AssetRef<engine::DataAsset>> GameFactsArray;

    void Start() override;

    // Logs "anlocking achievement <condition>", then reports `androidKey` if the client is
    // signed in.
    void GiveAchievementThroughAPIs(GameFact::ConditionEvent achievement,
                                    const std::string& androidKey);
    // The same with `id` after the condition's name in the log ("ChapterCompleted3").
    void GiveAchievementThroughAPIs(GameFact::ConditionEvent achievement, int id,
                                    const std::string& androidKey);

  private:
    static void SendToClient(const std::string& androidKey);
};

}  // namespace game
