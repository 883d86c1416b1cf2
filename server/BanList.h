#pragma once
// The server's ban list: addresses and networks that get no connection, read from a file of
// one entry a line,
//
//   ADDRESS[/BITS] [EXPIRY] [REASON...]      e.g.  203.0.113.7  2027-01-31  spam in the chat
//                                                  198.51.100.0/24 flood of silent connections
//
// with an optional expiry (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], UTC; past it the entry no
// longer bans) and a reason for the log. '#' starts a comment. ENet speaks IPv4 only, so the
// addresses are IPv4. A BanBook holds the list in force for every shard thread and swaps it
// whole when the file is read again.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dm::net {

struct Ban {
  uint32_t network = 0;  // host order
  uint32_t mask = 0;
  std::optional<std::time_t> until;
  std::string reason;
  std::string address;  // as written
};

class BanList {
 public:
  // False, and *error naming the line, when an entry cannot be read.
  bool Parse(std::istream& in, const std::string& name, std::string* error);
  bool Load(const std::string& path, std::string* error);

  // The entry banning this dotted IPv4 address at `now`, or nullptr.
  const Ban* Find(const std::string& host, std::time_t now) const;
  const std::vector<Ban>& Entries() const { return bans_; }

  // One line of the file for these values (for an entry added by the operator's tools);
  // nullopt when the address or expiry is not one the file can hold.
  static std::optional<std::string> Entry(const std::string& address, const std::string& until,
                                          const std::string& reason);
  // Reads ADDRESS[/BITS]; false when it is not one.
  static bool ParseNetwork(const std::string& text, uint32_t& network, uint32_t& mask);

 private:
  std::vector<Ban> bans_;
};

class BanBook {
 public:
  std::shared_ptr<const BanList> Current() const {
    std::lock_guard lock(mutex_);
    return current_;
  }
  void Replace(std::shared_ptr<const BanList> list) {
    std::lock_guard lock(mutex_);
    current_ = std::move(list);
    generation_.fetch_add(1, std::memory_order_release);
  }
  // Changes whenever the list is replaced: a shard then looks at who is connected again.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const BanList> current_ = std::make_shared<BanList>();
  std::atomic<uint64_t> generation_{0};
};

}  // namespace dm::net
