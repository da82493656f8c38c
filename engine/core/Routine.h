#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace vuvad {

class Component;

struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Seconds, RealSeconds, Frame, EndOfFrame, FixedStep, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;             // Seconds / RealSeconds
    std::int64_t minFrame = 0;    // no resume before this frame
    std::function<bool()> predicate;  // Until
    RoutineHandle other;          // Routine
};

class Routine;

// A resumable routine: a C++20 coroutine returning Routine, started by a component's StartRoutine.
// It runs at once up to its first co_await; the engine resumes it when its wait is over.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::uint32_t slot = 0;  // scheduler slot, set when started
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        template <class A>
        decltype(auto) await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
        // co_await of another routine: it runs under the same owner and this one waits for it.
        auto await_transform(Routine&& nested);
        auto await_transform(RoutineHandle other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

namespace detail {
// Implemented by the scheduler; awaitables fill in the wait and let the scheduler resume.
void SetWait(Routine::Handle h, WaitState wait);
double GameTime();
double RealTime();
std::int64_t FrameCount();
bool IsRoutineRunning(RoutineHandle handle);
RoutineHandle StartNested(std::uint32_t parentSlot, Routine routine);
}  // namespace detail

// Resumes on the first frame whose game time is at or past now + seconds (never in the same frame).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::Seconds;
        w.until = detail::GameTime() + static_cast<double>(seconds);
        w.minFrame = detail::FrameCount() + 1;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// As WaitForSeconds, in unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::RealSeconds;
        w.until = detail::RealTime() + static_cast<double>(seconds);
        w.minFrame = detail::FrameCount() + 1;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// One frame: resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::Frame;
        w.minFrame = detail::FrameCount() + 1;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::EndOfFrame;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Resumes after the next fixed step (its physics and contact callbacks).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::FixedStep;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Continues at once when the predicate already holds, else on the first later frame where it does.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        WaitState w;
        w.kind = WaitKind::Until;
        w.minFrame = detail::FrameCount() + 1;
        w.predicate = std::move(predicate);
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

struct WaitForRoutine {
    RoutineHandle other;
    bool await_ready() const { return !detail::IsRoutineRunning(other); }
    void await_suspend(Routine::Handle h) const {
        WaitState w;
        w.kind = WaitKind::Routine;
        w.other = other;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

inline auto Routine::promise_type::await_transform(RoutineHandle other) { return WaitForRoutine{other}; }

inline auto Routine::promise_type::await_transform(Routine&& nested) {
    return WaitForRoutine{detail::StartNested(slot, std::move(nested))};
}

}  // namespace vuvad
