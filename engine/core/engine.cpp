/*
 * Runs the frame loop and carries scene objects from creation through their callbacks to removal.
 * CreateObject and Attach register objects and components; Refresh then compares each component's
 * flags with its object's state and decides on Awake, OnEnable, OnDisable and the queueing of
 * Start. Destroy marks its targets dead and queues them, and ProcessRemovals later makes the
 * farewell calls and frees the memory, so raw pointers held during a pass outlive the mark. Game
 * code runs in the middle of these steps, so queues are moved out and lists copied before
 * callbacks. Timed work compares its due time with the shared clock, which Frame advances first.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"

namespace engine {
namespace {
// The engine built last. Each engine remembers its predecessor in previous_, so nested engines
// have to be destroyed in reverse order of construction.
Engine* current = nullptr;
}

void LogCallbackException(const Component* c, const char* what, const char* message) {
    Log::Error(ClassNameOf(c) + "." + what + " threw: " + message);
}

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : options_(std::move(options)) {
    // The scheduler gets the addresses of the clock fields, so it sees the step time that Frame
    // writes during physics without being told.
    scheduler_ = std::make_unique<Scheduler>(
        SchedulerClock{&clock_.frameCount, &clock_.gameTime, &clock_.realTime});
    previous_ = current;
    // Set before the resource and scene systems are built, so their constructors can already reach
    // this engine through Current().
    current = this;
    Scheduler::SetCurrent(scheduler_.get());
    resources_ = std::make_unique<ResourceSystem>(options_.assetsDirectory);
    scenes_ = std::make_unique<SceneSystem>(*this);
}

Engine::~Engine() {
    // Quit and destroy callbacks run here, while scenes, resources, modules and the scheduler
    // still exist for them to use.
    Shutdown();
    scenes_.reset();
    resources_.reset();
    modules_.clear();
    scheduler_.reset();
    current = previous_;
    Scheduler::SetCurrent(current != nullptr ? &current->GetScheduler() : nullptr);
}

Engine& Engine::Current() {
    if (current == nullptr) throw std::logic_error("no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before any callback, so a Shutdown call from OnApplicationQuit, or the destructor's
    // after an explicit one, does nothing.
    shutDown_ = true;
    ForEachScript("OnApplicationQuit", [](ScriptComponent* s) { s->OnApplicationQuit(); });
    scheduler_->StopAll();
    // Persistent objects go too, unlike in DestroySceneObjects.
    for (Transform* root : std::vector<Transform*>(Roots())) Destroy(root->GetGameObject());
    ProcessRemovals();
    objects_.clear();
    roots_.clear();
    scripts_.clear();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Frame(double realDelta) {
    // A negative delta counts as zero, which keeps the clocks from running backwards.
    if (realDelta < 0) realDelta = 0;
    ++clock_.frameCount;
    clock_.realTime += realDelta;
    // The cap limits how much game time a long stall can add. With the defaults, a 2 s stall adds
    // 2 s to realTime but only 1/3 s to gameTime, and half that at a time scale of 0.5.
    clock_.unscaledDeltaTime =
        static_cast<float>(std::min<double>(realDelta, clock_.maximumDeltaTime));
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.gameTime += clock_.deltaTime;

    // (1)
    RunMainThreadQueue();
    for (auto& m : modules_) m.module->ServiceCallbacks();
    // (2)
    scenes_->ApplyPendingLoad();
    // (3)
    RunPendingStarts();
    // (4)
    const double step = clock_.fixedDeltaTime;
    // Kept aside because the loop below sets gameTime to the time of each step.
    const double frameTime = clock_.gameTime;
    // Catches up in whole steps and leaves the rest for later frames: with a 0.02 step and
    // fixedTime 0, a frame time of 0.05 runs steps at 0.02 and 0.04, and the next waits until
    // 0.06. The small tolerance lets a step due right at the frame time run despite rounding. The
    // time scale is read again each round, so a FixedUpdate that pauses the game ends the
    // catch-up.
    while (clock_.timeScale > 0 && clock_.fixedTime + step <= frameTime + 1e-9) {
        clock_.fixedTime += step;
        clock_.gameTime = clock_.fixedTime;
        clock_.inPhysicsStep = true;
        // Repeated per step, so a script spawned in one step has started before the next step's
        // FixedUpdate.
        RunPendingStarts();
        ForEachScript("FixedUpdate", [](ScriptComponent* s) { s->FixedUpdate(); });
        for (auto& m : modules_) m.module->PhysicsStep(clock_.fixedDeltaTime);
        scheduler_->RunPhysicsWaits();
        ++clock_.physicsStepCount;
        clock_.inPhysicsStep = false;
    }
    // Without this, Update would see the last step's time and the remainder of the frame would be
    // lost from the clock.
    clock_.gameTime = frameTime;
    // (5)
    for (auto& m : modules_) m.module->Input();
    // (6)
    ForEachScript("Update", [](ScriptComponent* s) { s->Update(); });
    // (7)
    scheduler_->RunFrameWaits();
    RunInvokes();
    scenes_->UpdateBackgroundLoads();
    // (8)
    for (auto& m : modules_) m.module->Animate(clock_.deltaTime, clock_.unscaledDeltaTime);
    // (9)
    ForEachScript("LateUpdate", [](ScriptComponent* s) { s->LateUpdate(); });
    // (10)
    RunDelayedDestroys();
    // Comes after the delayed destroys, so whatever fell due in this frame is gone before
    // rendering.
    ProcessRemovals();
    // (11)
    for (auto& m : modules_) m.module->Render();
    // (12)
    scheduler_->RunEndOfFrameWaits();
}

// State is checked right before each call, so a script that an earlier one disabled or destroyed
// in the same pass is skipped. An exception costs that script this one call; the others still run.
template <class F>
void Engine::ForEachScript(const char* what, F&& f) {
    // Index loop: scripts added meanwhile are appended and have not started yet.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        // Null marks the slot of a removed script until ProcessRemovals closes the gaps.
        ScriptComponent* s = scripts_[i];
        if (s == nullptr || !s->enabledState_ || !s->started_ || !s->IsAlive()) continue;
        try {
            f(s);
        } catch (const std::exception& e) {
            LogCallbackException(s, what, e.what());
        } catch (...) {
            LogCallbackException(s, what, "unknown exception");
        }
    }
}

void Engine::RunPendingStarts() {
    // Start may create objects whose scripts queue their own starts; the loop goes on until those
    // have run too.
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before
        // callbacks add to it.
        pendingStarts_.clear();
        for (auto& h : batch) {
            ScriptComponent* s = h.Get();
            if (s == nullptr) continue;
            // Cleared before the enabled check; otherwise Refresh would take the script as still
            // queued and not queue it again when it is enabled.
            s->startQueued_ = false;
            if (s->started_ || !s->enabledState_)
                continue;  // a disabled script starts when enabled
            // Set before the call, so a Start that throws is not tried again and a Refresh from
            // inside it does not queue it twice.
            s->started_ = true;
            Call(s, "Start", [s] { s->Start(); });
        }
    }
}

void Engine::PostToMainThread(std::function<void()> callback) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadQueue_.push_back(std::move(callback));
}

void Engine::RunMainThreadQueue() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mainThreadMutex_);
        // The lock covers just the swap. Callbacks run outside it, so one may post another without
        // deadlock, and that one waits for the next frame.
        batch.swap(mainThreadQueue_);
    }
    for (auto& cb : batch) {
        try {
            cb();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread callback threw: ") + e.what());
        }
    }
}

// The delay counts in scaled game time, so it stands still while the game is paused. A negative
// delay counts as zero.
void Engine::AddInvoke(ScriptComponent* target, std::string method, float seconds) {
    invokes_.push_back({Handle<ScriptComponent>(target), std::move(method),
                        clock_.gameTime + std::max(0.0f, seconds), invokeSeq_++});
}

// An empty method name cancels every waiting call of the target.
void Engine::CancelInvoke(ScriptComponent* target, std::string_view method) {
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.target.Raw() == target && (method.empty() || e.method == method);
    });
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    // Due calls leave invokes_ before any of them runs, since an invoked method may add new ones.
    // A zero-delay call added that way runs in the next frame at the earliest.
    std::vector<InvokeEntry> due;
    std::erase_if(invokes_, [&](InvokeEntry& e) {
        if (!e.target) return true;
        if (e.due > clock_.gameTime) return false;
        due.push_back(std::move(e));
        return true;
    });
    // Earliest first, ties in the order they were added: entries (due 1.0, seq 5), (1.0, 3) and
    // (0.9, 7) run as 7, 3, 5.
    std::sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& e : due) {
        // Looked up again because an earlier call in this batch may have destroyed the target.
        ScriptComponent* s = e.target.Get();
        if (s == nullptr) continue;
        const ClassInfo* info = s->Class();
        const MethodInfo* m = info != nullptr ? info->FindMethod(e.method) : nullptr;
        if (m == nullptr) {
            Log::Error(ClassNameOf(s) + " has no method " + e.method + " to invoke");
            continue;
        }
        Call(s, e.method.c_str(), [&] { m->invoke(s, Value{}); });
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

GameObject* Engine::CreateObject(std::string name, bool live) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->order_ = nextOrder_++;
    auto t = std::make_unique<Transform>();
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    // The transform is part of an object from birth. transform_ turns null only when RemoveObject
    // has taken the object apart, and other code reads that null as "removed".
    raw->components_.push_back(std::move(t));
    raw->ComponentsChanged();
    raw->live_ = live;
    raw->activeInHierarchy_ = true;
    objects_.push_back(std::move(go));
    roots_.push_back(raw->transform_);
    // An object that is not live is left alone until Activate, which makes the first Refresh
    // calls.
    if (live) Refresh(raw->transform_);
    return raw;
}

namespace {

// The object and its descendants, parents before children (depth first, in child order).
std::vector<GameObject*> SubtreeOf(GameObject* root) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        const auto& children = g->GetTransform()->Children();
        // Pushed in reverse so that the first child is popped first. For A with children B and C,
        // and D under B, the result is A, B, D, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->GetGameObject());
    }
    return tree;
}

}  // namespace

void Engine::Activate(GameObject* root) {
    Activate(SubtreeOf(root));
}

void Engine::Activate(const std::vector<GameObject*>& tree) {
    // Hierarchy flags first (parents may come after children in the list), then callbacks.
    // Each object's flag is worked out once, walking up only to the first known ancestor.
    std::unordered_map<const GameObject*, bool> known;
    known.reserve(tree.size());
    std::vector<GameObject*> chain;
    auto activeInHierarchy = [&](GameObject* g) {
        bool above = true;
        // Climbs until it meets a cached object or runs past the top, collecting the objects
        // passed; the second loop settles them from the top down. With A inactive above B above C,
        // asking for C caches false for all three, and asking for B later is one lookup.
        for (GameObject* x = g; x != nullptr;) {
            if (auto it = known.find(x); it != known.end()) {
                above = it->second;
                break;
            }
            chain.push_back(x);
            Transform* p = x->transform_->Parent();
            x = p != nullptr ? p->GetGameObject() : nullptr;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            above = above && (*it)->activeSelf_ && (*it)->IsAlive();
            known.emplace(*it, above);
        }
        chain.clear();
        return known.at(g);
    };
    // Flags are set on the whole list before the first Awake, so a callback that looks at another
    // object of the tree finds its final state.
    for (GameObject* g : tree) {
        g->live_ = true;
        g->activeInHierarchy_ = activeInHierarchy(g);
    }
    for (GameObject* g : tree) {
        // A callback of an earlier object may have destroyed this one.
        if (!g->IsAlive()) continue;
        // Copied because Awake may attach components and reallocate the list; Attach refreshes
        // those itself.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) Refresh(c);
    }
}

void Engine::Attach(GameObject* go, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = go;
    go->components_.push_back(std::move(component));
    if (auto* s = dynamic_cast<ScriptComponent*>(c)) {
        s->isScript_ = true;
        // The slot number lets removal clear this script's entry without a search.
        s->scriptIndex_ = scripts_.size();
        scripts_.push_back(s);
    }
    go->ComponentsChanged();
    // Last, because it may run Awake, which should find the component already registered with its
    // object.
    Refresh(c);
}

// Brings a component in line with its flags and its object's state. Calling it again without a
// change does nothing, so callers need not know what has changed.
void Engine::Refresh(Component* c) {
    GameObject* go = c->gameObject_;
    if (go == nullptr || !go->live_) return;
    // A function rather than a stored value: Awake can deactivate or destroy the object, and the
    // answer is needed again afterwards.
    auto active = [&] { return go->activeInHierarchy_ && go->IsAlive() && c->IsAlive(); };
    if (active() && !c->awoken_) {
        // This and the flags below change before their callbacks, so a nested Refresh, say from
        // SetEnabled inside Awake, does not repeat the call.
        c->awoken_ = true;
        Call(c, "Awake", [c] { c->Awake(); });
    }
    bool want = active() && c->awoken_ && c->enabled_;
    if (want && !c->enabledState_) {
        c->enabledState_ = true;
        Call(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!want && c->enabledState_) {
        c->enabledState_ = false;
        Call(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // enabledState_ is read anew since OnEnable may have disabled the component. Start is only
    // queued here; RunPendingStarts makes the call.
    if (c->isScript_ && c->enabledState_ && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.emplace_back(static_cast<ScriptComponent*>(c));
    }
}

void Engine::SetEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    Refresh(c);
}

void Engine::SetActive(GameObject* go, bool active) {
    if (go->activeSelf_ == active) return;
    go->activeSelf_ = active;
    UpdateHierarchy(go);
}

void Engine::UpdateHierarchy(GameObject* go) {
    Transform* p = go->transform_->Parent();
    bool now = go->activeSelf_ && (p == nullptr || p->GetGameObject()->activeInHierarchy_);
    // An unchanged flag ends the walk, as nothing below can change either: a child switched off by
    // itself stays off when its parent comes back, and its subtree is not visited.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    // Objects still being built get their flags updated but no callbacks.
    if (!go->live_) {
        for (Transform* child : std::vector<Transform*>(go->transform_->Children()))
            UpdateHierarchy(child->GetGameObject());
        return;
    }
    // Sequences end with deactivation; nothing here resumes them on reactivation.
    if (!now) StopSequencesOf(go);
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) Refresh(c);
    // Copied because callbacks may reparent children during the walk.
    for (Transform* child : std::vector<Transform*>(go->transform_->Children()))
        UpdateHierarchy(child->GetGameObject());
}

void Engine::StopSequencesOf(GameObject* go) {
    for (auto& c : go->components_) {
        if (auto* s = dynamic_cast<ScriptComponent*>(c.get())) s->StopAllSequences();
    }
}

// Expects t->parent_ to hold the new parent already.
void Engine::OnParentChanged(Transform* t, Transform* oldParent) {
    if (oldParent == nullptr && t->parent_ != nullptr) {
        rootsStale_ = parentedInRoots_ = true;  // dropped at the next read
    } else if (oldParent != nullptr && t->parent_ == nullptr) {
        // A root that was parented and freed again before the next read would otherwise be listed
        // twice, since CompactRoots keeps entries without a parent.
        if (rootsStale_) std::erase(roots_, t);  // its old entry may still be there
        roots_.push_back(t);
    }
    GameObject* go = t->GetGameObject();
    // A subtree takes over the persistence of its new parent, in either direction. Moving to the
    // top leaves the flag as it was.
    if (t->parent_ != nullptr && t->parent_->GetGameObject()->persistent_ != go->persistent_) {
        std::function<void(Transform*, bool)> mark = [&](Transform* x, bool persistent) {
            x->GetGameObject()->persistent_ = persistent;
            for (Transform* c : x->children_) mark(c, persistent);
        };
        mark(t, t->parent_->GetGameObject()->persistent_);
    }
    UpdateHierarchy(go);
}

void Engine::CompactRoots() const {
    // Drops parented transforms and those whose object was removed, keeping the order of the rest.
    // It reads through each pointer, so the transforms must still be allocated.
    std::erase_if(roots_, [](const Transform* t) {
        return t->parent_ != nullptr || t->gameObject_ == nullptr;
    });
    rootsStale_ = parentedInRoots_ = false;
}

int Engine::RootSiblingIndex(const Transform* t) const {
    if (rootsStale_) CompactRoots();
    auto it = std::find(roots_.begin(), roots_.end(), t);
    return it == roots_.end() ? 0 : static_cast<int>(it - roots_.begin());
}

void Engine::SetRootSiblingIndex(Transform* t, int index) {
    if (rootsStale_) CompactRoots();
    std::erase(roots_, t);
    // Clamped after the removal, against the shorter list: moving A to 5 in A, B, C leaves B, C,
    // clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, t);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return;
    // Marks the whole tree from its root, because a scene change tests the root alone and destroys
    // everything beneath it.
    Transform* root = go->transform_->Root();
    std::function<void(Transform*)> mark = [&](Transform* x) {
        x->GetGameObject()->persistent_ = true;
        for (Transform* c : x->children_) mark(c);
    };
    mark(root);
}

void Engine::Destroy(GameObject* go, float delay) {
    if (go == nullptr || !go->IsAlive()) return;
    if (delay > 0) {
        // The object stays fully alive until the delay, in game time, has passed.
        delayedDestroys_.push_back({Handle<Object>(go), true, clock_.gameTime + delay});
        return;
    }
    MarkDestroyed(go);
    pendingRemoval_.push_back(go);
}

// Marks the whole subtree without running OnDisable or OnDestroy; those wait for RemoveObject.
// pendingDestroy_ tells ProcessRemovals to leave separately queued components to their object.
void Engine::MarkDestroyed(GameObject* go) {
    go->pendingDestroy_ = true;
    StopSequencesOf(go);
    for (auto& c : go->components_) c->MarkDead();
    go->MarkDead();
    for (Transform* child : go->transform_->Children()) MarkDestroyed(child->GetGameObject());
}

void Engine::Destroy(Component* c, float delay) {
    if (c == nullptr || !c->IsAlive()) return;
    // An object's place in the hierarchy hangs on its transform, so it can go only with the
    // object.
    if (dynamic_cast<Transform*>(c) != nullptr) {
        Log::Error("A transform cannot be destroyed; destroy its object instead");
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({Handle<Object>(c), false, clock_.gameTime + delay});
        return;
    }
    if (auto* s = dynamic_cast<ScriptComponent*>(c)) s->StopAllSequences();
    c->MarkDead();
    pendingComponentRemoval_.push_back(c);
}

void Engine::RunDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](DelayedDestroy& d) {
        if (!d.target) return true;
        if (d.due > clock_.gameTime) return false;
        due.push_back(d);
        return true;
    });
    for (auto& d : due) {
        // Checked again, as an earlier entry may have destroyed this target along with its parent.
        Object* o = d.target.Get();
        if (o == nullptr) continue;
        if (d.isObject) {
            Destroy(static_cast<GameObject*>(o));
        } else {
            Destroy(static_cast<Component*>(o));
        }
    }
}

void Engine::DestroySceneObjects() {
    // Modules hear of the change while the scene's objects still exist.
    for (auto& m : modules_) m.module->SceneUnloading();
    for (Transform* root : std::vector<Transform*>(Roots())) {
        GameObject* go = root->GetGameObject();
        if (!go->persistent_ && go->IsAlive()) Destroy(go);
    }
    ProcessRemovals();
}

void Engine::ProcessRemovals() {
    // OnDisable and OnDestroy may destroy more, so this repeats until both queues are empty.
    while (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()) {
        auto comps = std::move(pendingComponentRemoval_);
        pendingComponentRemoval_.clear();
        for (Component* c : comps) {
            GameObject* go = c->gameObject_;
            if (go->pendingDestroy_) continue;  // goes with its object
            if (c->enabledState_) {
                c->enabledState_ = false;
                Call(c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->awoken_) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
            if (auto* s = dynamic_cast<ScriptComponent*>(c)) {
                // Cleared rather than erased, so the slot numbers of the other scripts stay valid
                // until the list is compacted below.
                scripts_[s->scriptIndex_] = nullptr;
                scriptsDirty_ = true;
            }
            std::erase_if(go->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            go->ComponentsChanged();
        }
        auto objs = std::move(pendingRemoval_);
        pendingRemoval_.clear();
        for (GameObject* go : objs) {
            if (go->transform_ == nullptr) continue;  // already removed with an ancestor
            RemoveObject(go);
        }
        if (!removedRoots_.empty()) {
            // roots_ still points at the transforms held in removedRoots_, so its entries must go
            // before they are freed.
            CompactRoots();
            removedRoots_.clear();
        }
    }
    if (scriptsDirty_) {
        std::size_t n = 0;
        // Closes the gaps in place and renumbers: a, null, b becomes a at 0 and b at 1.
        for (ScriptComponent* s : scripts_) {
            if (s == nullptr) continue;
            s->scriptIndex_ = n;
            scripts_[n++] = s;
        }
        scripts_.resize(n);
        scriptsDirty_ = false;
        // Objects are freed only after the loop, because the removal queue may still have pointed
        // at them.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) {
            return g->transform_ == nullptr;
        });
    }
}

void Engine::RemoveObject(GameObject* go) {
    // Callbacks first (parents before children), then unlink and free the whole subtree.
    std::vector<GameObject*> tree = SubtreeOf(go);
    for (GameObject* g : tree) {
        // Within one object, every OnDisable comes before the first OnDestroy.
        for (auto& c : g->components_) {
            Component* comp = c.get();
            if (comp->enabledState_) {
                comp->enabledState_ = false;
                Call(comp, "OnDisable", [comp] { comp->OnDisable(); });
            }
        }
        for (auto& c : g->components_) {
            Component* comp = c.get();
            // A component that never woke gets no OnDestroy.
            if (comp->awoken_) {
                comp->awoken_ = false;
                Call(comp, "OnDestroy", [comp] { comp->OnDestroy(); });
            }
        }
    }
    // An object of the subtree may still have an entry among the roots from before it was
    // parented: the entry goes before the object does.
    if (parentedInRoots_) CompactRoots();
    Transform* t = go->transform_;
    if (t->parent_ != nullptr) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else {
        // Kept until the batch of removals is done, then dropped from the roots at once.
        auto own = std::find_if(go->components_.begin(), go->components_.end(),
                                [t](const std::unique_ptr<Component>& c) { return c.get() == t; });
        removedRoots_.push_back(std::move(*own));
        go->components_.erase(own);
        // The null makes CompactRoots drop this entry.
        t->gameObject_ = nullptr;
        rootsStale_ = true;
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            if (auto* s = dynamic_cast<ScriptComponent*>(c.get()))
                scripts_[s->scriptIndex_] = nullptr;
        }
        g->components_.clear();
        g->ComponentsChanged();
        // Marks the object as removed, for queue entries that still name it and for the final
        // sweep of objects_.
        g->transform_ = nullptr;
    }
    // Set even if the subtree held no scripts, since the same flag triggers the freeing of the
    // objects.
    scriptsDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Time facade

float Time::GameTime() {
    // Narrowed to float only on the way out; the running sum keeps double precision.
    return static_cast<float>(Engine::Current().GetClock().gameTime);
}
float Time::DeltaTime() {
    const Clock& c = Engine::Current().GetClock();
    return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::FixedDeltaTime() {
    return Engine::Current().GetClock().fixedDeltaTime;
}
float Time::UnscaledDeltaTime() {
    // Free of the time scale but still capped by maximumDeltaTime, unlike the real-time clock.
    return Engine::Current().GetClock().unscaledDeltaTime;
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(Engine::Current().GetClock().realTime);
}
float Time::TimeScale() {
    return Engine::Current().GetClock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Zero pauses: game time stops and no physics steps run. The current frame's delta is already
    // worked out, so a change reaches DeltaTime in the next frame.
    Engine::Current().GetClock().timeScale = scale < 0 ? 0 : scale;
}
std::uint64_t Time::FrameCount() {
    return Engine::Current().GetClock().frameCount;
}

}  // namespace engine
