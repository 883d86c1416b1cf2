#pragma once
// The memory every room of a server may spend on buffered calls together. The shards of one
// process share one budget (they run on threads of their own, hence the atomic); a room also
// has a cap of its own, and each player a share of it, so one room or one player cannot take
// what the others need.

#include <atomic>
#include <cstddef>

namespace dm::net {

class BufferBudget {
 public:
  explicit BufferBudget(size_t limitBytes) : limit_(limitBytes) {}
  BufferBudget(const BufferBudget&) = delete;
  BufferBudget& operator=(const BufferBudget&) = delete;

  // Takes `bytes` from the budget; false (and nothing taken) when that would pass the limit.
  bool Take(size_t bytes) {
    size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (used + bytes > limit_) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
  }
  void Give(size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

  size_t Used() const { return used_.load(std::memory_order_relaxed); }
  size_t Limit() const { return limit_; }

 private:
  const size_t limit_;
  std::atomic<size_t> used_{0};
};

}  // namespace dm::net
