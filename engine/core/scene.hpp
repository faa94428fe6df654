#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/sequence.hpp"

namespace engine {

class Engine;
class GameObject;
class Transform;

// A scene load in progress. Progress rises monotonically from 0 to 1; IsDone follows.
class AsyncOperation {
  public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    // co_await op->Wait() inside a sequence.
    struct Awaiter {
        const AsyncOperation* op;
        bool await_ready() const noexcept { return op->IsDone(); }
        void await_suspend(Sequence::Handle h) const;
        void await_resume() const noexcept {}
    };
    Awaiter Wait() const { return Awaiter{this}; }

  private:
    friend class SceneSystem;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Loads scenes by name ("Trailer", also "Assets/Scenes/Trailer.scene") and builds object trees
// from the scene format (docs/scene-format.md).
class SceneSystem {
  public:
    explicit SceneSystem(Engine& engine) : engine_(engine) {}

    // Replaces the current scene at the next frame; the rest of this frame runs in the old one.
    // The operation completes once the new scene's objects have woken.
    std::shared_ptr<AsyncOperation> LoadScene(std::string_view nameOrPath);
    // Loads in the background over the following frames, then replaces the current scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath);
    const std::string& ActiveSceneName() const { return activeName_; }
    // Builds the scene now (no frame boundary): for the first scene and for tests.
    bool LoadSceneNow(std::string_view nameOrPath);

    static std::string NormalizeName(std::string_view nameOrPath);

    // Builds the objects of a scene-format document; returns the roots, alive and woken.
    // Problems are logged as "<source>: <problem>" and the rest loads.
    std::vector<GameObject*> Build(const nlohmann::json& document, std::string_view source);

    void ApplyPendingLoad();
    void UpdateBackgroundLoads();

  private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        bool background = false;
        int stage = 0;
        nlohmann::json document;
    };
    bool Replace(const std::string& name, const nlohmann::json* document, AsyncOperation* op);

    Engine& engine_;
    std::string activeName_;
    std::unique_ptr<Pending> pendingAtOnce_;
    std::vector<std::unique_ptr<Pending>> background_;
};

struct SceneManager {
    static std::shared_ptr<AsyncOperation> LoadScene(std::string_view nameOrPath);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath);
    static const std::string& ActiveSceneName();
};

// Resources by path; a missing one yields null.
struct Resources {
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    static void UnloadUnusedAssets();
};

// Instantiation. Wake and enable run inside the call, Start later; the source's active flag is
// kept. Copies of a live object take its current field values; references inside the copied
// tree point at the copies, those outside stay.
GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const Template& source, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);

}  // namespace engine
