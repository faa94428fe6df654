/*
 * Turns the name of an animated property into functions that write it, so a caller can look the
 * name up once and then only call the setter. Resolve asks the added resolvers first, then splits
 * off a channel suffix and tries the active flag, the transform, the enabled flag or a registered
 * field. The built-in setters keep raw pointers, so out.owner is filled with them and must be
 * checked before a setter is called. A setter left empty means that kind of curve cannot drive the
 * property.
 */
#include "engine/anim/animated_property.hpp"

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {

// The list is built on first use, so a resolver can be added while other static objects are still
// being initialised.
std::vector<AnimatedProperties::Resolver>& Resolvers() {
    static std::vector<AnimatedProperties::Resolver> r;
    return r;
}

// "localPosition.y" -> ("localPosition", 1); "color" -> ("color", -1). -2 for an unknown suffix.
std::pair<std::string_view, int> SplitChannel(std::string_view property) {
    // Only the part after the last dot counts as a channel. The returned name is a view into the
    // caller's string and lives no longer than that string.
    auto dot = property.rfind('.');
    if (dot == std::string_view::npos) return {property, -1};
    std::string_view s = property.substr(dot + 1);
    static const char* names[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    for (int i = 0; i < 8; ++i) {
        // Both letter sets share the indices 0 to 3: "g" is entry 5, and 5 % 4 gives 1, the same
        // channel as "y".
        if (s == names[i]) return {property.substr(0, dot), i % 4};
    }
    return {property, -2};
}

// The setter reads the current vector, replaces the animated part and writes it all back, so a
// curve for one channel keeps the others: 5 on "localPosition.y" turns (1, 2, 3) into (1, 5, 3).
// setDiscrete stays empty.
bool ResolveTransform(GameObject& go, std::string_view name, int channel, AnimatedProperty& out) {
    enum { Position, Euler, Scale } which;
    if (name == "localPosition" || name == "position") {
        which = Position;
    } else if (name == "localEulerAngles" || name == "rotation") {
        which = Euler;
    } else if (name == "localScale" || name == "scale") {
        which = Scale;
    } else {
        return false;
    }
    Transform* t = go.GetTransform();
    out.owner = Handle<Object>(t);
    out.setNumbers = [t, which, channel](const float* v, int n) {
        Vector3 cur = which == Position ? t->LocalPosition()
                      : which == Euler  ? t->LocalEulerAngles()
                                        : t->LocalScale();
        float* c = &cur.x;
        if (channel >= 0) {
            // The suffixes "w" and "a" give channel 3, which a Vector3 does not have; the test
            // keeps the write inside the vector.
            if (channel < 3) c[channel] = v[0];
        } else {
            for (int i = 0; i < n && i < 3; ++i) c[i] = v[i];
        }
        if (which == Position) {
            t->SetLocalPosition(cur);
        } else if (which == Euler) {
            t->SetLocalEulerAngles(cur);
        } else {
            t->SetLocalScale(cur);
        }
    };
    return true;
}

// Any registered field gets setDiscrete, which goes through the field's JSON reader. setNumbers is
// added only for the three kinds handled below and stays empty for the rest.
bool ResolveField(Component* c, std::string_view name, int channel, AnimatedProperty& out) {
    const ClassInfo* info = c->Class();
    const ClassInfo::FieldEntry* entry = info != nullptr ? info->FindField(name) : nullptr;
    if (entry == nullptr) return false;
    const FieldInfo* f = entry->info;
    void* self = ClassInfo::SelfOf(static_cast<Object*>(c));
    out.owner = Handle<Object>(c);
    out.setDiscrete = [f, self](const nlohmann::json& v) {
        JsonReadContext ctx;
        f->fromJson(self, v, ctx);
    };
    if (f->kind == FieldKind::Number) {
        out.setNumbers = [f, self](const float* v, int) {
            f->set(self, Value(static_cast<double>(v[0])));
        };
    } else if (f->kind == FieldKind::Bool) {
        // A blend between false (0) and true (1) switches just after its midpoint, as exactly 0.5
        // still counts as false.
        out.setNumbers = [f, self](const float* v, int) { f->set(self, Value(v[0] > 0.5f)); };
    } else if (f->kind == FieldKind::EngineValue) {
        out.setNumbers = [f, self, channel](const float* v, int n) {
            // The value is read again at each write, so several single-channel curves can share a
            // field without undoing each other.
            Value cur = f->get(self);
            auto write = [&](float* dst, int size) {
                if (channel >= 0) {
                    if (channel < size) dst[channel] = v[0];
                } else {
                    // Both limits matter: a curve with fewer channels leaves the remaining parts
                    // as they are, and one with more never writes past the value.
                    for (int i = 0; i < n && i < size; ++i) dst[i] = v[i];
                }
            };
            if (auto* col = cur.Get<Color>()) {
                Color c2 = *col;
                write(&c2.r, 4);
                f->set(self, Value(c2));
            } else if (auto* v3 = cur.Get<Vector3>()) {
                Vector3 x = *v3;
                write(&x.x, 3);
                f->set(self, Value(x));
            } else if (auto* v2 = cur.Get<Vector2>()) {
                Vector2 x = *v2;
                write(&x.x, 2);
                f->set(self, Value(x));
            }
        };
    }
    return true;
}

}  // namespace

void AnimatedProperties::AddResolver(Resolver resolver) {
    Resolvers().push_back(std::move(resolver));
}

bool AnimatedProperties::Resolve(GameObject& go, Component* component, std::string_view property,
                                 AnimatedProperty& out) {
    // The first resolver that accepts wins, so an added one can also replace a built-in property.
    for (auto& r : Resolvers()) {
        if (r(go, component, property, out)) return true;
    }
    auto [name, channel] = SplitChannel(property);
    if (channel == -2) return false;
    if (component == nullptr || component == go.GetTransform()) {
        if (component == nullptr && property == "active") {
            GameObject* g = &go;
            out.owner = Handle<Object>(g);
            out.setNumbers = [g](const float* v, int) { g->SetActive(v[0] > 0.5f); };
            out.setDiscrete = [g](const nlohmann::json& v) {
                if (v.is_boolean()) g->SetActive(v.get<bool>());
            };
            return true;
        }
        return ResolveTransform(go, name, channel, out);
    }
    if (property == "enabled") {
        out.owner = Handle<Object>(component);
        out.setNumbers = [component](const float* v, int) { component->SetEnabled(v[0] > 0.5f); };
        out.setDiscrete = [component](const nlohmann::json& v) {
            if (v.is_boolean()) component->SetEnabled(v.get<bool>());
        };
        return true;
    }
    return ResolveField(component, name, channel, out);
}

}  // namespace engine
