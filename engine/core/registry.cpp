/*
 * Keeps the run-time description of classes and enums, and uses it to look up members by name and
 * to move objects to and from JSON. Registry::Add only stores a class and marks the data dirty;
 * the next Registry lookup resolves base names to pointers and builds each class's merged member
 * tables. The lookups on ClassInfo read those tables without building them, so a ClassInfo should
 * be obtained through Registry first. JSON problems go to the context, whose default is to log
 * them.
 */
#include "engine/core/registry.hpp"

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {
namespace {

// classes owns every ClassInfo; the maps hold plain pointers to them. Holding each through
// unique_ptr keeps its address fixed while the vector grows.
struct RegistryData {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::type_index, ClassInfo*> byType;
    StringMap<ClassInfo*> byFullName;
    // A list, because classes with different full names may share a short name.
    StringMap<std::vector<ClassInfo*>> byShortName;
    bool dirty = false;
};

// A local static is built on first use, so registrations made during static initialisation find it
// ready whatever the order of the source files.
RegistryData& Data() {
    static RegistryData data;
    return data;
}

struct EnumData {
    std::unordered_map<std::type_index, EnumInfo> enums;
};

EnumData& Enums() {
    static EnumData data;
    return data;
}

}  // namespace

ENGINE_REGISTER(Component, kComponentClassName, kObjectClassName);
ENGINE_REGISTER(ScriptComponent, kScriptComponentClassName, kComponentClassName);
ENGINE_REGISTER(Transform, "Engine.Transform", kComponentClassName);

// These words end up in the error messages of ReadJson. With no default case, a compiler that
// checks enum switches can point out a kind left out here.
const char* ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::None:
            return "none";
        case FieldKind::Number:
            return "number";
        case FieldKind::Bool:
            return "bool";
        case FieldKind::String:
            return "string";
        case FieldKind::Enum:
            return "enumeration";
        case FieldKind::List:
            return "list";
        case FieldKind::Array:
            return "array";
        case FieldKind::Dictionary:
            return "dictionary";
        case FieldKind::Record:
            return "record";
        case FieldKind::Event:
            return "event";
        case FieldKind::Delegate:
            return "delegate";
        case FieldKind::EngineValue:
            return "engine value";
        case FieldKind::Reference:
            return "reference";
    }
    return "?";
}

Object* JsonReadContext::ResolveReference(const nlohmann::json&,
                                          const std::function<Object*(Object*)>&) {
    // The default for a context without a scene: a reference is reported and reads as null.
    Error("references to scene objects are not allowed here");
    return nullptr;
}

void JsonReadContext::Write(const std::string& problem) {
    Log::Error(problem);
}

