#pragma once
// The directory of one dreadmoor-server process whose rooms are sharded over several ENet
// hosts on worker threads: each shard sees the rooms of the others (and, through the fleet
// directory when there is one, those of other processes), and the process publishes the
// rooms of all its shards to the fleet as one server. New rooms go round the shards in turn; a
// create a shard was sent by another one stays there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Directory.h"

namespace dm::net {

class ShardDirectory {
 public:
  // addresses: how clients reach each shard. fleet may be nullptr; it must outlive this.
  ShardDirectory(std::vector<std::string> addresses, Directory* fleet);
  ~ShardDirectory();
  ShardDirectory(const ShardDirectory&) = delete;
  ShardDirectory& operator=(const ShardDirectory&) = delete;

  Directory& Shard(size_t index);
  size_t ShardCount() const { return addresses_.size(); }

 private:
  class Handle;
  void Publish(size_t shard, std::vector<ListedRoom> rooms);
  std::shared_ptr<const DirectoryView> View(size_t shard);
  std::string PlaceNewRoom(size_t shard);

  std::vector<std::string> addresses_;
  Directory* fleet_;
  std::vector<std::unique_ptr<Handle>> handles_;

  std::mutex mutex_;
  std::vector<std::vector<ListedRoom>> published_;
  uint64_t publishCount_ = 0;
  struct Cached {
    uint64_t publishCount = ~uint64_t{0};
    uint64_t fleetGeneration = ~uint64_t{0};
    std::shared_ptr<const DirectoryView> view;
  };
  std::vector<Cached> cache_;
  uint64_t nextGeneration_ = 1;
  size_t nextPlacement_ = 0;
  std::vector<size_t> expected_;  // creates sent to each shard and not yet arrived
};

}  // namespace dm::net
