/*
 * Merges the room lists of a process's shards, so that each shard gets a Directory showing the
 * rooms of the others. Publish replaces one shard's list and raises a counter, which View compares
 * to tell whether its cached merge still holds. One mutex guards the lists, caches and placement
 * state, while calls to the fleet directory are made outside it.
 */
#include "server/ShardDirectory.h"

namespace dm::net {

class ShardDirectory::Handle : public Directory {
 public:
  Handle(ShardDirectory& owner, size_t shard) : owner_(owner), shard_(shard) {}
  void Publish(std::vector<ListedRoom> rooms) override { owner_.Publish(shard_, std::move(rooms)); }
  std::shared_ptr<const DirectoryView> View() override { return owner_.View(shard_); }
  std::string PlaceNewRoom() override { return owner_.PlaceNewRoom(shard_); }

 private:
  ShardDirectory& owner_;
  size_t shard_;
};

ShardDirectory::ShardDirectory(std::vector<std::string> addresses, Directory* fleet)
    : addresses_(std::move(addresses)), fleet_(fleet), published_(addresses_.size()), cache_(addresses_.size()),
      expected_(addresses_.size(), 0) {
  for (size_t i = 0; i < addresses_.size(); ++i) handles_.push_back(std::make_unique<Handle>(*this, i));
}

ShardDirectory::~ShardDirectory() = default;

Directory& ShardDirectory::Shard(size_t index) { return *handles_.at(index); }

void ShardDirectory::Publish(size_t shard, std::vector<ListedRoom> rooms) {
  std::vector<ListedRoom> all;
  {
    std::lock_guard lock(mutex_);
    published_[shard] = std::move(rooms);
    ++publishCount_;
    if (!fleet_) return;
    for (const auto& list : published_) all.insert(all.end(), list.begin(), list.end());
  }
  fleet_->Publish(std::move(all));
}

std::shared_ptr<const DirectoryView> ShardDirectory::View(size_t shard) {
  std::shared_ptr<const DirectoryView> fleetView = fleet_ ? fleet_->View() : nullptr;
  uint64_t fleetGeneration = fleetView ? fleetView->Generation() : 0;
  std::lock_guard lock(mutex_);
  Cached& cached = cache_[shard];
  // The cached view is reused only while both counters stand still; a new list from any shard or a
  // new fleet generation makes the next call rebuild it.
  if (cached.view && cached.publishCount == publishCount_ && cached.fleetGeneration == fleetGeneration) {
    return cached.view;
  }
  std::vector<ListedRoom> rooms;
  for (size_t i = 0; i < published_.size(); ++i) {
    if (i != shard) rooms.insert(rooms.end(), published_[i].begin(), published_[i].end());
  }
  if (fleetView) rooms.insert(rooms.end(), fleetView->Rooms().begin(), fleetView->Rooms().end());
  cached = {publishCount_, fleetGeneration, std::make_shared<const DirectoryView>(nextGeneration_++, std::move(rooms))};
  return cached.view;
}

std::string ShardDirectory::PlaceNewRoom(size_t shard) {
  std::lock_guard lock(mutex_);
  // A create sent here by another shard stays here.
  if (expected_[shard] > 0) {
    --expected_[shard];
    return {};
  }
  // An empty answer keeps the room here. With three shards and the turn at 1, a create at shard 0
  // goes to shard 1 and is counted there; its arrival takes that count back to 0 and uses up no
  // turn.
  size_t chosen = nextPlacement_++ % addresses_.size();
  if (chosen == shard) return {};
  ++expected_[chosen];
  return addresses_[chosen];
}

}  // namespace dm::net