nlohmann::json JsonWriteContext::WriteReference(const Object*) {
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

const ClassInfo::FieldEntry* ClassInfo::FindField(std::string_view name) const {
    // The entry points into fields_, which EnsureFinalized rebuilds after a new registration, so
    // it should not be kept across one.
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : &fields_[it->second];
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : it->second;
}

const SequenceMethodInfo* ClassInfo::FindSequence(std::string_view name) const {
    auto it = sequences_.find(name);
    return it == sequences_.end() ? nullptr : it->second;
}

// A class counts as deriving from itself. Names are compared in full; short names do not match.
bool ClassInfo::DerivesFrom(std::string_view name) const {
    int guard = 0;
    // The step limit ends the walk even if the chain of bases were to loop.
    for (const ClassInfo* c = this; c != nullptr && guard < 64; c = c->base, ++guard) {
        if (c->fullName == name) return true;
        // A base that is not registered has no ClassInfo, but its name at the top of the chain
        // still counts.
        if (c->base == nullptr && c->baseName == name) return true;
    }
    return false;
}

Value ClassInfo::Get(const Object* object, std::string_view field) const {
    const FieldEntry* f = FindField(field);
    // An unknown field and a null object both give an empty Value, so the caller cannot tell them
    // apart.
    if (f == nullptr || object == nullptr) return {};
    return f->info->get(SelfOf(object));
}

bool ClassInfo::Set(Object* object, std::string_view field, const Value& value) const {
    const FieldEntry* f = FindField(field);
    // False therefore means no such field, no object, or a value the setter refused.
    if (f == nullptr || object == nullptr) return false;
    return f->info->set(SelfOf(object), value);
}

// Fields absent from j keep their present values, and one bad field does not stop the rest from
// being read.
void ClassInfo::ReadJson(void* self, const nlohmann::json& j, JsonReadContext& ctx) const {
    if (!j.is_object()) {
        ctx.Error(shortName + ": expected an object of fields");
        return;
    }
    for (auto& [name, value] : j.items()) {
        const FieldEntry* f = FindField(name);
        if (f == nullptr) {
            if (ctx.reportUnknownFields) ctx.Error(shortName + " has no field \"" + name + "\"");
            continue;
        }
        // Null leaves a field as it is, except for a reference, where null is a value in its own
        // right.
        if (value.is_null() && f->info->kind != FieldKind::Reference) continue;
        // Comparing the count shows whether fromJson has already reported the problem; the general
        // message is added only if it has not, so one fault is not listed twice.
        int before = ctx.errorCount;
        if (!f->info->fromJson(self, value, ctx) && ctx.errorCount == before) {
            ctx.Error(shortName + "." + name + ": value " + JsonExcerpt(value) +
                      " does not fit a " + ToString(f->info->kind) + " field");
        }
    }
    // The hooks run even if some fields failed, but not when j was no object at all.
    for (auto& hook : afterRead) hook(self);
}

nlohmann::json ClassInfo::WriteJson(const void* self, JsonWriteContext& ctx) const {
    // Hooks may bring fields up to date, so they must run before the loop reads them. The
    // const_cast lets them change the object although self is const.
    for (auto& hook : beforeWrite) hook(const_cast<void*>(self));
    nlohmann::json out = nlohmann::json::object();
    for (auto& f : fields_) {
        // Delegates are left out of the output altogether rather than written as null.
        if (f.info->kind == FieldKind::Delegate) continue;
        out[f.info->name] = f.info->toJson(self, ctx);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

ClassInfo& Registry::Add(std::unique_ptr<ClassInfo> info) {
    auto& d = Data();
    ClassInfo* raw = info.get();
    // A second class of the same full name stays out of the name maps, but is still owned and can
    // be found by its type if that type is new.
    if (d.byFullName.count(raw->fullName) != 0) {
        Log::Error("Class " + raw->fullName + " is registered twice; the first registration holds");
    } else {
        d.byFullName.emplace(raw->fullName, raw);
        d.byShortName[raw->shortName].push_back(raw);
    }
    d.byType.emplace(raw->type, raw);
    d.classes.push_back(std::move(info));
    // Makes the next lookup rebuild the tables, so classes may also be added after the first
    // lookup.
    d.dirty = true;
    return *raw;
}

void Registry::EnsureFinalized() {
    auto& d = Data();
    if (!d.dirty) return;
    // Cleared before the work, so that a nested call returns at once instead of starting the pass
    // again.
    d.dirty = false;
    for (auto& c : d.classes) {
        // Bases are resolved only now, by name, so a derived class may be registered before its
        // base. An unknown name, or a class naming itself, leaves base null.
        auto it = d.byFullName.find(c->baseName);
        c->base = (it != d.byFullName.end() && it->second != c.get()) ? it->second : nullptr;
        c->fields_.clear();
        c->fieldIndex_.clear();
        c->methods_.clear();
        c->sequences_.clear();
    }
    std::unordered_map<ClassInfo*, int> state;  // 1 = in progress, 2 = done
    // Finishes the base before the class, since the class copies the base's completed tables. Each
    // class is handled once, whichever class leads to it first.
    std::function<void(ClassInfo*)> finalize = [&](ClassInfo* c) {
        // The reference stays valid while the recursion inserts more entries, because
        // unordered_map does not move its elements. A container that does would break the last
        // assignment.
        int& s = state[c];
        if (s != 0) return;
        s = 1;
        auto* base = const_cast<ClassInfo*>(c->base);
        // A base still in progress means the chain has come back round. If A names B and B names
        // A, starting at A cuts the link from B to A, and A still inherits from B.
        if (base != nullptr && state[base] == 1) {
            Log::Error("Class " + c->fullName + " has a cyclic base chain");
            c->base = nullptr;
            base = nullptr;
        }
        if (base != nullptr) finalize(base);
        // Own fields go in first, so they hide inherited ones of the same name. If the base has hp
        // and speed and the class has its own speed, the result is the class's speed, then the
        // base's hp. The entries point at the elements of ownFields, which must therefore stay in
        // place.
        for (auto& f : c->ownFields) {
            if (c->fieldIndex_.count(f.name) != 0) continue;
            c->fieldIndex_.emplace(f.name, c->fields_.size());
            c->fields_.push_back({&f, false});
        }
        if (base != nullptr) {
            for (auto& f : base->fields_) {
                // base->fields_ already includes what the base inherited, so one level is enough
                // here. Private fields go no further than their own class.
                if (f.info->access == Access::Private) continue;
                if (c->fieldIndex_.count(f.info->name) != 0) continue;
                c->fieldIndex_.emplace(f.info->name, c->fields_.size());
                c->fields_.push_back({f.info, true});
            }
            for (auto& [n, m] : base->methods_) c->methods_.emplace(n, m);
            for (auto& [n, m] : base->sequences_) c->sequences_.emplace(n, m);
        }
        // Assignment replaces an inherited entry of the same name, so the class's own methods and
        // sequences win.
        for (auto& m : c->ownMethods) c->methods_[m.name] = &m;
        for (auto& m : c->ownSequences) c->sequences_[m.name] = &m;
        s = 2;
    };
    for (auto& c : d.classes) finalize(c.get());
}

const ClassInfo* Registry::Find(std::string_view name) {
    EnsureFinalized();
    auto& d = Data();
    if (auto it = d.byFullName.find(name); it != d.byFullName.end()) return it->second;
    // A short name works only while it is unique: with A.Door and B.Door registered, "Door" finds
    // nothing and the full name is needed.
    if (auto it = d.byShortName.find(name); it != d.byShortName.end() && it->second.size() == 1) {
        return it->second.front();
    }
    return nullptr;
}

const ClassInfo* Registry::FindByType(std::type_index type) {
    EnsureFinalized();
    auto& d = Data();
    auto it = d.byType.find(type);
    return it == d.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::All() {
    EnsureFinalized();
    std::vector<const ClassInfo*> out;
    // In order of registration, including classes whose full name was already taken.
    for (auto& c : Data().classes) out.push_back(c.get());
    return out;
}

// ---------------------------------------------------------------------------------------------

const std::string* EnumInfo::NameOf(std::int64_t v) const {
    // When several names share a value, the first one listed is returned.
    for (auto& [value, name] : members) {
        if (value == v) return &name;
    }
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view n, std::int64_t& out) const {
    // The match is exact, including case; out is left alone when no member fits.
    for (auto& [value, name] : members) {
        if (name == n) {
            out = value;
            return true;
        }
    }
    return false;
}

void EnumRegistry::Add(std::type_index type, EnumInfo info) {
    // A later registration replaces the earlier one, unlike in Registry::Add, where the first
    // keeps the name.
    Enums().enums.insert_or_assign(type, std::move(info));
}

const EnumInfo* EnumRegistry::Find(std::type_index type) {
    auto& e = Enums().enums;
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kExcerptDepth = 4;

// Builds the text piece by piece, so that a large document is not written out in full for a short
// message. The limit is only checked between pieces, so out may run past it; JsonExcerpt cuts the
// excess.
void AppendExcerpt(const nlohmann::json& j, std::string& out, std::size_t limit, int depth) {
    if (out.size() >= limit) return;
    if (j.is_array() || j.is_object()) {
        bool object = j.is_object();
        // Five nested arrays around a 1 come out as [[[[[...]]]]]: four levels are opened and the
        // fifth is shortened.
        if (depth >= kExcerptDepth || j.empty()) {
            out += j.empty() ? (object ? "{}" : "[]") : (object ? "{...}" : "[...]");
            return;
        }
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() >= limit) break;
            if (!first) out += ',';
            first = false;
            if (object)
                out += nlohmann::json(it.key()).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace) +
                       ':';
            AppendExcerpt(*it, out, limit, depth + 1);
        }
        out += object ? '}' : ']';
        return;
    }
    out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string JsonExcerpt(const nlohmann::json& value, std::size_t limit) {
    std::string out;
    AppendExcerpt(value, out, limit, 0);
    // The dots come on top of the limit, so the result can be three characters longer than it.
    if (out.size() > limit) {
        out.resize(limit);
        out += "...";
    }
    return out;
}

namespace detail {

// Accepts [1, 2, 3] or {"x": 1, "y": 2, "z": 3}. An array must have exactly n elements; an object
// needs the first n names and may hold others. On failure, out may already be partly filled.
bool ReadVector(const nlohmann::json& j, float* out, int n) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) return false;
        for (int i = 0; i < n; ++i) {
            if (!NumberFromJson(j[static_cast<std::size_t>(i)], out[i])) return false;
        }
        return true;
    }
    if (j.is_object()) {
        static const char* names[] = {"x", "y", "z", "w"};
        if (n > 4) return false;
        for (int i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end() || !NumberFromJson(*it, out[i])) return false;
        }
        return true;
    }
    return false;
}

