// The same service over UDP: NetClients with EnetTransport against a real dreadmoor-server on
// loopback. Every wait is bounded by a deadline of a few seconds.

#include <enet/enet.h>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

#include "EnetFixture.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetClient.h"
#include "server/EnetServer.h"

namespace dm::net::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// The host spawns its avatar and makes the buffered call before the guest exists, so what the
// guest records on joining is the room's earlier state handed to a latecomer.
TEST_F(EnetTest, TwoClientsShareARoomOverUdp) {
  HubClient& host = Connect("Host");
  ASSERT_TRUE(host.net.CreateRoom("Udp Room", GameRoomOptions()));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  int32_t avatar = host.net.Instantiate("Player", {1, 2, 3}, {});
  host.net.Rpc(avatar, "Name", RpcTarget::AllBuffered, {std::string("Host")});
  // Empties the host's record, so that the wait for an Rpc further down is met by the guest's call
  // and not by one recorded earlier.
  host.rec.Take();

  HubClient& guest = Connect("Guest");
  ASSERT_TRUE(RunUntil([&] { return guest.net.RoomList().size() == 1; }));
  EXPECT_EQ(guest.net.RoomList()[0].name, "Udp Room");
  ASSERT_TRUE(guest.net.JoinRoom("Udp Room"));
  // The Rpc is the last of the three expected events. Once it is seen, the whole sequence can be
  // compared exactly, order included.
  ASSERT_TRUE(RunUntil([&] { return Saw(guest, "Rpc"); }));
  EXPECT_THAT(guest.rec.events,
              ::testing::ElementsAre("JoinedRoom", "Instantiate " + std::to_string(avatar) + " Player owner 1",
                                     "Rpc " + std::to_string(avatar) + " Name [\"Host\"] from 1 Host"));

  // A hit from the guest reaches the host stamped with the guest; the host's stream reaches
  // the guest on the unreliable channel.
  guest.net.Rpc(avatar, "AddDamage", RpcTarget::All, {34});
  ASSERT_TRUE(RunUntil([&] { return Saw(host, "Rpc"); }));
  EXPECT_THAT(host.rec.Only("Rpc"), Contains("Rpc " + std::to_string(avatar) + " AddDamage [34] from 2 Guest"));
  // The condition sends a fresh state on each pass, about every 2 ms, because a datagram on the
  // unreliable channel may be lost and is not sent again.
  ASSERT_TRUE(RunUntil([&] {
    host.net.SendState(avatar, {4.0f, 5.0f, 6.0f});
    return Saw(guest, "State");
  }));

  host.net.LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return Saw(guest, "MasterSwitched"); }));
  EXPECT_TRUE(guest.net.IsMasterClient());
  EXPECT_THAT(server.Log(), HasSubstr("created room 'Udp Room'"));
  EXPECT_THAT(server.Log(), HasSubstr("'Guest' joined room 'Udp Room'"));
  EXPECT_EQ(server.Stop(), 0);  // a clean exit on SIGTERM
}

// The rogue is a bare ENet host pumped by hand. The two players are not serviced while its loop
// runs, so the call at the end also shows that their links outlasted that pause.
TEST_F(EnetTest, GarbageFromOnePeerDropsItAndNoOneElse) {
  HubClient& host = Connect("Host");
  host.net.CreateRoom("Room", GameRoomOptions());
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  HubClient& guest = Connect("Guest");
  guest.net.JoinRoom("Room");
  ASSERT_TRUE(RunUntil([&] { return guest.net.InRoom(); }));

  ASSERT_EQ(enet_initialize(), 0);
  // Without an address to bind, this host can only connect out. It has room for one peer, and the
  // two zeros leave bandwidth unlimited.
  ENetHost* rogue = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  ASSERT_NE(rogue, nullptr);
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = server.Port();
  ENetPeer* peer = enet_host_connect(rogue, &address, kChannelCount, 0);
  bool dropped = false;
  uint32_t reason = 0;
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!dropped && Clock::now() < deadline) {
    ENetEvent event;
    // Waits up to 5 ms for an event, which keeps the outer loop from spinning. The same call also
    // sends what enet_peer_send queued.
    while (enet_host_service(rogue, &event, 5) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        // The version byte is right, so the refusal comes from the unknown type 0xee behind it, as
        // the log line checked below confirms.
        const uint8_t garbage[] = {kProtocolVersion, 0xee, 1, 2, 3};
        enet_peer_send(peer, kReliableChannel, enet_packet_create(garbage, sizeof garbage, ENET_PACKET_FLAG_RELIABLE));
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        dropped = true;
        // ENet hands over the 32-bit value the server gave when it disconnected the peer.
        reason = event.data;
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        // A received packet belongs to the receiver, who must destroy it.
        enet_packet_destroy(event.packet);
      }
    }
  }
  enet_host_destroy(rogue);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(reason, static_cast<uint32_t>(DropReason::ProtocolError));
  EXPECT_THAT(server.Log(), HasSubstr("malformed packet (unknown message type)"));

  // No call was made in this test before, so an Rpc at the host can only be this one, and it needs
  // both links and the room intact.
  guest.net.Rpc(NetClient::SceneViewId(0), "SendMessage", RpcTarget::All, {std::string("still"), std::string("")});
  EXPECT_TRUE(RunUntil([&] { return Saw(host, "Rpc"); }));
}

