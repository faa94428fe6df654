#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/sequence.hpp"

namespace engine {

class SceneSystem;
class ResourceSystem;

// Hooks through which the platform modules (physics, input, animation, rendering, services)
// take part in the frame. Each runs on the main thread.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void ServiceCallbacks() {}                           // start of the frame
    virtual void PhysicsStep(float /*step*/) {}                  // simulation and contact callbacks
    virtual void Input() {}                                      // after the physics steps
    virtual void Animate(float /*dt*/, float /*unscaledDt*/) {}  // after the frame waits
    virtual void Render() {}          // after the removal of destroyed objects
    virtual void SceneUnloading() {}  // before a scene's objects are destroyed
    virtual void SceneLoaded() {}     // after a new scene's objects woke
};

// Clocks in seconds. Game time and its delta are scaled by the time scale; real time is not.
struct Clock {
    double gameTime = 0;   // time of the current frame
    double fixedTime = 0;  // time of the latest physics step
    double realTime = 0;   // since launch
    float deltaTime = 0;   // scaled frame delta
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inPhysicsStep = false;
    std::uint64_t frameCount = 0;
    std::uint64_t physicsStepCount = 0;
};

// Owns the scene objects and runs the frame. One engine is current at a time (the app's, or a
// test harness's).
//
// A frame, in order: (1) main-thread callbacks and module service callbacks; (2) a scene
// replacement requested earlier; (3) pending starts; (4) each physics step due: pending starts,
// FixedUpdate, module physics, physics-step waits; (5) input; (6) Update; (7) frame, timed and
// condition waits, delayed calls, background loads; (8) animation; (9) LateUpdate;
// (10) removal of destroyed objects; (11) rendering; (12) end-of-frame waits.
class Engine {
  public:
    struct Options {
        std::string assetsDirectory;  // where scenes/ and resources/ are read from
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame that lasted `realDelta` seconds.
    void Frame(double realDelta);

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    Scheduler& GetScheduler() { return *scheduler_; }
    SceneSystem& Scenes() { return *scenes_; }
    ResourceSystem& Resources() { return *resources_; }
    const Options& GetOptions() const { return options_; }

    template <class M>
    M* AddModule(std::unique_ptr<M> module) {
        M* raw = module.get();
        modules_.push_back({typeid(M), std::move(module)});
        return raw;
    }
    // The module of type M, installed (default-constructed) on first use.
    template <class M>
    M& GetOrAddModule() {
        if (M* m = GetModule<M>()) return *m;
        return *AddModule(std::make_unique<M>());
    }
    template <class M>
    M* GetModule() const {
        for (auto& m : modules_) {
            if (m.type == typeid(M)) return static_cast<M*>(m.module.get());
        }
        return nullptr;
    }

    // A new object at the top of the scene. `live` false builds it without lifecycle calls
    // until Activate (scene loading, instantiation).
    GameObject* CreateObject(std::string name, bool live = true);
    // Makes a built tree live: Awake and OnEnable run now, depth first.
    void Activate(GameObject* root);
    // Makes built objects live in the given order (scene-file order).
    void Activate(const std::vector<GameObject*>& objects);
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* object);
    // Disables and destroys every non-persistent object at once (scene change).
    void DestroySceneObjects();

