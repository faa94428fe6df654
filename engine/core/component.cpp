/*
 * Connects components to their scene object, the class registry and the engine. Name, tag and
 * transform are read through the owning object, with fixed fallbacks while there is none. Scripts
 * hand sequences to the engine's scheduler and keep the shared states in sequences_, which the
 * stop and count methods walk. Starting a sequence or a delayed call needs a current engine.
 */
#include "engine/core/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {
namespace {
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}
}  // namespace

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject_ != nullptr ? gameObject_->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
    return gameObject_ != nullptr ? gameObject_->Name() : EmptyString();
}

void Component::SetName(std::string name) {
    if (gameObject_ != nullptr) gameObject_->SetName(std::move(name));
}

const std::string& Component::Tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ != nullptr ? gameObject_->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const {
    return Tag() == tag;
}

// Without an engine just the flag changes: enabledState_ stays as it was, so IsActiveAndEnabled
// does not follow.
void Component::SetEnabled(bool enabled) {
    if (auto* e = Engine::CurrentOrNull()) {
        e->SetEnabled(this, enabled);
    } else {
        enabled_ = enabled;
    }
}

const ClassInfo* Component::Class() const {
    // typeid gives the dynamic type, so a first call from a base constructor would look up, and
    // could cache, the base class. A failed lookup is not cached and runs again next time.
    if (class_ == nullptr) class_ = Registry::FindByType(typeid(*this));
    return class_;
}

ScriptComponent::ScriptComponent() = default;

ScriptComponent::~ScriptComponent() {
    // StopAllSequences may ask for the current engine, so it is skipped when there is none.
    if (Engine::CurrentOrNull() != nullptr) StopAllSequences();
}

SequenceHandle ScriptComponent::StartSequence(Sequence sequence) {
    return StartSequence(std::string(), std::move(sequence));
}

SequenceHandle ScriptComponent::StartSequence(std::string name, Sequence sequence) {
    GameObject* go = GetGameObject();
    if (go == nullptr || !go->ActiveInHierarchy() || !IsAlive()) {
        Log::Warning(ClassNameOf(this) + ": sequence " + (name.empty() ? "<unnamed>" : name) +
                     " not started: its object is not active");
        return SequenceHandle();
    }
    // Finished states are dropped here, not when they end, so other readers of sequences_ must
    // test done.
    std::erase_if(sequences_, [](const std::shared_ptr<SequenceState>& s) { return s->done; });
    auto st = Engine::Current().GetScheduler().Start(this, std::move(sequence), std::move(name));
    // A sequence that ends without waiting is already done here and is not stored; its handle is
    // still returned.
    if (!st->done) sequences_.push_back(st);
    return SequenceHandle(st);
}

SequenceHandle ScriptComponent::StartSequence(std::string_view method, const Value& argument) {
    const ClassInfo* info = Class();
    const SequenceMethodInfo* m = info != nullptr ? info->FindSequence(method) : nullptr;
    if (m == nullptr) {
        Log::Error(ClassNameOf(this) + " has no sequence named " + std::string(method));
        return SequenceHandle();
    }
    // Passing the method name on lets StopSequence find the sequence by it.
    return StartSequence(std::string(method), m->create(this, argument));
}

void ScriptComponent::StopSequence(std::string_view name) {
    // The copied pointers keep the states alive and the loop valid if stopping one changes
    // sequences_.
    auto copy = sequences_;
    for (auto& s : copy) {
        if (!s->done && s->name == name) Engine::Current().GetScheduler().Stop(*s);
    }
}

void ScriptComponent::StopSequence(const SequenceHandle& handle) {
    if (auto s = handle.State().lock()) Engine::Current().GetScheduler().Stop(*s);
}

void ScriptComponent::StopAllSequences() {
    if (sequences_.empty()) return;
    // The list is emptied before any Stop runs, so a sequence added during the loop lands in
    // sequences_ and is not stopped by it.
    auto copy = std::move(sequences_);
    sequences_.clear();
    auto& scheduler = Engine::Current().GetScheduler();
    for (auto& s : copy) scheduler.Stop(*s);
}

int ScriptComponent::RunningSequenceCount() const {
    int n = 0;
    for (auto& s : sequences_) n += s->done ? 0 : 1;
    return n;
}

void ScriptComponent::Invoke(std::string_view method, float seconds) {
    Engine::Current().AddInvoke(this, std::string(method), seconds);
}

void ScriptComponent::CancelInvoke(std::string_view method) {
    Engine::Current().CancelInvoke(this, method);
}

std::string ClassNameOf(const Component* component) {
    if (component == nullptr) return "<none>";
    if (const ClassInfo* info = component->Class()) return info->shortName;
    int status = 0;
    const char* mangled = typeid(*component).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled != nullptr ? demangled : mangled;
    // The demangled buffer comes from malloc, so it is freed here, after out has copied it; free
    // accepts null.
    std::free(demangled);
    return out;
}

}  // namespace engine
