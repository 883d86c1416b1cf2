#pragma once
// Weak references between scene objects and components. A reference to something that has
// been destroyed reads as none, so "is my target gone?" is always a safe question.

#include <memory>
#include <stdexcept>
#include <string>

namespace dm {

// Shared by an object or component and every reference to it; cleared when it is destroyed.
struct Anchor {
  bool alive = true;
};

// Thrown when game code follows a reference that reads as none. The engine catches it around
// every hook call, logs it and carries on with the next component, so a level-data mistake
// costs one component one frame instead of the whole game.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      anchor_ = target->anchor();
      ptr_ = target;
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    anchor_.reset();
    ptr_ = nullptr;
  }

 private:
  T& Deref() const {
    T* p = get();
    if (!p) throw MissingReference("a reference to a missing or destroyed object was used");
    return *p;
  }

  std::shared_ptr<Anchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace dm
