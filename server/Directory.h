#pragma once
// Where the rooms of other servers are found: the other shards of this process, and the
// other dreadmoor-server processes of a fleet. A room service publishes its own rooms and
// reads a view of everyone else's, so its lobby lists every room and a join for a room held
// elsewhere can tell the client where to go.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/Messages.h"

namespace dm::net {

struct ListedRoom {
  std::string gameVersion;
  msg::RoomListEntry entry;
  std::string address;  // "host:port" of the server that holds it
};

// A snapshot of the other servers' rooms; it never changes once made.
class DirectoryView {
 public:
  DirectoryView() = default;
  DirectoryView(uint64_t generation, std::vector<ListedRoom> rooms);

  uint64_t Generation() const { return generation_; }
  const std::vector<ListedRoom>& Rooms() const { return rooms_; }
  const ListedRoom* Find(const std::string& gameVersion, const std::string& name) const;
  int32_t PlayersInRooms() const { return playersInRooms_; }

 private:
  uint64_t generation_ = 0;
  std::vector<ListedRoom> rooms_;
  std::unordered_map<std::string, size_t> byKey_;  // version + '\n' + name -> index
  int32_t playersInRooms_ = 0;
};

// One room service's handle on the directory. Implementations are safe to call from the
// service's thread while others run theirs; none blocks on the network.
class Directory {
 public:
  virtual ~Directory() = default;
  // This service's rooms (every one, hidden ones too: they can be joined by name), replacing
  // what it published before.
  virtual void Publish(std::vector<ListedRoom> rooms) = 0;
  // Everyone else's rooms as last seen.
  virtual std::shared_ptr<const DirectoryView> View() = 0;
  // Where a new room should be made: empty for this service, else the address of another.
  virtual std::string PlaceNewRoom() { return {}; }
};

}  // namespace dm::net
