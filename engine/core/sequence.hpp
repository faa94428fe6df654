#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Timed sequences: C++20 coroutines hosted by a script component.
//
//   engine::Sequence Fade() {
//       co_await engine::WaitSeconds(0.5f);   // game time
//       co_await engine::NextFrame();
//       co_await OtherStep();                   // runs as part of this sequence
//   }
//   StartSequence(Fade());
//
// A sequence runs synchronously up to its first wait when started. Waits resume:
//   NextFrame            after the frame updates of a later frame;
//   WaitSeconds(n)       at the first later frame at which n game seconds have passed
//                        (stands still at time scale 0; 0 seconds still yields one frame);
//   WaitRealSeconds(n)   the same on unscaled real time (at least one frame);
//   WaitUntil / WaitWhile  checked once per frame from the next frame on;
//   NextPhysicsStep      after the next physics step's contact callbacks;
//   EndOfFrame           after rendering;
//   another sequence's handle: once it has ended (checked like a condition).
// Sequences due at one point resume in the order they began waiting. A sequence ends for good
// when its host's object is deactivated or destroyed, or when it is stopped.
namespace engine {

class ScriptComponent;
struct SequenceState;

class Sequence {
  public:
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a sequence runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

  private:
    Handle h_;
};

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    GameSeconds,
    RealSeconds,
    Condition,
    PhysicsStep,
    EndOfFrame
};

struct SequenceState : std::enable_shared_from_this<SequenceState> {
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    ScriptComponent* host = nullptr;
    std::string name;
    bool running = false;
    bool stopped = false;
    bool done = false;
    WaitKind wait = WaitKind::None;
    std::uint64_t waitFrame = 0;
    double wakeTime = 0;
    std::function<bool()> condition;
};

// Refers to a started sequence; reads as done once it ended or stopped.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : s_(std::move(s)) {}
    bool Done() const {
        auto s = s_.lock();
        return !s || s->done;
    }
    bool Running() const { return !Done(); }
    const std::weak_ptr<SequenceState>& State() const { return s_; }
    // Waits until the sequence has ended.
    bool await_ready() const noexcept { return Done(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}

  private:
    std::weak_ptr<SequenceState> s_;
};

// Clock readings the scheduler compares waits against; owned by the engine.
struct SchedulerClock {
    const std::uint64_t* frame;
    const double* gameTime;
    const double* realTime;
};

class Scheduler {
  public:
    explicit Scheduler(SchedulerClock clock) : clock_(clock) {}
    ~Scheduler();

    // Runs `seq` at once up to its first wait. Returns a done handle when it finished there.
    std::shared_ptr<SequenceState> Start(ScriptComponent* host, Sequence seq, std::string name);
    // Ends a sequence; one that is running ends at its next wait.
    void Stop(SequenceState& state);
    void StopAll();

    void RunFrameWaits();
    void RunPhysicsWaits();
    void RunEndOfFrameWaits();

    // Called by the awaitables.
    void Wait(SequenceState* state, WaitKind kind, double seconds = 0,
              std::function<bool()> condition = {});

    std::size_t WaitingCount() const {
        return frame_.size() + physics_.size() + endOfFrame_.size();
    }
    static Scheduler& Current();
    static void SetCurrent(Scheduler* s);

  private:
    using Queue = std::vector<std::shared_ptr<SequenceState>>;
    void Resume(const std::shared_ptr<SequenceState>& st);
    void Finish(SequenceState& st);
    bool Due(SequenceState& st);
    void RunQueue(Queue& queue, bool checkDue);

    SchedulerClock clock_;
    Queue frame_, physics_, endOfFrame_;
    Queue scratch_, keep_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
namespace detail {
void WaitForCondition(Sequence::Handle h, std::function<bool()> condition);
}

// Waits until (or while) a condition holds, checked once per frame from the next frame on.
//
// GCC 12 destroys a lambda written inside a co_await expression twice, so the condition's
// closure must be trivially destructible: capture `this`, references and plain values, not
// strings, containers or shared pointers (keep those in named locals and capture them by
// reference).
template <class F>
struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only this, references and plain values in a wait condition");
    F condition;
    explicit WaitUntil(F f) : condition(f) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::WaitForCondition(h, condition); }
    void await_resume() const noexcept {}
};
template <class F>
struct WaitWhile {
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only this, references and plain values in a wait condition");
    F condition;
    explicit WaitWhile(F f) : condition(f) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        F c = condition;
        detail::WaitForCondition(h, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
