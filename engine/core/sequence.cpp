/*
 * Drives coroutine sequences from the engine's frame loop. Starting one runs it to its first wait,
 * where the awaitable passes the suspended coroutine's shared state to Scheduler::Wait, which
 * files it in the frame, physics or end-of-frame queue. The matching Run method later takes it out
 * and resumes it, until the root coroutine finishes or the sequence is stopped. Nested sequences
 * share one state, whose leaf is the coroutine to resume next, while root is the frame to destroy
 * at the end. A current scheduler must be set before a sequence reaches a wait.
 */
#include "engine/core/sequence.hpp"

#include <exception>
#include <stdexcept>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {
Scheduler* current = nullptr;

SequenceState* StateOf(Sequence::Handle h) {
    return h.promise().state;
}
}  // namespace

// Moves leaf back to the parent before jumping there, since resuming the finished child again
// would be undefined. A root has no continuation, so the no-op handle returns control to Resume,
// which then sees root.done().
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state != nullptr) p.state->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// If A awaits B, leaf becomes B and B starts at once. Waits inside B then resume B directly, and A
// continues only when B reaches its final suspend.
std::coroutine_handle<> Sequence::await_suspend(Handle parent) {
    auto& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state != nullptr) child.state->leaf = h_;
    return h_;
}

// Rethrows inside the awaiting coroutine, which may catch it; uncaught, it climbs level by level
// to the root, where Finish logs it.
void Sequence::await_resume() {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

Scheduler& Scheduler::Current() {
    if (current == nullptr) throw std::logic_error("no engine is running");
    return *current;
}

void Scheduler::SetCurrent(Scheduler* s) {
    current = s;
}

Scheduler::~Scheduler() {
    StopAll();
    // Another scheduler may have become current in the meantime, and it must stay so.
    if (current == this) current = nullptr;
}

std::shared_ptr<SequenceState> Scheduler::Start(ScriptComponent* host, Sequence seq,
                                                std::string name) {
    auto st = std::make_shared<SequenceState>();
    if (!seq.Valid()) {
        st->done = true;
        return st;
    }
    st->root = seq.Release();
    // The state must be linked before the first resume, because the body may wait or await a
    // nested sequence immediately.
    st->root.promise().state = st.get();
    st->leaf = st->root;
    st->host = host;
    st->name = std::move(name);
    Resume(st);
    return st;
}

void Scheduler::Stop(SequenceState& st) {
    if (st.done || st.stopped) return;
    st.stopped = true;
    // A coroutine cannot be destroyed while it is executing, so a running one is only flagged and
    // Resume finishes it after control returns.
    if (!st.running) Finish(st);
}

void Scheduler::StopAll() {
    for (Queue* q : {&frame_, &physics_, &endOfFrame_}) {
        Queue items;
        items.swap(*q);
        for (auto& st : items) Stop(*st);
    }
}

void Scheduler::Resume(const std::shared_ptr<SequenceState>& st) {
    st->wait = WaitKind::None;
    st->condition = nullptr;
    st->running = true;
    st->leaf.resume();
    st->running = false;
    if (st->stopped || st->root.done()) Finish(*st);
}

void Scheduler::Finish(SequenceState& st) {
    if (st.done) return;
    st.done = true;
    st.wait = WaitKind::None;
    st.condition = nullptr;
    if (!st.root) return;
    if (st.root.done() && st.root.promise().exception) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(st.root.promise().exception);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::Error(ClassNameOf(st.host) + ": sequence " +
                   (st.name.empty() ? "<unnamed>" : st.name) + " ended by an exception: " + what);
    }
    // The handles are cleared before destroy() because destructors of the coroutine's locals run
    // there and may reach this state again.
    auto root = st.root;
    st.root = nullptr;
    st.leaf = nullptr;
    root.destroy();
}

