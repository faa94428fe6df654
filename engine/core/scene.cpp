/*
 * Turns JSON documents into live objects and live object trees back into JSON. BuildObjects
 * creates the objects of a document, links them and fills their fields; its callers,
 * SceneSystem::Build and InstantiateDocument, activate them only afterwards. Copying a live object
 * goes through the same path: WriteTree writes it as a document, which is then instantiated like a
 * template. Scene loads requested through LoadScene wait in pendingAtOnce_ until ApplyPendingLoad
 * swaps the scene, and background loads reach that same slot after being read and parsed.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {
namespace {

using json = nlohmann::json;

// Brings string and integer ids to one form, so that 7 and "7" name the same object. Any other
// JSON type gives an empty string, which BuildObjects reports as a bad id.
std::string IdText(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    return {};
}

// Resolves {"ref": id[, "component": index]} against the objects of one file, and
// {"external": k} against references that a copied tree keeps to objects outside it.
struct BuildContext : JsonReadContext {
    // The document's name, fixed for the whole build, while where follows the object or component
    // being worked on. Together they prefix each message, as in: scenes/Menu.scene: object "Door":
    // bad scale.
    std::string source;
    std::string where;
    // Filled by BuildObjects as it creates objects, so references resolve only after that first
    // pass.
    std::unordered_map<std::string, GameObject*> ids;
    // Borrowed, not owned: the list must outlive the build. It is null unless a live object is
    // being copied, and "external" references are then not recognised.
    const std::vector<Handle<Object>>* externals = nullptr;

    void Write(const std::string& problem) override {
        Log::Error(source + ": " + (where.empty() ? "" : where + ": ") + problem);
    }

    Object* ResolveReference(const json& ref,
                             const std::function<Object*(Object*)>& accept) override {
        // Finds the target first, then asks accept whether it fits the field; accept returns the
        // pointer to store, or null for no fit. An external target may be a component, which is
        // tested alone. A GameObject stands for itself and its components, so a field of a
        // component type can be filled by a reference to the object.
        Object* target = nullptr;
        if (ref.is_object() && ref.contains("external") && externals != nullptr) {
            auto k = ref["external"];
            if (!k.is_number_unsigned() || k.get<std::size_t>() >= externals->size()) {
                Error("bad external reference " + JsonExcerpt(ref));
                return nullptr;
            }
            target = (*externals)[k.get<std::size_t>()].Get();
            if (target == nullptr) return nullptr;  // destroyed meanwhile: stays none
        } else if (ref.is_object() && ref.contains("ref")) {
            std::string id = IdText(ref["ref"]);
            auto it = ids.find(id);
            if (it == ids.end()) {
                Error("refers to a missing id \"" + id + "\"");
                return nullptr;
            }
            target = it->second;
        } else {
            Error("expected a reference {\"ref\": id}, got " + JsonExcerpt(ref));
            return nullptr;
        }
        auto* go = dynamic_cast<GameObject*>(target);
        if (go == nullptr) {
            Object* r = accept(target);
            if (r == nullptr) Error("the referenced component does not fit the field");
            return r;
        }
        std::vector<Object*> candidates{go};
        for (Component* c : go->Components()) candidates.push_back(c);
        // Index k means candidates[k + 1], because the object itself takes the first place. With
        // an object and three components there are four candidates, so 0 to 2 are valid and 3 is
        // out of range.
        if (ref.contains("component")) {
            auto ci = ref["component"];
            if (ci.is_number_unsigned() &&
                ci.get<std::size_t>() + 1 < candidates.size()) {  // [0] is the object
                if (Object* r = accept(candidates[ci.get<std::size_t>() + 1])) return r;
            }
        }
        // Reached without an index, or when the indexed component is out of range or does not fit.
        // The first match wins, with the object itself tried before its components.
        for (Object* c : candidates) {
            if (Object* r = accept(c)) return r;
        }
        Error("object \"" + IdText(ref["ref"]) + "\" has nothing that fits the field");
        return nullptr;
    }
};

// Applies the local placement of one object. A missing key leaves the current value alone, and so
// does a malformed one after it is reported, so one bad entry does not stop the build.
void ReadTransform(Transform* t, const json& o, BuildContext& ctx) {
    float v[4];
    if (auto it = o.find("position"); it != o.end()) {
        if (detail::ReadVector(*it, v, 3)) {
            t->SetLocalPosition({v[0], v[1], v[2]});
        } else if (detail::ReadVector(*it, v, 2)) {
            // Two numbers are enough for flat scenes: [4, 5] becomes (4, 5, 0).
            t->SetLocalPosition({v[0], v[1], 0});
        } else {
            ctx.Error("bad position " + JsonExcerpt(*it));
        }
    }
    if (auto it = o.find("rotation"); it != o.end()) {
        if (detail::ReadVector(*it, v, 4)) {
            t->SetLocalRotation(Quaternion(v[0], v[1], v[2], v[3]));
        } else {
            ctx.Error("bad rotation " + JsonExcerpt(*it));
        }
    }
    // Read after "rotation", so the euler angles win when an object gives both. A single number
    // turns about z: 90 becomes (0, 0, 90).
    if (auto it = o.find("euler"); it != o.end()) {
        if (detail::ReadVector(*it, v, 3)) {
            t->SetLocalEulerAngles({v[0], v[1], v[2]});
        } else if (float z = 0; detail::NumberFromJson(*it, z)) {
            t->SetLocalEulerAngles({0, 0, z});
        } else {
            ctx.Error("bad euler angles " + JsonExcerpt(*it));
        }
    }
    if (auto it = o.find("scale"); it != o.end()) {
        if (detail::ReadVector(*it, v, 3)) {
            t->SetLocalScale({v[0], v[1], v[2]});
        } else if (detail::ReadVector(*it, v, 2)) {
            // The missing z becomes 1 here, not 0 as for a position, since a scale of 0 would
            // flatten the object.
            t->SetLocalScale({v[0], v[1], 1});
        } else {
            ctx.Error("bad scale " + JsonExcerpt(*it));
        }
    }
}

// How deep objects may nest in one document: deeper trees are refused whole, since walking them
// (placement, activation, destruction) would take too long or too much stack.
constexpr int kMaxDepth = 1000;

// The number of levels of the deepest parent chain; a cycle or a missing parent ends a chain.
int Depth(const json& objects) {
    // Maps each id to its place in the array. On duplicates emplace keeps the first entry, the
    // same choice BuildObjects makes, so the depth is measured on the parents that will really be
    // used.
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object() || !o.contains("id")) continue;
        if (std::string id = IdText(o["id"]); !id.empty()) index.emplace(std::move(id), i);
    }
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Parent links as array positions; kNone marks an object without a parent or with one that
    // cannot be found.
    std::vector<std::size_t> parent(objects.size(), kNone);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object() || !o.contains("parent") || o["parent"].is_null()) continue;
        if (auto it = index.find(IdText(o["parent"])); it != index.end()) parent[i] = it->second;
    }
    std::vector<int> depth(objects.size(), 0);  // 0: not yet known, -1: on the current chain
    std::vector<std::size_t> chain;
    int deepest = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::size_t x = i;
        // Climbs until it passes the top, meets a known depth or runs into its own chain. Each
        // object joins a chain only once, so the work stays linear, and using a loop instead of
        // recursion keeps a very deep document from exhausting the stack here.
        while (x != kNone && depth[x] == 0) {
            depth[x] = -1;
            chain.push_back(x);
            x = parent[x];
        }
        // Numbers the chain from its top down. If object 0 has parent 1 and 1 has parent 2, the
        // chain is 0, 1, 2 and the depths become 2:1, 1:2, 0:3. Two objects that are each other's
        // parent meet the mark -1, start from 0 and get depths 1 and 2.
        int d = x == kNone || depth[x] < 0 ? 0 : depth[x];
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) depth[*it] = ++d;
        deepest = std::max(deepest, d);
        chain.clear();
    }
    return deepest;
}

// Creates the objects of a document without running their lifecycle. Returns them all, in file
// order.
std::vector<GameObject*> BuildObjects(Engine& engine, const json& doc, BuildContext& ctx) {
    std::vector<GameObject*> all;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("not a scene document (expected an object with an \"objects\" array)");
        return all;
    }
    const json& objects = doc["objects"];
    // Checked before the first object is created, so a refused document leaves nothing to clean
    // up.
    if (int depth = Depth(objects); depth > kMaxDepth) {
        ctx.Error("objects nest " + std::to_string(depth) + " levels deep, more than the " +
                  std::to_string(kMaxDepth) + " allowed; nothing was built");
        return all;
    }
    // Keeps pointers into doc for the later passes, so doc must stay unchanged until this function
    // returns.
    std::vector<std::pair<GameObject*, const json*>> built;
    for (const json& o : objects) {
        if (!o.is_object()) {
            ctx.Error("an entry of \"objects\" is not an object");
            continue;
        }
        std::string name = o.contains("name") && o["name"].is_string()
                               ? o["name"].get<std::string>()
                               : "GameObject";
        GameObject* go = engine.CreateObject(name, false);
        ctx.where = "object \"" + name + "\"";
        if (o.contains("id")) {
            std::string id = IdText(o["id"]);
            if (id.empty()) {
                ctx.Error("bad id " + JsonExcerpt(o["id"]));
            } else if (!ctx.ids.emplace(id, go).second) {
                ctx.Error("duplicate id \"" + id + "\"");
            }
        }
        if (auto it = o.find("tag"); it != o.end() && it->is_string())
            go->SetTag(it->get<std::string>());
        if (auto it = o.find("layer"); it != o.end()) {
            if (it->is_string()) {
                int layer = Layers::NameToLayer(it->get<std::string>());
                if (layer < 0) {
                    ctx.Error("unknown layer \"" + it->get<std::string>() + "\"");
                } else {
                    go->SetLayer(layer);
                }
            } else if (int layer = -1;
                       detail::NumberFromJson(*it, layer) && layer >= 0 && layer < 32) {
                go->SetLayer(layer);
            } else {
                ctx.Error("bad layer " + JsonExcerpt(*it));
            }
        }
        if (auto it = o.find("active"); it != o.end() && it->is_boolean())
            go->SetActive(it->get<bool>());
        if (auto it = o.find("static"); it != o.end() && it->is_boolean())
            go->SetStatic(it->get<bool>());
        built.emplace_back(go, &o);
    }
    // Parents, then placement (local values), then components.
    for (auto& [go, o] : built) {
        ctx.where = "object \"" + go->Name() + "\"";
        if (o->contains("parent") && !(*o)["parent"].is_null()) {
            std::string pid = IdText((*o)["parent"]);
            auto it = ctx.ids.find(pid);
            if (it == ctx.ids.end()) {
                ctx.Error("parent refers to a missing id \"" + pid + "\"");
            } else if (it->second == go ||
                       it->second->GetTransform()->IsChildOf(go->GetTransform())) {
                ctx.Error("parent \"" + pid + "\" would make a cycle");
            } else {
                go->GetTransform()->SetParent(it->second->GetTransform(), false);
            }
        }
        // Comes after the parent is set, since the values in the document are local to that
        // parent.
        ReadTransform(go->GetTransform(), *o, ctx);
    }
    // Fields of one component waiting to be read. The JSON pointer refers into the document, and
    // where is stored so that later messages still name the right component.
    struct Pending {
        Component* component;
        const ClassInfo* info;
        const json* fields;
        std::string where;
    };
    // Fields are read only after every object has its components. Otherwise a reference to a
    // component created later in the file would find nothing that fits.
    std::vector<Pending> withFields;
    for (auto& [go, o] : built) {
        ctx.where = "object \"" + go->Name() + "\"";
        auto it = o->find("components");
        if (it == o->end()) continue;
        if (!it->is_array()) {
            ctx.Error("\"components\" is not an array");
            continue;
        }
        for (const json& c : *it) {
            if (!c.is_object() || !c.contains("class") || !c["class"].is_string()) {
                ctx.Error("a component without a \"class\"");
                continue;
            }
            std::string cls = c["class"].get<std::string>();
            const ClassInfo* info = Registry::Find(cls);
            if (info == nullptr || !info->isComponent) {
                ctx.Error("unknown component class \"" + cls + "\"");
                continue;
            }
            Component* comp = nullptr;
            // The object already has its transform, so an entry for it adjusts that one instead of
            // attaching a second.
            if (info->type == typeid(Transform)) {
                comp = go->GetTransform();
            } else if (!info->createComponent) {
                ctx.Error("component class \"" + cls + "\" cannot be created");
                continue;
            } else {
                auto owned = info->createComponent();
                // Taken before the move below, which leaves owned empty.
                comp = owned.get();
                engine.Attach(go, std::move(owned));
            }
            if (auto en = c.find("enabled"); en != c.end() && en->is_boolean())
                comp->SetEnabled(en->get<bool>());
            if (auto f = c.find("fields"); f != c.end()) {
                withFields.push_back(
                    {comp, info, &*f, ctx.where + " component " + info->shortName});
            }
        }
    }
    // All reference targets now exist, so ReadJson can resolve them through ctx in any order.
    for (auto& p : withFields) {
        ctx.where = p.where;
        p.info->ReadJson(ClassInfo::SelfOf(static_cast<Object*>(p.component)), *p.fields, ctx);
    }
    ctx.where.clear();
    for (auto& entry : built) all.push_back(entry.first);
    return all;
}

// Keeps the order of the input, on which InstantiateDocument relies when it takes the first root.
std::vector<GameObject*> RootsOf(const std::vector<GameObject*>& all) {
    std::vector<GameObject*> roots;
    for (GameObject* go : all) {
        if (go->GetTransform()->Parent() == nullptr) roots.push_back(go);
    }
    return roots;
}

// Writes a live tree in the scene format; references leaving the tree become externals.
struct CloneWriter : JsonWriteContext {
    // The second number is the component index, or -1 for the object itself, in which case no
    // "component" key is written.
    std::unordered_map<const Object*, std::pair<std::size_t, int>>
        inTree;  // object -> (id, component)
    std::vector<Handle<Object>> externals;

    json WriteReference(const Object* target) override {
        auto it = inTree.find(target);
        if (it != inTree.end()) {
            json r = {{"ref", it->second.first}};
            if (it->second.second >= 0) r["component"] = it->second.second;
            return r;
        }
        // Stores a handle and writes its position in the list, which ResolveReference looks up
        // again while the copy is built. The first outside reference becomes {"external": 0}, and
        // the same target met twice gets two entries.
        externals.emplace_back(const_cast<Object*>(target));
        return {{"external", externals.size() - 1}};
    }
};

json WriteTree(GameObject* root, CloneWriter& w) {
    // Parents come before their children here, and the position in this list serves as the id in
    // the document. The root therefore has id 0.
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        order.push_back(g);
        for (Transform* c : g->GetTransform()->Children()) collect(c->GetGameObject());
    };
    collect(root);
    // Component indexes as the copy will have them: 0 is the transform, then the registered ones.
    std::vector<std::vector<Component*>> emitted(order.size());
    // Registers the whole tree before any field is written. If this were merged with the loop
    // below, a reference to an object further on would not be found in inTree and would wrongly
    // become an external.
    for (std::size_t i = 0; i < order.size(); ++i) {
        w.inTree[order[i]] = {i, -1};
        w.inTree[order[i]->GetTransform()] = {i, 0};
        for (Component* c : order[i]->Components()) {
            if (dynamic_cast<Transform*>(c) != nullptr) continue;
            if (c->Class() == nullptr) {
                Log::Warning("Copy of " + root->Name() + ": component " + ClassNameOf(c) +
                             " is not registered and is left out");
                continue;
            }
            emitted[i].push_back(c);
            // The size after the push gives 1 for the first component, since 0 is the transform.
            // Components that are left out take no index, so the numbers match what the copy will
            // hold.
            w.inTree[c] = {i, static_cast<int>(emitted[i].size())};
        }
    }
    json objects = json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        GameObject* g = order[i];
        Transform* t = g->GetTransform();
        json o = {{"id", i},
                  {"name", g->Name()},
                  {"tag", g->Tag()},
                  {"layer", g->Layer()},
                  {"active", g->ActiveSelf()},
                  {"static", g->IsStatic()}};
        // The root gets no parent entry even when the original has one, because that parent is not
        // in the document. The Instantiate overloads decide where the copy goes.
        if (i > 0) o["parent"] = w.inTree[t->Parent()->GetGameObject()].first;
        Vector3 p = t->LocalPosition(), s = t->LocalScale();
        Quaternion q = t->LocalRotation();
        o["position"] = {p.x, p.y, p.z};
        o["rotation"] = {q.x, q.y, q.z, q.w};
        o["scale"] = {s.x, s.y, s.z};
        json comps = json::array();
        // The transform is not among these; its values were written above as position, rotation
        // and scale. The order must stay that of emitted, or the component indexes would point at
        // the wrong entries.
        for (Component* c : emitted[i]) {
            const ClassInfo* info = c->Class();
            comps.push_back(
                {{"class", info->fullName},
                 {"enabled", c->Enabled()},
                 {"fields", info->WriteJson(ClassInfo::SelfOf(static_cast<const Object*>(c)), w)}});
        }
        o["components"] = comps;
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

// Builds a document that should have a single root and lets place position it. The order matters:
// build, drop extra roots, name, place and only then activate, so components start with the root
// already in its final place. Returns null when no root was built, which includes a refused
// document.
GameObject* InstantiateDocument(const json& doc, std::string_view source,
                                const std::vector<Handle<Object>>* externals,
                                const std::function<void(GameObject*)>& place) {
    Engine& engine = Engine::Current();
    BuildContext ctx;
    ctx.source = std::string(source);
    ctx.externals = externals;
    auto all = BuildObjects(engine, doc, ctx);
    auto roots = RootsOf(all);
    if (roots.empty()) {
        ctx.Error("the template has no root object");
        return nullptr;
    }
    // The first root in file order is the one kept.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        ctx.Error("a template has one root; \"" + roots[i]->Name() + "\" is left out");
        engine.Destroy(roots[i]);
    }
    GameObject* root = roots.front();
    root->SetName(root->Name() + "(Clone)");
    place(root);
    // Removes the extra roots and everything below them, so that Activate does not start objects
    // that were just given to Destroy.
    std::erase_if(
        all, [root](GameObject* g) { return !g->GetTransform()->IsChildOf(root->GetTransform()); });
    engine.Activate(all);
    return root;
}

}  // namespace

void AsyncOperation::Awaiter::await_suspend(Sequence::Handle h) const {
    // The condition holds a plain pointer to the operation, which does not keep it alive; it must
    // exist until the wait ends. Failed loads set done_ too, so waiting on one does not hang.
    const AsyncOperation* self = op;
    detail::WaitForCondition(h, [self] { return self->IsDone(); });
}

// Reduces a path to the name used for lookup: "Assets/Scenes/Levels/One.scene" becomes
// "Levels/One". Folders below the prefix stay part of the name, and a plain name passes through
// unchanged.
std::string SceneSystem::NormalizeName(std::string_view name) {
    std::string s(name);
    for (const char* prefix : {"Assets/Scenes/", "assets/scenes/"}) {
        if (s.rfind(prefix, 0) == 0) {
            s.erase(0, std::string_view(prefix).size());
            break;
        }
    }
    constexpr std::string_view ext = ".scene";
    // The strict comparison leaves a bare ".scene" as it is rather than making the name empty.
    if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0) {
        s.erase(s.size() - ext.size());
    }
    return s;
}

std::vector<GameObject*> SceneSystem::Build(const json& document, std::string_view source) {
    BuildContext ctx;
    ctx.source = std::string(source);
    auto all = BuildObjects(engine_, document, ctx);
    // Activation waits until the whole document is built, so a component that starts can already
    // find the other objects of its scene.
    engine_.Activate(all);
    return RootsOf(all);
}

// Only checks that the scene exists and records the request. The current scene stays until
// ApplyPendingLoad, so the caller can finish its work on live objects. Broken JSON shows up only
// then, in Replace.
std::shared_ptr<AsyncOperation> SceneSystem::LoadScene(std::string_view nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    std::string name = NormalizeName(nameOrPath);
    if (!engine_.Resources().SceneExists(name)) {
        Log::Error("Scene \"" + name + "\" couldn't be loaded: there is no such scene");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    pendingAtOnce_ = std::make_unique<Pending>();
    pendingAtOnce_->name = name;
    pendingAtOnce_->op = op;
    return op;
}

// Does not look for the scene yet; a missing one is reported by UpdateBackgroundLoads through the
// returned operation.
std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(std::string_view nameOrPath) {
    auto op = std::make_shared<AsyncOperation>();
    auto p = std::make_unique<Pending>();
    p->name = NormalizeName(nameOrPath);
    p->op = op;
    p->background = true;
    background_.push_back(std::move(p));
    return op;
}

// Replaces the scene before returning, without the pending slot. The operation lives on the stack
// just to receive the flags that Replace sets.
bool SceneSystem::LoadSceneNow(std::string_view nameOrPath) {
    AsyncOperation op;
    return Replace(NormalizeName(nameOrPath), nullptr, &op);
}

bool SceneSystem::Replace(const std::string& name, const json* document, AsyncOperation* op) {
    // Declared out here because document may point to it until Build has run.
    json parsed;
    if (document == nullptr) {
        auto text = engine_.Resources().ReadScene(name);
        if (!text) {
            Log::Error("Scene \"" + name + "\" couldn't be loaded: there is no such scene");
            op->failed_ = op->done_ = true;
            return false;
        }
        parsed = json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) {
            Log::Error("scenes/" + name + ".scene: the file is not valid JSON");
            op->failed_ = op->done_ = true;
            return false;
        }
        document = &parsed;
    }
    // A missing file or invalid JSON has already returned above, so those failures leave the
    // current scene standing.
    engine_.DestroySceneObjects();
    // Set before Build, so components activated there already run under the new name.
    activeName_ = name;
    Build(*document, "scenes/" + name + ".scene");
    op->progress_ = 1;
    op->done_ = true;
    return true;
}

void SceneSystem::ApplyPendingLoad() {
    if (!pendingAtOnce_) return;
    // Empties the slot before the swap. A component activated during Replace may request another
    // load, and that request then stays for the next call instead of being lost.
    auto p = std::move(pendingAtOnce_);
    // LoadScene leaves the document null, so Replace reads the file; a background load brings its
    // parsed document along.
    Replace(p->name, p->document.is_null() ? nullptr : &p->document, p->op.get());
}

// Moves each load on by one stage per call. The first call reads and parses the file and sets the
// progress to 0.5; the second sets 0.9 and hands the load to pendingAtOnce_. Replace sets it to 1
// once the scene is built.
void SceneSystem::UpdateBackgroundLoads() {
    for (auto it = background_.begin(); it != background_.end();) {
        Pending& p = **it;
        if (p.stage == 0) {
            auto text = engine_.Resources().ReadScene(p.name);
            json doc = text ? json::parse(*text, nullptr, false) : json();
            if (!text || doc.is_discarded()) {
                Log::Error("Scene \"" + p.name + "\" couldn't be loaded in the background: " +
                           (text ? "the file is not valid JSON" : "there is no such scene"));
                // The flags must be set before the erase, which destroys the entry that p refers
                // to.
                p.op->failed_ = p.op->done_ = true;
                it = background_.erase(it);
                continue;
            }
            p.document = std::move(doc);
            p.op->progress_ = 0.5f;
            p.stage = 1;
            // Advances only when the entry stays; in the other branches erase already returns the
            // next one.
            ++it;
        } else {
            p.op->progress_ = 0.9f;
            pendingAtOnce_ = std::move(*it);
            it = background_.erase(it);
        }
    }
}

// These static calls forward to the systems of the current engine, so they need one to be current.
std::shared_ptr<AsyncOperation> SceneManager::LoadScene(std::string_view n) {
    return Engine::Current().Scenes().LoadScene(n);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view n) {
    return Engine::Current().Scenes().LoadSceneAsync(n);
}
const std::string& SceneManager::ActiveSceneName() {
    return Engine::Current().Scenes().ActiveSceneName();
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    return Engine::Current().Resources().LoadTemplate(path);
}
std::optional<std::string> Resources::LoadText(std::string_view path) {
    return Engine::Current().Resources().LoadText(path);
}
void Resources::UnloadUnusedAssets() {
    Engine::Current().Resources().UnloadUnusedAssets();
}

// Overrides the root's placement from the template, since the callback runs after the document's
// values were applied. The root's scale and all child placements stay as written.
GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation) {
    return InstantiateDocument(source.data, "resources/" + source.path, nullptr,
                               [&](GameObject* root) {
                                   root->GetTransform()->SetPosition(position);
                                   root->GetTransform()->SetRotation(rotation);
                               });
}

GameObject* Instantiate(const Template& source, Transform* parent, bool worldPositionStays) {
    return InstantiateDocument(source.data, "resources/" + source.path, nullptr,
                               [&](GameObject* root) {
                                   // With a null parent the new object stays at the top level with
                                   // the placement the template gives it.
                                   if (parent != nullptr)
                                       root->GetTransform()->SetParent(parent, worldPositionStays);
                               });
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation) {
    if (original == nullptr || !original->IsAlive()) return nullptr;
    // The writer must live until the copy is built, because the build reads its externals through
    // a pointer. References inside the tree lead to the copied objects, while those leaving it
    // keep their original targets.
    CloneWriter w;
    json doc = WriteTree(original, w);
    std::string name = original->Name();
    GameObject* copy =
        InstantiateDocument(doc, "copy of " + name, &w.externals, [&](GameObject* root) {
            root->GetTransform()->SetPosition(position);
            root->GetTransform()->SetRotation(rotation);
        });
    if (copy != nullptr) copy->SetName(name + "(Clone)");
    return copy;
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (original == nullptr || !original->IsAlive()) return nullptr;
    CloneWriter w;
    json doc = WriteTree(original, w);
    std::string name = original->Name();
    Transform* ot = original->GetTransform();
    // World values are taken because the document holds only local ones and the copy is built
    // without the original's parent. With that parent at (10, 0, 0) and a local position of (1, 0,
    // 0), unrotated and unscaled, the copy is first built at (1, 0, 0); with worldPositionStays it
    // is then moved to (11, 0, 0).
    Vector3 pos = ot->Position(), scale = ot->LossyScale();
    Quaternion rot = ot->Rotation();
    GameObject* copy =
        InstantiateDocument(doc, "copy of " + name, &w.externals, [&](GameObject* root) {
            Transform* t = root->GetTransform();
            if (worldPositionStays) {
                t->SetPosition(pos);
                t->SetRotation(rot);
                t->SetLocalScale(scale);
            }
            // Comes after the world values are set, so that SetParent has the right placement to
            // preserve. When worldPositionStays is false the copied local values apply under the
            // new parent instead.
            if (parent != nullptr) t->SetParent(parent, worldPositionStays);
        });
    if (copy != nullptr) copy->SetName(name + "(Clone)");
    return copy;
}

}  // namespace engine
