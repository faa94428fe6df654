/*
 * Calls event listeners stored as names in scene data, and converts them from and to JSON. Reading
 * fills PersistentListener records with a target, class, method, mode and argument. Invoking
 * resolves those names afresh on each call, so a record holds no component or method pointer. The
 * mode table serves both directions of the conversion.
 */
#include "engine/core/designer_event.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

struct ModeName {
    ListenerMode mode;
    const char* name;
};
// A new mode needs a row here: without one, reading reports its name as unknown and writing leaves
// "mode" out.
constexpr ModeName kModes[] = {{ListenerMode::None, "none"},      {ListenerMode::Int, "int"},
                               {ListenerMode::Float, "float"},    {ListenerMode::String, "string"},
                               {ListenerMode::Bool, "bool"},      {ListenerMode::Object, "object"},
                               {ListenerMode::Dynamic, "dynamic"}};

}  // namespace

void DesignerEventBase::InvokePersistent(const Value& payload) const {
    // A copy: a listener may change the list while it runs.
    std::vector<PersistentListener> listeners = Persistent();
    for (const PersistentListener& l : listeners) {
        GameObject* go = l.target.Get();
        // A gone target or an absent component is passed over silently; a missing method is
        // logged, since the class itself was found.
        if (go == nullptr) continue;
        Component* c = go->GetComponent(l.className);
        if (c == nullptr || c->Class() == nullptr) continue;
        const MethodInfo* m = c->Class()->FindMethod(l.method);
        if (m == nullptr) {
            Log::Error(l.className + " has no method " + l.method + " for an event listener");
            continue;
        }
        // Just Dynamic listeners see the event's payload; the others get the argument stored with
        // them.
        const Value& arg = l.mode == ListenerMode::Dynamic ? payload : l.argument;
        if (auto* e = Engine::CurrentOrNull()) {
            // The lambda refers to locals of this loop, so it has to run before Call returns.
            e->Call(c, l.method.c_str(), [&] { m->invoke(c, arg); });
        } else {
            m->invoke(c, arg);
        }
    }
}

namespace detail {

// Accepts a bare array or an object with "listeners". An object without that key succeeds and
// leaves out as it was; a value of the wrong type returns false, also before out is cleared.
bool ReadPersistentListeners(std::vector<PersistentListener>& out, const nlohmann::json& j,
                             JsonReadContext& ctx) {
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        auto it = j.find("listeners");
        if (it == j.end()) return true;
        list = &*it;
    }
    if (!list->is_array()) return false;
    out.clear();
    for (const auto& item : *list) {
        if (!item.is_object() || !item.contains("method") || !item["method"].is_string() ||
            !item.contains("class") || !item["class"].is_string()) {
            ctx.Error("an event listener needs \"class\" and \"method\"");
            // One bad item is reported and dropped, and the rest of the list is still read.
            continue;
        }
        PersistentListener l;
        l.className = item["class"].get<std::string>();
        l.method = item["method"].get<std::string>();
        if (auto t = item.find("target"); t != item.end() && !t->is_null()) {
            Object* o = ctx.ResolveReference(
                *t, [](Object* c) -> Object* { return dynamic_cast<GameObject*>(c); });
            l.target = dynamic_cast<GameObject*>(o);
        }
        std::string mode = item.contains("mode") && item["mode"].is_string()
                               ? item["mode"].get<std::string>()
                               : "none";
        bool known = false;
        for (auto& m : kModes) {
            if (mode == m.name) {
                l.mode = m.mode;
                known = true;
            }
        }
        // The listener is still added, with its default mode None.
        if (!known) ctx.Error("unknown listener mode \"" + mode + "\"");
        if (auto a = item.find("argument"); a != item.end()) {
            // The argument is taken only if its JSON type suits the mode; otherwise it stays
            // empty. In mode "int", 3 is stored as 3 and 2.7 is cut to 2, but the text "3" is
            // ignored. None and Dynamic take no stored argument.
            switch (l.mode) {
                case ListenerMode::Int:
                    if (a->is_number()) l.argument = Value(a->get<std::int64_t>());
                    break;
                case ListenerMode::Float:
                    if (a->is_number()) l.argument = Value(a->get<double>());
                    break;
                case ListenerMode::String:
                    if (a->is_string()) l.argument = Value(a->get<std::string>());
                    break;
                case ListenerMode::Bool:
                    if (a->is_boolean()) l.argument = Value(a->get<bool>());
                    break;
                case ListenerMode::Object:
                    if (!a->is_null()) {
                        Object* o = ctx.ResolveReference(*a, [](Object* c) { return c; });
                        l.argument = Value(Handle<Object>(o));
                    }
                    break;
                default:
                    break;
            }
        }
        out.push_back(std::move(l));
    }
    return true;
}

nlohmann::json WritePersistentListeners(const std::vector<PersistentListener>& in,
                                        JsonWriteContext& ctx) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& l : in) {
        nlohmann::json item = {{"class", l.className}, {"method", l.method}};
        for (auto& m : kModes) {
            if (m.mode == l.mode) item["mode"] = m.name;
        }
        item["target"] = l.target ? ctx.WriteReference(l.target.Get()) : nlohmann::json();
        // Get gives null for a type the value does not hold, so an empty argument writes no
        // "argument" key.
        if (auto* i = l.argument.Get<std::int64_t>()) item["argument"] = *i;
        if (auto* d = l.argument.Get<double>()) item["argument"] = *d;
        if (auto* s = l.argument.Get<std::string>()) item["argument"] = *s;
        if (auto* b = l.argument.Get<bool>()) item["argument"] = *b;
        // A handle whose object is gone is written as null, which reads back as an empty argument.
        if (auto* h = l.argument.Get<Handle<Object>>())
            item["argument"] = h->Get() ? ctx.WriteReference(h->Get()) : nullptr;
        list.push_back(item);
    }
    return {{"listeners", list}};
}

}  // namespace detail
}  // namespace engine