void Scheduler::Wait(SequenceState* st, WaitKind kind, double seconds,
                     std::function<bool()> condition) {
    if (st == nullptr) {
        Log::Error("A timed sequence waited without being started on a component");
        return;
    }
    if (st->stopped) return;  // finished by the scheduler once control returns to it
    st->wait = kind;
    st->waitFrame = *clock_.frame;
    st->condition = std::move(condition);
    switch (kind) {
        case WaitKind::GameSeconds:
            // At game time 10.0, a wait of 0.5 gives a wake time of 10.5.
            st->wakeTime = *clock_.gameTime + seconds;
            break;
        case WaitKind::RealSeconds:
            st->wakeTime = *clock_.realTime + seconds;
            break;
        default:
            break;
    }
    // The queue entry shares ownership, so the state outlives the pointer returned by Start.
    auto self = st->shared_from_this();
    switch (kind) {
        case WaitKind::PhysicsStep:
            physics_.push_back(std::move(self));
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(std::move(self));
            break;
        default:
            frame_.push_back(std::move(self));
            break;
    }
}

bool Scheduler::Due(SequenceState& st) {
    // A wait begun in frame 7 is due in frame 8 at the earliest, even for zero seconds or a
    // condition that already holds.
    if (*clock_.frame <= st.waitFrame) return false;
    switch (st.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return *clock_.gameTime >= st.wakeTime;
        case WaitKind::RealSeconds:
            return *clock_.realTime >= st.wakeTime;
        case WaitKind::Condition:
            try {
                return st.condition ? st.condition() : true;
            } catch (const std::exception& e) {
                Log::Error(ClassNameOf(st.host) + ": condition of sequence " + st.name +
                           " threw: " + e.what());
                // The sequence is suspended here, so Stop finishes it at once and RunQueue drops
                // the entry because it is done.
                Stop(st);
                return false;
            }
        default:
            return true;
    }
}

// Example: with A, B and C queued and only B due, B resumes and waits again in the same queue; the
// result is A, C, B.
void Scheduler::RunQueue(Queue& queue, bool checkDue) {
    if (queue.empty()) return;
    scratch_.clear();
    scratch_.swap(queue);  // waits begun while running land in `queue`, after the older ones
    keep_.clear();
    for (auto& st : scratch_) {
        // Stop leaves queue entries in place, so those finished while waiting are discarded here.
        if (st->done) continue;
        if (checkDue && !Due(*st)) {
            if (!st->done) keep_.push_back(std::move(st));
            continue;
        }
        if (st->done) continue;
        Resume(st);
    }
    scratch_.clear();
    if (!keep_.empty()) {
        keep_.insert(keep_.end(), std::make_move_iterator(queue.begin()),
                     std::make_move_iterator(queue.end()));
        queue.swap(keep_);
        keep_.clear();
    }
}

void Scheduler::RunFrameWaits() {
    RunQueue(frame_, true);
}
void Scheduler::RunPhysicsWaits() {
    // No due check applies, so a wait can end within the frame it began in; the swap in RunQueue
    // still defers waits begun during this pass to the next one.
    RunQueue(physics_, false);
}
void Scheduler::RunEndOfFrameWaits() {
    RunQueue(endOfFrame_, false);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    Scheduler::Current().Wait(StateOf(h), WaitKind::NextFrame);
}
void EndOfFrame::await_suspend(Sequence::Handle h) const {
    Scheduler::Current().Wait(StateOf(h), WaitKind::EndOfFrame);
}
void NextPhysicsStep::await_suspend(Sequence::Handle h) const {
    Scheduler::Current().Wait(StateOf(h), WaitKind::PhysicsStep);
}
void WaitSeconds::await_suspend(Sequence::Handle h) const {
    Scheduler::Current().Wait(StateOf(h), WaitKind::GameSeconds, seconds);
}
void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
    Scheduler::Current().Wait(StateOf(h), WaitKind::RealSeconds, seconds);
}
void detail::WaitForCondition(Sequence::Handle h, std::function<bool()> condition) {
    Scheduler::Current().Wait(StateOf(h), WaitKind::Condition, 0, std::move(condition));
}
void SequenceHandle::await_suspend(Sequence::Handle h) const {
    // Holding the target weakly avoids prolonging its state; an expired one counts as ended.
    auto weak = s_;
    Scheduler::Current().Wait(StateOf(h), WaitKind::Condition, 0, [weak] {
        auto s = weak.lock();
        return !s || s->done;
    });
}

}  // namespace engine
