// A dropped player over UDP against a real dreadmoor-server process: the guest's link runs
// through a proxy the test cuts; he comes back by himself into his slot (same number, same
// avatar), or, once the server's grace is over, lands outside the room with the reason; and a
// server restarted under him sends him back with a message that rooms do not survive a
// restart. Links here count as dropped after 2 s and the grace is 3 s, to keep it short.

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

#include "HubFixture.h"
#include "LossyProxy.h"
#include "ServerProcess.h"
#include "engine/net/EnetTransport.h"

namespace dm::net::test {
namespace {

using ::testing::Contains;
using Clock = std::chrono::steady_clock;

constexpr LinkTimeouts kLink{2000, 100};

class RejoinOverEnet : public ::testing::Test {
 protected:
  void StartServer(uint16_t port = 0) {
    std::string error;
    ASSERT_TRUE(server.Start(&error, {"--rejoin-grace-s", "3", "--link-timeout-ms", "2000"}, port)) << error;
  }
  void Connect(HubClient& c, uint16_t port) {
    c.net.SetListener(&c.rec);
    auto transport = std::make_unique<EnetTransport>("127.0.0.1", port, 2000);
    transport->SetLinkTimeouts(kLink);
    c.net.UseTransport(std::move(transport));
    c.net.SetRejoinWindow(20.0);
    ASSERT_TRUE(c.net.ConnectUsingSettings("v1.5"));
  }
  // Frames of both clients until `done` holds or `limit` seconds have passed.
  bool RunFor(double limit, const std::function<bool()>& done) {
    auto deadline = Clock::now() + std::chrono::duration<double>(limit);
    while (Clock::now() < deadline) {
      if (done && done()) return true;
      double now = std::chrono::duration<double>(Clock::now() - start).count();
      for (HubClient* c : {&host, &guest}) c->net.Service(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done && done();
  }
  // The host's room with both players, the guest's link through `guestPort`.
  void PlayTogether(uint16_t guestPort) {
    Connect(host, server.Port());
    Connect(guest, guestPort);
    ASSERT_TRUE(RunFor(10, [&] { return host.net.InLobby() && guest.net.InLobby(); }));
    ASSERT_TRUE(host.net.CreateRoom("Night", GameRoomOptions()));
    ASSERT_TRUE(RunFor(10, [&] { return host.net.InRoom(); }));
    ASSERT_TRUE(guest.net.JoinRoom("Night"));
    ASSERT_TRUE(RunFor(10, [&] { return guest.net.InRoom(); }));
    avatar = guest.net.Instantiate("Player", {}, {});
    ASSERT_TRUE(RunFor(10, [&] { return host.net.OwnerOf(avatar) == 2; }));
  }

  ServerProcess server;
  HubClient host, guest;
  int32_t avatar = 0;
  Clock::time_point start = Clock::now();
};

TEST_F(RejoinOverEnet, ACutClientComesBackIntoItsSlotAndNotAfterTheGrace) {
  StartServer();
  LossyProxy proxy(server.Port(), 0.0);
  PlayTogether(proxy.Port());

  proxy.SetLossRate(1.0);
  ASSERT_TRUE(RunFor(10, [&] { return guest.net.Reconnecting(); }));
  // Meanwhile the host sees him away, his avatar still there.
  ASSERT_TRUE(RunFor(10, [&] { return host.net.FindPlayer(2) && host.net.FindPlayer(2)->isAway; }));
  EXPECT_EQ(host.net.OwnerOf(avatar), 2);
  proxy.SetLossRate(0.0);
  ASSERT_TRUE(RunFor(20, [&] { return guest.net.InRoom(); })) << server.Log();
  EXPECT_EQ(guest.net.LocalPlayer().actorNumber, 2);
  EXPECT_TRUE(guest.net.IsMine(avatar));
  EXPECT_THAT(guest.rec.Only("Reconnect"), ::testing::ElementsAre("Reconnecting", "Reconnected"));
  EXPECT_THAT(guest.rec.Only("Instantiate " + std::to_string(avatar)).size(), 1u);  // no second copy
  ASSERT_TRUE(RunFor(5, [&] { return !host.net.FindPlayer(2)->isAway; }));
  EXPECT_THAT(host.rec.Only("Away"), ::testing::ElementsAre("Away 2"));
  EXPECT_THAT(host.rec.Only("Back"), ::testing::ElementsAre("Back 2"));
  // Play goes on: his avatar's stream reaches the host again.
  host.rec.Take();
  ASSERT_TRUE(RunFor(5, [&] {
    guest.net.SendState(avatar, {1.0f});
    return !host.rec.Only("State " + std::to_string(avatar)).empty();
  }));

  // Cut for longer than the server's time-out and grace: the place has gone.
  proxy.SetLossRate(1.0);
  ASSERT_TRUE(RunFor(10, [&] { return guest.net.Reconnecting(); }));
  ASSERT_TRUE(RunFor(12, [&] { return !host.net.FindPlayer(2); }));
  EXPECT_THAT(host.rec.Only("Destroy"), Contains("Destroy " + std::to_string(avatar)));
  proxy.SetLossRate(0.0);
  ASSERT_TRUE(RunFor(15, [&] { return guest.net.State() == ConnectionState::Disconnected; }));
  EXPECT_EQ(guest.net.LastRejoinEnd(), NetClient::RejoinEnd::NotKept);
  EXPECT_THAT(guest.rec.Only("Disconnected"), ::testing::ElementsAre("Disconnected Your place in the room is no longer kept"));
}

TEST_F(RejoinOverEnet, AfterARestartTheClientIsToldRoomsAreGone) {
  StartServer();
  PlayTogether(server.Port());
  const uint16_t port = server.Port();
  server.Stop();
  ASSERT_TRUE(RunFor(10, [&] { return guest.net.Reconnecting(); }));
  StartServer(port);
  ASSERT_TRUE(RunFor(15, [&] { return guest.net.State() == ConnectionState::Disconnected; }));
  EXPECT_EQ(guest.net.LastRejoinEnd(), NetClient::RejoinEnd::ServerRestarted);
  EXPECT_THAT(guest.rec.Only("Disconnected"),
              ::testing::ElementsAre("Disconnected The server was restarted; rooms do not survive a restart"));
  // What he had of the room is gone with it.
  EXPECT_FALSE(guest.net.FindPlayer(1));
}

}  // namespace
}  // namespace dm::net::test
