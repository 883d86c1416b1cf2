/*
 * Runs coroutines and deferred calls on behalf of components. Start takes over a routine's frame
 * and runs it to its first wait; an awaiter then records in the RoutineTask what it waits for, and
 * a later pass of the scheduler resumes it when that is met. Nested routines share the task of
 * their root, whose current handle names the innermost one. Stopping and cancelling set flags, and
 * entries leave the lists only in Compact, at the end of a pass, so that code run by a pass can
 * safely start, stop or cancel others.
 */
#include "engine/scene/Routine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm {

// ----- Routine --------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  // The frame already held must be destroyed before its handle is overwritten, or it would leak.
  // Emptying the other handle keeps the frame from being destroyed twice.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Hands control straight to the awaiting routine, without growing the stack. The task must point
// at that routine first, because its next wait is resumed through current. A root has no
// continuation, so the noop handle returns control to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  auto& promise = finished.promise();
  if (promise.continuation) {
    if (promise.task) promise.task->current = promise.continuation;
    return promise.continuation;
  }
  return std::noop_coroutine();
}

// Passes the task down so that waits inside the inner routine reach the scheduler. Returning its
// handle starts it, as it was created suspended.
std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
  auto& inner = handle_.promise();
  inner.task = outer.promise().task;
  inner.continuation = outer;
  if (inner.task) inner.task->current = handle_;
  return handle_;
}

void Routine::await_resume() {
  // Rethrows the inner routine's exception in the awaiting one, which may catch it. Uncaught, it
  // climbs from routine to routine until the root's promise holds it for Resume to log.
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// ----- Awaiters -------------------------------------------------------------------------------

namespace {

// Valid only once the promise has its task, which Start sets for a root and await_suspend for a
// nested routine.
RoutineTask& TaskOf(Routine::Handle h) { return *h.promise().task; }

void Suspend(Routine::Handle h, RoutineWait wait) {
  RoutineTask& task = TaskOf(h);
  task.current = h;
  task.wait = wait;
  // The frame number stops NextFrame from being satisfied by a pass in the same frame.
  task.suspendedFrame = task.scheduler->time().frameCount;
}

}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, RoutineWait::Seconds);
  TaskOf(h).wakeTime = TaskOf(h).scheduler->time().time + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, RoutineWait::Frame); }

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, RoutineWait::EndOfFrame);
}

// A null load counts as finished, so awaiting it does not suspend.
bool WaitForLoad::await_ready() const noexcept { return !load || load->isDone; }

void WaitForLoad::await_suspend(Routine::Handle h) noexcept {
  Suspend(h, RoutineWait::Load);
  TaskOf(h).load = std::move(load);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  // The awaiter's await_ready has already tried the condition once, so a condition that holds at
  // once never gets here.
  Suspend(h, RoutineWait::Until);
  TaskOf(h).until = std::move(condition);
}

// ----- Scheduler ------------------------------------------------------------------------------

Scheduler::~Scheduler() {
  // Only roots are destroyed directly. A nested routine held as a local or temporary of its
  // awaiter goes with that frame.
  for (auto& task : tasks_)
    if (task->root) task->root.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
  // An empty routine yields a handle with id 0, which matches no task because ids start at 1.
  if (!routine.Valid()) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->owner = &owner;
  task->root = routine.Release();
  task->current = task->root;
  task->scheduler = this;
  // Must be set before the first Resume, since the first wait looks up its task through the
  // promise.
  task->root.promise().task = task.get();
  RoutineTask& ref = *task;
  tasks_.push_back(std::move(task));
  // A routine runs at once up to its first wait, like any other call.
  Resume(ref);
  return {ref.id};
}

void Scheduler::Resume(RoutineTask& task) {
  if (task.finished) return;
  // The old wait is cleared before resuming, not after, because the routine may record its next
  // wait during resume().
  task.wait = RoutineWait::None;
  task.load.reset();
  task.until = nullptr;
  task.running = true;
  task.current.resume();
  task.running = false;
  // True only when the root has reached its final suspend point. The frame still exists there, so
  // its stored error can be read before Finish destroys it.
  if (task.root.done()) {
    if (auto error = task.root.promise().error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      const std::string owner = task.owner ? task.owner->Type().name : "component";
      log_.Line("Routine of " + owner + " stopped: " + what);
    }
    Finish(task);
  } else if (task.finished) {
    // Stopped from inside its own run: its frame could only be destroyed now.
    task.root.destroy();
    task.root = {};
  }
}

