/*
 * Indexes a snapshot of rooms by game version and name, so Find needs one hash lookup, and totals
 * their players once, at construction.
 */
#include "server/Directory.h"

namespace dm::net {

namespace {
std::string Key(const std::string& gameVersion, const std::string& name) {
  return gameVersion + '\n' + name;
}
}  // namespace

DirectoryView::DirectoryView(uint64_t generation, std::vector<ListedRoom> rooms)
    : generation_(generation), rooms_(std::move(rooms)) {
  byKey_.reserve(rooms_.size());
  for (size_t i = 0; i < rooms_.size(); ++i) {
    // emplace keeps the first of two rooms with the same key; both still count towards the
    // players.
    byKey_.emplace(Key(rooms_[i].gameVersion, rooms_[i].entry.name), i);
    playersInRooms_ += rooms_[i].entry.playerCount;
  }
}

const ListedRoom* DirectoryView::Find(const std::string& gameVersion, const std::string& name) const {
  auto it = byKey_.find(Key(gameVersion, name));
  return it == byKey_.end() ? nullptr : &rooms_[it->second];
}

}  // namespace dm::net
