#pragma once
// Timed routines: C++20 coroutines that wait for scaled game time, the next frame, the end of
// the frame, an asynchronous scene load, or a condition. A routine belongs to the component
// that started it (Component::StartRoutine) and ends when that component's object is
// deactivated or destroyed, or when it is stopped by its handle.
//
//   Routine MenuPrincipal::LoadingMap() {
//     auto load = world().scenes().LoadSceneAsync(mapName);
//     while (!load->isDone) { loadingbar->SetValue(load->progress / 0.9f); co_await NextFrame(); }
//   }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dm {

class Component;
class Log;
struct Time;
struct SceneLoad;
struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as part of the awaiting one and resumes when it finishes.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle outer) noexcept;
  void await_resume();

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// ----- Awaiters -------------------------------------------------------------------------------

struct WaitSeconds {  // scaled game time; with a time scale of 0 it never ends
  // A constructor, not an aggregate: clang 14 cannot make an aggregate from parentheses.
  constexpr WaitSeconds(float s) noexcept : seconds(s) {}  // NOLINT(google-explicit-constructor)
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {  // after the GUI of this frame
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// g++ 12 destroys some temporaries of a co_await expression twice (a capturing lambda passed
// to an awaiter, for one). Bind awaiters that hold non-trivial values to a named local first:
//
//   WaitUntil fetched([request] { return request->isDone(); });
//   co_await fetched;
//
// Such awaiters also hand their values to the scheduler when they suspend.
struct WaitForLoad {
  explicit WaitForLoad(std::shared_ptr<SceneLoad> l) : load(std::move(l)) {}
  std::shared_ptr<SceneLoad> load;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {  // checked once per frame
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// ----- The scheduler --------------------------------------------------------------------------

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class RoutineWait { None, Frame, Seconds, EndOfFrame, Load, Until };

struct RoutineTask {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> current;  // innermost routine to resume
  RoutineWait wait = RoutineWait::None;
  double wakeTime = 0.0;
  int64_t suspendedFrame = 0;
  std::shared_ptr<SceneLoad> load;
  std::function<bool()> until;
  bool running = false;
  bool finished = false;
  class Scheduler* scheduler = nullptr;
};

class Scheduler {
 public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t RoutineCount() const;

  // Resumes routines waiting for a frame, for time, for a load or for a condition.
  void ResumeFrameWaiters();
  void ResumeEndOfFrameWaiters();

  // Deferred and repeating calls of a method by name (a negative rate calls once).
  void CallLater(Component& owner, std::string method, float delay, float repeatRate);
  void CancelCalls(const Component& owner, const std::string& method);  // empty = all
  bool IsCallPending(const Component& owner, const std::string& method) const;
  void RunDueCalls(const std::function<void(Component&, const std::string&)>& invoke);

  // Drops everything a destroyed component left behind.
  void Forget(const Component& owner);

  const Time& time() const { return time_; }

 private:
  struct DeferredCall {
    Component* owner;
    std::string method;
    double due;
    float repeatRate;
    bool cancelled = false;
  };

  void Resume(RoutineTask& task);
  void Finish(RoutineTask& task);
  void Compact();

  const Time& time_;
  Log& log_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<DeferredCall> calls_;
  uint64_t nextId_ = 1;
};

}  // namespace dm