void Scheduler::Finish(RoutineTask& task) {
  task.finished = true;
  // A frame must not be destroyed while it is executing, so a running routine is only marked here.
  if (task.running) return;  // destroyed after it returns from resume()
  if (task.root) task.root.destroy();
  task.root = {};
}

void Scheduler::Stop(RoutineHandle handle) {
  for (auto& task : tasks_)
    if (task->id == handle.id && !task->finished) Finish(*task);
}

// A routine that stops its own component's routines is caught too: it runs on to its next
// suspension and is destroyed then.
void Scheduler::StopAll(const Component& owner) {
  for (auto& task : tasks_)
    if (task->owner == &owner && !task->finished) Finish(*task);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const auto& t) { return t->id == handle.id && !t->finished; });
}

size_t Scheduler::RoutineCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

void Scheduler::ResumeFrameWaiters() {
  const size_t count = tasks_.size();  // routines started during this pass wait for next frame
  // Goes by index because a resumed routine may start others and make the vector reallocate. The
  // tasks are held by pointer, so the reference below stays valid.
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.finished) continue;
    bool ready = false;
    switch (task.wait) {
      // A routine suspended in frame 10 is ready from frame 11 on.
      case RoutineWait::Frame: ready = time_.frameCount > task.suspendedFrame; break;
      // The small tolerance keeps rounding in the summed time from delaying a wake-up by a whole
      // frame.
      case RoutineWait::Seconds: ready = time_.time + Time::kEpsilon >= task.wakeTime; break;
      case RoutineWait::Load: ready = !task.load || task.load->isDone; break;
      case RoutineWait::Until: ready = task.until && task.until(); break;
      // EndOfFrame waiters are left for ResumeEndOfFrameWaiters.
      default: break;
    }
    if (ready) Resume(task);
  }
  Compact();
}

void Scheduler::ResumeEndOfFrameWaiters() {
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    // Each task is visited once, so a routine that awaits EndOfFrame again inside this pass stays
    // suspended until the next one.
    if (!task.finished && task.wait == RoutineWait::EndOfFrame) Resume(task);
  }
  Compact();
}

void Scheduler::Compact() {
  // A finished task that is still running is kept, because Resume goes on using it after resume()
  // returns.
  std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
  std::erase_if(calls_, [](const DeferredCall& c) { return c.cancelled; });
}

void Scheduler::CallLater(Component& owner, std::string method, float delay, float repeatRate) {
  // Only records the call: even with a delay of 0 the method waits for RunDueCalls.
  calls_.push_back({&owner, std::move(method), time_.time + delay, repeatRate});
}

void Scheduler::CancelCalls(const Component& owner, const std::string& method) {
  // Entries are marked, not erased, since this may be called from a method that RunDueCalls is
  // invoking, and erasing would shift its indexes.
  for (auto& call : calls_)
    if (call.owner == &owner && (method.empty() || call.method == method)) call.cancelled = true;
}

bool Scheduler::IsCallPending(const Component& owner, const std::string& method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DeferredCall& c) {
    return !c.cancelled && c.owner == &owner && (method.empty() || c.method == method);
  });
}

void Scheduler::RunDueCalls(const std::function<void(Component&, const std::string&)>& invoke) {
  // Calls made by the invoked methods join the list and wait for a later pass.
  const size_t count = calls_.size();
  for (size_t i = 0; i < count; ++i) {
    if (calls_[i].cancelled || time_.time + Time::kEpsilon < calls_[i].due) continue;
    // Owner and method are copied because the invoked method may add calls, and growing the vector
    // would invalidate references into it.
    Component* owner = calls_[i].owner;
    const std::string method = calls_[i].method;
    // The entry is updated before the call, so a cancellation made by the method itself holds. The
    // next time counts from the due time, not from now, so lateness does not add up: due at 1.0
    // with rate 0.5 and run at 1.2, it is next due at 1.5. A pass makes at most one call per
    // entry. Rates of 0 or below call once.
    if (calls_[i].repeatRate > 0.0f)
      calls_[i].due += calls_[i].repeatRate;
    else
      calls_[i].cancelled = true;
    invoke(*owner, method);
  }
  Compact();
}

void Scheduler::Forget(const Component& owner) {
  StopAll(owner);
  CancelCalls(owner, {});
  // A task stopped during its own run outlives this call, so its owner is cleared to keep Resume
  // from reading a destroyed component when it logs an error.
  for (auto& task : tasks_)
    if (task->owner == &owner) task->owner = nullptr;
}

}  // namespace dm