    // Objects in their stable order (creation order); includes destroyed ones until removal.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    const std::vector<Transform*>& Roots() const {
        if (rootsStale_) CompactRoots();
        return roots_;
    }

    // Queues a callback for the start of the next frame (any thread).
    void PostToMainThread(std::function<void()> callback);

    // Application.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int VSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int n) { vSyncCount_ = n; }
    int SleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int t) { sleepTimeout_ = t; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Application-quit callbacks of every live script, then everything is destroyed.
    void Shutdown();

    // Internal to the core.
    void SetActive(GameObject* object, bool active);
    void SetEnabled(Component* component, bool enabled);
    void Attach(GameObject* object, std::unique_ptr<Component> component);
    void OnParentChanged(Transform* t, Transform* oldParent);
    void SetRootSiblingIndex(Transform* t, int index);
    int RootSiblingIndex(const Transform* t) const;
    void StopSequencesOf(GameObject* object);
    void AddInvoke(ScriptComponent* target, std::string method, float seconds);
    void CancelInvoke(ScriptComponent* target, std::string_view method);
    // Runs a callback of a component, logging an escaping exception with the class name.
    template <class F>
    void Call(const Component* c, const char* what, F&& f);

  private:
    void Refresh(Component* c);
    void UpdateHierarchy(GameObject* go);
    void MarkDestroyed(GameObject* go);
    void RunPendingStarts();
    void RunMainThreadQueue();
    void RunInvokes();
    void RunDelayedDestroys();
    void ProcessRemovals();
    void RemoveObject(GameObject* go);
    void CompactRoots() const;
    template <class F>
    void ForEachScript(const char* what, F&& f);

    struct ModuleEntry {
        std::type_index type;
        std::unique_ptr<EngineModule> module;
    };
    struct InvokeEntry {
        Handle<ScriptComponent> target;
        std::string method;
        double due;
        std::uint64_t seq;
    };
    struct DelayedDestroy {
        Handle<Object> target;
        bool isObject;
        double due;
    };

    Options options_;
    Clock clock_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneSystem> scenes_;
    std::unique_ptr<ResourceSystem> resources_;
    std::vector<ModuleEntry> modules_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Parenting and removal leave entries behind (a parent set, or a removed root kept in
    // removedRoots_) that the next read drops at once: one by one is quadratic in big scenes.
    // Entries of parented objects go before any object is freed (parentedInRoots_).
    mutable std::vector<Transform*> roots_;
    mutable bool rootsStale_ = false;
    mutable bool parentedInRoots_ = false;
    std::vector<std::unique_ptr<Component>> removedRoots_;
    std::vector<ScriptComponent*> scripts_;
    std::vector<Handle<ScriptComponent>> pendingStarts_;
    std::vector<GameObject*> pendingRemoval_;
    std::vector<Component*> pendingComponentRemoval_;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t invokeSeq_ = 0;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::uint64_t nextOrder_ = 1;
    bool scriptsDirty_ = false;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    int sleepTimeout_ = -2;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
};

void LogCallbackException(const Component* c, const char* what, const char* message);

template <class F>
void Engine::Call(const Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackException(c, what, e.what());
    } catch (...) {
        LogCallbackException(c, what, "unknown exception");
    }
}

// Static facades over the current engine, in the casing game code uses.
struct Time {
    // The game clock; inside a physics step, that step's time.
    static float GameTime();
    // The current step duration: the fixed step inside physics callbacks, else the frame delta.
    static float DeltaTime();
    static float FixedDeltaTime();
    static float UnscaledDeltaTime();
    static float RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
};

struct Application {
    static void SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
    static int TargetFrameRate() { return Engine::Current().TargetFrameRate(); }
    static void Quit() { Engine::Current().RequestQuit(); }
    // "LinuxPlayer" here; never a phone platform.
    static const char* Platform() { return "LinuxPlayer"; }
};

struct QualitySettings {
    static void SetVSyncCount(int n) { Engine::Current().SetVSyncCount(n); }
    static int VSyncCount() { return Engine::Current().VSyncCount(); }
};

struct Screen {
    static constexpr int kNeverSleep = -1;
    static void SetSleepTimeout(int t) { Engine::Current().SetSleepTimeout(t); }
    static int SleepTimeout() { return Engine::Current().SleepTimeout(); }
    static int Width() { return Engine::Current().ScreenWidth(); }
    static int Height() { return Engine::Current().ScreenHeight(); }
};

// Destroy, deferred to the end of the frame; the target reads as gone at once.
inline void Destroy(GameObject* object, float delaySeconds = 0) {
    Engine::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, float delaySeconds = 0) {
    Engine::Current().Destroy(component, delaySeconds);
}
inline void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}

// The first live component of type T on an active object, and all of them, in stable order.
template <class T>
T* FindObjectOfType() {
    for (auto& go : Engine::Current().Objects()) {
        if (!go->IsAlive() || !go->ActiveInHierarchy()) continue;
        if (T* t = go->template GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (auto& go : Engine::Current().Objects()) {
        if (!go->IsAlive() || !go->ActiveInHierarchy()) continue;
        for (T* t : go->template GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