TEST_F(EnetTest, AnUnreachableServerEndsInDisconnected) {
  // Taken from the running server, which then stops, so nothing of ours listens on that port any
  // more.
  uint16_t port = server.Port();
  server.Stop();
  HubClient c;
  c.net.SetListener(&c.rec);
  c.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", port, 300));
  ASSERT_TRUE(c.net.ConnectUsingSettings("v1.5"));
  EXPECT_EQ(c.net.State(), ConnectionState::Connecting);
  auto start = Clock::now();
  // This client is not in the fixture's list, so RunUntil would not service it and the test runs
  // its own loop.
  while (c.net.State() != ConnectionState::Disconnected && Clock::now() - start < std::chrono::seconds(8)) {
    c.net.Service(std::chrono::duration<double>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Exactly one event is allowed: a second Disconnected would fail here too.
  EXPECT_THAT(c.rec.events, ::testing::ElementsAre(HasSubstr("Disconnected Cannot reach the server")));
  // The lobby may try again at once.
  EXPECT_TRUE(c.net.ConnectUsingSettings("v1.5"));
}

// Connect() goes to a numeric address, so the client is built by hand here. It still joins the
// fixture's list, because RunUntil services only those clients.
TEST_F(EnetTest, AServerGivenByNameIsLookedUpOffTheFrame) {
  clients.push_back(std::make_unique<HubClient>());
  HubClient& c = *clients.back();
  c.net.SetListener(&c.rec);
  c.net.UseTransport(std::make_unique<EnetTransport>("localhost", server.Port(), 2000));
  ASSERT_TRUE(c.net.ConnectUsingSettings("v1.5"));
  EXPECT_TRUE(RunUntil([&] { return c.net.InLobby(); }));
}

TEST(EnetLookup, AnUnknownNameEndsInDisconnectedWithoutBlocking) {
  HubClient c;
  c.net.SetListener(&c.rec);
  // ".invalid" never resolves; without a resolver the lookup may hang instead, and the
  // deadline (the connection time-out) ends it.
  c.net.UseTransport(std::make_unique<EnetTransport>("no-such-server.invalid", kDefaultPort, 500));
  auto start = Clock::now();
  ASSERT_TRUE(c.net.ConnectUsingSettings("v1.5"));
  c.net.Service(0.0);
  // The span covers both the connect call and the first Service. Its limit of 100 is well under
  // the time-out of 500, so waiting for the lookup in either would show.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100)) << "connecting blocked the caller";
  EXPECT_EQ(c.net.State(), ConnectionState::Connecting);
  while (c.net.State() != ConnectionState::Disconnected && Clock::now() - start < std::chrono::seconds(5)) {
    c.net.Service(std::chrono::duration<double>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The expected text stops after the colon, since the reason that follows depends on how the
  // lookup failed.
  EXPECT_THAT(c.rec.events,
              ::testing::ElementsAre(HasSubstr("Disconnected Cannot find the server no-such-server.invalid:27015: ")));
}

TEST(EnetServerBind, AFailedBindSaysWhyAndWhatToDo) {
  EnetServerOptions first;
  first.bindAddress = "127.0.0.1";
  first.port = 0;
  // Port 0 lets the system pick a free port, which Port() then reports. The holder lives to the
  // end of the test and so keeps that port taken for the first case.
  EnetServer holder(first, {});
  ASSERT_TRUE(holder.Start());
  struct Case {
    std::string bind;
    uint16_t port;
    const char* says;
  };
  // The second case asks for port 0, so a busy port cannot be the cause and only the address can
  // fail.
  for (const Case& c : {Case{"127.0.0.1", holder.Port(), ": the port is already in use (is another server running?"},
                        // TEST-NET-1: documentation addresses, never assigned to a machine.
                        Case{"192.0.2.1", 0, "192.0.2.1:0: no such address on this machine (give an address"}}) {
    EnetServerOptions options;
    options.bindAddress = c.bind;
    options.port = c.port;
    EnetServer server(options, {});
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_THAT(error, HasSubstr(c.says)) << c.bind;
  }
}

TEST(EnetAddress, ParsesHostAndOptionalPort) {
  std::string host;
  uint16_t port = 0;
  EXPECT_TRUE(EnetTransport::ParseAddress("10.0.0.2:4000", host, port));
  EXPECT_EQ(host, "10.0.0.2");
  EXPECT_EQ(port, 4000);
  EXPECT_TRUE(EnetTransport::ParseAddress("example.lan", host, port));
  // The port still held 4000 from the parse before, so this shows that the default is written and
  // not merely left alone.
  EXPECT_EQ(port, kDefaultPort);
  // In turn: nothing at all, no host, no port after the colon, port zero, a port above 65535, and
  // digits with a letter behind them.
  for (const char* bad : {"", ":27015", "host:", "host:0", "host:70000", "host:12x"}) {
    EXPECT_FALSE(EnetTransport::ParseAddress(bad, host, port)) << bad;
  }
}

}  // namespace
}  // namespace dm::net::test
