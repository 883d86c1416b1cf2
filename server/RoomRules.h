#pragma once
// What the room service enforces of the game's wire contract, so that a client which skips
// its own checks gains nothing: which templates a player who is not the room's master may
// make (his own avatar and what his avatar leaves behind), and which remote calls any player
// may make on an object he does not control. Everything else is the master's (room objects,
// enemies, pickups) or the owner's (calls on a player's avatar such as "Name").
//
// The server cannot see the game's code, so the names are kept here; a test of the game
// checks them against its contract.

#include <set>
#include <string>

namespace dm::net {

struct RoomRules {
  // Empty: a non-master may make any template (the master and room objects are unaffected).
  std::set<std::string> playerTemplates{"Player", "Saw Pogrel", "Knife Pogrel", "Burned Pogrel"};
  // Calls relayed from any player of the room; every other call is relayed only from the
  // object's controller (its owner, or the master for room and scene objects).
  std::set<std::string> openCalls{"SendMessage", "GetABanana", "AddDamage"};
  // A rule set that enforces nothing (tools and tests of other things).
  static RoomRules Open() { return {{}, {}, true, {}}; }
  bool anyCaller = false;  // true: every call is relayed from anyone
  // The call that carries a player's name tag: its text is set to the name the room knows
  // its sender by (suffixed when another player has his), so no tag shows another's name.
  std::string nameCall = "Name";
};

}  // namespace dm::net
