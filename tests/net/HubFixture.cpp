/*
 * Drives clients and an in-process hub on simulated time, without threads or sleeping. The
 * connecting helpers build on each other: each issues a request, lets Settle() run frames until
 * the hub is idle, then checks the state reached. Clients and hub share one clock that only moves
 * forward.
 */
#include "HubFixture.h"

namespace dm::net::test {

RoomOptions GameRoomOptions(const std::string& mode, const std::string& map) {
  RoomOptions options;
  options.customProperties = {{"AmbientType", std::string("Dawn")}, {"GameMode", mode},
                              {"MapName", map},                     {"Difficulty", 1},
                              {"Ambient", 0}};
  options.propertiesListedInLobby = {"AmbientType", "GameMode", "MapName", "Difficulty", "Ambient"};
  return options;
}

HubTest::HubTest(RoomServiceOptions options)
    : hub(options, [this](const std::string& line) { serverLog.push_back(line); }) {}

HubClient& HubTest::Connect(const std::string& nick, const std::string& version) {
  clients.push_back(std::make_unique<HubClient>());
  HubClient& c = *clients.back();
  c.net.SetListener(&c.rec);
  c.net.UseTransport(hub.CreateTransport());
  c.net.SetNickName(nick);
  EXPECT_TRUE(c.net.ConnectUsingSettings(version));
  Settle();
  EXPECT_TRUE(c.net.InLobby()) << nick;
  c.rec.Take();
  return c;
}

HubClient& HubTest::Creator(const std::string& nick, const std::string& room,
                            const RoomOptions& options) {
  HubClient& c = Connect(nick);
  EXPECT_TRUE(c.net.CreateRoom(room, options));
  Settle();
  EXPECT_TRUE(c.net.InRoom()) << nick;
  c.rec.Take();
  return c;
}

// Unlike Connect and Creator, this leaves the record untouched, so a test can examine the events
// that joining brought.
HubClient& HubTest::Joiner(const std::string& nick, const std::string& room) {
  HubClient& c = Connect(nick);
  EXPECT_TRUE(c.net.JoinRoom(room));
  Settle();
  EXPECT_TRUE(c.net.InRoom()) << nick;
  return c;
}

void HubTest::Frame(double seconds) {
  now += seconds;
  for (auto& c : clients) c->net.Service(now);
  hub.Pump();
}

void HubTest::Settle() {
  for (int i = 0; i < 100; ++i) {
    now += 1.0 / 60.0;
    for (auto& c : clients) c->net.Service(now);
    // Checked after the clients' turn, so that anything they just sent counts as pending. The loop
    // gives up after 100 frames, about 1.7 simulated seconds.
    if (hub.Idle()) return;
    hub.Pump();
  }
  ADD_FAILURE() << "the hub never went quiet";
}

}  // namespace dm::net::test