// Accepts a hex string, an array of three or four numbers, or an object with r, g, b and a. out is
// written only on success.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
        // 255, or about (1, 0.5, 0, 1).
        unsigned v[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            try {
                v[i] = static_cast<unsigned>(std::stoul(s.substr(i * 2, 2), nullptr, 16));
            } catch (...) {
                return false;
            }
        }
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!NumberFromJson(j[i], c[i])) return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_object()) {
        float c[4] = {0, 0, 0, 1};
        static const char* names[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(names[i]);
            // Components that are missing or not numbers keep their defaults, so an empty object
            // reads as opaque black.
            if (it != j.end() && it->is_number() && !NumberFromJson(*it, c[i])) return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

const ClassInfo* RecordClass(std::type_index type) {
    return Registry::FindByType(type);
}

}  // namespace detail

bool FieldTraits<LayerMask>::FromJson(LayerMask& f, const nlohmann::json& j, JsonReadContext& ctx) {
    if (j.is_number_integer()) {
        // The bits, also written as a negative 32-bit number (-1: every layer).
        std::int64_t bits;
        // The range spans signed and unsigned 32-bit numbers, so -1 and 4294967295 give the same
        // mask.
        if (!detail::NumberFromJson(j, bits) || bits < std::numeric_limits<std::int32_t>::min() ||
            bits > std::numeric_limits<std::uint32_t>::max())
            return false;
        f = LayerMask(static_cast<unsigned>(bits));
        return true;
    }
    if (!j.is_array()) return false;
    unsigned v = 0;
    for (auto& n : j) {
        if (!n.is_string()) return false;
        int l = Layers::NameToLayer(n.get<std::string>());
        // An unknown name is reported and skipped; the remaining names still form the mask.
        if (l < 0) {
            ctx.Error("unknown layer \"" + n.get<std::string>() + "\"");
            continue;
        }
        // Layers 0 and 3 together give 1 | 8 = 9.
        v |= 1u << l;
    }
    f = LayerMask(v);
    return true;
}

// out must point to an object of the given type, as nothing here can check it. True means that the
// text was read as a record; problems in single fields are only logged.
bool ReadJsonRecordUntyped(std::string_view text, std::type_index type, void* out,
                           std::string_view source) {
    const ClassInfo* info = Registry::FindByType(type);
    if (info == nullptr) {
        Log::Error("No record class is registered for " + std::string(source));
        return false;
    }
    // With exceptions switched off, a syntax error gives a discarded value, which is tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Malformed JSON record in " + std::string(source));
        return false;
    }
    // Puts the source in front of each problem, so that the log tells which record it came from.
    struct Ctx : JsonReadContext {
        std::string source;
        void Write(const std::string& problem) override { Log::Error(source + ": " + problem); }
    } ctx;
    ctx.source = std::string(source);
    // Keys that the record class does not know are passed over silently.
    ctx.reportUnknownFields = false;
    info->ReadJson(out, j, ctx);
    return true;
}

}  // namespace engine
