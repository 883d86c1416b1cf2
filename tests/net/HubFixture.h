#pragma once
// Several clients over one in-process hub, stepped in lockstep like the game's frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/net/InProcessHub.h"
#include "engine/net/NetClient.h"

namespace dm::net::test {

struct HubClient {
  NetClient net;
  Recorder rec;
};

// The room options the lobby uses, with the five lobby-visible properties.
RoomOptions GameRoomOptions(const std::string& mode = "Classic", const std::string& map = "Wiki");

class HubTest : public ::testing::Test {
 protected:
  HubTest() : HubTest(RoomServiceOptions{}) {}
  explicit HubTest(RoomServiceOptions options);

  // A client connected (and in the lobby) under this nickname and game version.
  HubClient& Connect(const std::string& nick, const std::string& version = "v1.5");
  // A connected client that created (or joined) the room `name`.
  HubClient& Creator(const std::string& nick, const std::string& room = "Room",
                     const RoomOptions& options = GameRoomOptions());
  HubClient& Joiner(const std::string& nick, const std::string& room = "Room");
  // Frames of every client and the hub until nothing moves any more.
  void Settle();
  // One frame of `seconds` for every client, then one hub pump.
  void Frame(double seconds = 1.0 / 60.0);

  std::vector<std::string> serverLog;
  InProcessHub hub;
  std::vector<std::unique_ptr<HubClient>> clients;
  double now = 0.0;
};

}  // namespace dm::net::test
