// Hostile and unlucky clients against the UDP server: an oversize packet, connections that
// never say hello, and a network that loses almost a third of everything; and a server of
// two shards. The server runs in
// this process on a worker thread, with limits small enough to reach in a test.

#include <enet/enet.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "HubFixture.h"
#include "LossyProxy.h"
#include "engine/net/EnetTransport.h"
#include "protocol/WireCodec.h"
#include "server/ShardedServer.h"

namespace dm::net::test {
namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

class ServerThread {
 public:
  explicit ServerThread(EnetServerOptions options, size_t shards = 1) {
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    ShardedServerOptions sharded;
    sharded.server = options;
    sharded.shards = shards;
    server_ = std::make_unique<ShardedServer>(sharded, [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_ += line + "\n";
    });
    std::string error;
    EXPECT_TRUE(server_->Start(&error)) << error;
  }
  uint16_t Port() const { return server_->Ports().at(0); }
  ShardStats Stats() const { return server_->Stats(); }
  std::string Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  std::mutex mutex_;
  std::string log_;
  std::unique_ptr<ShardedServer> server_;
};

// A bare ENet peer: what a hostile client built on the wire codec can do.
class RawPeer {
 public:
  // From `from` (a loopback address such as 127.0.0.7, so that a test has many sources).
  explicit RawPeer(uint16_t port, const char* from = nullptr) {
    EXPECT_EQ(enet_initialize(), 0);
    ENetAddress local{};
    if (from) enet_address_set_host(&local, from);
    host_ = enet_host_create(from ? &local : nullptr, 1, kChannelCount, 0, 0);
    enet_address_set_host(&server_, "127.0.0.1");
    server_.port = port;
    peer_ = enet_host_connect(host_, &server_, kChannelCount, 0);
  }
  // Connects again at once once dropped, and never says hello: a slot thief.
  void Pester() {
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = enet_host_connect(host_, &server_, kChannelCount, 0);
      if (event.type == ENET_EVENT_TYPE_CONNECT) ++connections;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  ~RawPeer() { enet_host_destroy(host_); }

  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer_, kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  // Services until the condition holds or the time is up.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && Clock::now() < deadline) {
      ENetEvent event;
      while (enet_host_service(host_, &event, 5) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) dropReason = event.data, dropped = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    }
    return done();
  }

  bool connected = false, dropped = false;
  uint32_t dropReason = 0;
  int connections = 0;

 private:
  ENetAddress server_{};
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

std::vector<uint8_t> HelloPacket() { return Encode(msg::ClientMessage(msg::Hello{"v1.5", "Rogue"})); }

TEST(HostileTest, AnOversizePacketDropsItsSender) {
  ServerThread server({});
  RawPeer rogue(server.Port());
  ASSERT_TRUE(rogue.RunUntil([&] { return rogue.connected; }, 3));
  rogue.Send(HelloPacket());
  // A legal packet near the limit is fine; one past it ends the connection.
  msg::Rpc big{NetClient::SceneViewId(0), "SendMessage", RpcTarget::All,
               {std::string(kMaxTextBytes, 'a'), std::string(kMaxTextBytes, 'b'), std::string(kMaxTextBytes, 'c')}};
  rogue.Send(Encode(msg::ClientMessage(big)));
  EXPECT_FALSE(rogue.RunUntil([&] { return rogue.dropped; }, 0.5));
  rogue.Send(std::vector<uint8_t>(kMaxClientPacketBytes + 1000, 7));
  ASSERT_TRUE(rogue.RunUntil([&] { return rogue.dropped; }, 3));
  EXPECT_EQ(rogue.dropReason, static_cast<uint32_t>(DropReason::ProtocolError));
  EXPECT_THAT(server.Log(), HasSubstr("oversize packet (" + std::to_string(kMaxClientPacketBytes + 1000) + " bytes"));
}

TEST(HostileTest, ConnectionsThatNeverSayHelloMakeRoomForAPlayer) {
  EnetServerOptions options;
  options.maxPeers = 2;
  options.service.helloDeadlineMs = 300;
  options.service.refusalLogSeconds = 0.2;
  ServerThread server(options);
  RawPeer silentA(server.Port()), silentB(server.Port());
  ASSERT_TRUE(silentA.RunUntil([&] { return silentA.connected; }, 3));
  ASSERT_TRUE(silentB.RunUntil([&] { return silentB.connected; }, 3));

  ASSERT_TRUE(silentA.RunUntil([&] { return silentA.dropped; }, 3));
  ASSERT_TRUE(silentB.RunUntil([&] { return silentB.dropped; }, 3));
  EXPECT_EQ(silentA.dropReason, static_cast<uint32_t>(DropReason::HelloTimeout));
  // Counted in the summary, not a line each: silent connections come in floods.
  ASSERT_TRUE(silentA.RunUntil([&] { return server.Log().find("dropped before hello") != std::string::npos; }, 2));

  HubClient player;
  player.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", server.Port(), 2000));
  ASSERT_TRUE(player.net.ConnectUsingSettings("v1.5"));
  auto deadline = Clock::now() + std::chrono::seconds(3);
  while (!player.net.InLobby() && Clock::now() < deadline) {
    player.net.Service(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(player.net.InLobby());
  // An honest player is past the deadline and stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  player.net.Service(0);
  EXPECT_TRUE(player.net.InLobby());
}

// 200 connections that never say hello and reconnect the moment they are dropped, from 25
// addresses, against a server of 50 players: a newcomer still gets in.
TEST(HostileTest, ReconnectingSilentConnectionsDoNotKeepANewcomerOut) {
  EnetServerOptions options;
  options.maxPeers = 50;
  ServerThread server(options);
  std::vector<std::unique_ptr<RawPeer>> thieves;
  for (int i = 0; i < 200; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i % 25);
    thieves.push_back(std::make_unique<RawPeer>(server.Port(), from.c_str()));
  }
  auto pester = [&](double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      for (auto& thief : thieves) thief->Pester();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  pester(1.5);
  int connections = 0;
  for (auto& thief : thieves) connections += thief->connections;
  EXPECT_GT(connections, 200) << "the thieves were pushed out and came back";

  HubClient player;
  player.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", server.Port(), 2000));
  ASSERT_TRUE(player.net.ConnectUsingSettings("v1.5"));
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!player.net.InLobby() && Clock::now() < deadline) {
    player.net.Service(0);
    pester(0.005);
  }
  EXPECT_TRUE(player.net.InLobby());
}

// Two players in a room through a proxy that loses 30 % of the datagrams each way. The links
// here are dropped after 2 s without an acknowledgement (the game's own is 10 s) so that a
// short run is long enough to prove it: backed-off retransmissions would lose such a link
// many times over in these 20 s. DREADMOOR_SOAK_SECONDS=300 runs the long soak with the
// game's own timeouts.
TEST(LossTest, PlayersStayInTheirRoomThroughThirtyPercentLoss) {
  const char* soak = std::getenv("DREADMOOR_SOAK_SECONDS");
  double seconds = soak ? std::atof(soak) : 20.0;
  LinkTimeouts link = soak ? LinkTimeouts{} : LinkTimeouts{2000, 100};
  EnetServerOptions options;
  options.link = link;
  ServerThread server(options);
  LossyProxy proxy(server.Port(), 0.3);

  HubClient host, guest;
  for (HubClient* c : {&host, &guest}) {
    c->net.SetListener(&c->rec);
    auto transport = std::make_unique<EnetTransport>("127.0.0.1", proxy.Port(), 5000);
    transport->SetLinkTimeouts(link);
    c->net.UseTransport(std::move(transport));
    ASSERT_TRUE(c->net.ConnectUsingSettings("v1.5"));
  }
  auto start = Clock::now();
  auto runFor = [&](double limit, const std::function<bool()>& done) {
    auto deadline = Clock::now() + std::chrono::duration<double>(limit);
    while (Clock::now() < deadline && !(done && done())) {
      double now = std::chrono::duration<double>(Clock::now() - start).count();
      host.net.Service(now);
      guest.net.Service(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  runFor(15, [&] { return host.net.InLobby() && guest.net.InLobby(); });
  ASSERT_TRUE(host.net.CreateRoom("Lossy", GameRoomOptions()));
  runFor(15, [&] { return host.net.InRoom(); });
  ASSERT_TRUE(guest.net.JoinRoom("Lossy"));
  runFor(15, [&] { return guest.net.InRoom(); });
  ASSERT_TRUE(guest.net.InRoom());
  int32_t avatar = host.net.Instantiate("Player", {}, {});

  // Calls every 100 ms (reliable, in order) and a stream at the send rate, as in a match.
  int sent = 0;
  auto playUntil = Clock::now() + std::chrono::duration<double>(seconds);
  auto nextCall = Clock::now();
  while (Clock::now() < playUntil && host.net.InRoom() && guest.net.InRoom()) {
    if (Clock::now() >= nextCall) {
      host.net.Rpc(avatar, "Tick", RpcTarget::All, {sent++});
      nextCall += std::chrono::milliseconds(100);
    }
    host.net.SendState(avatar, {1.0f, 2.0f});
    runFor(0.01, nullptr);
  }
  EXPECT_TRUE(host.net.InRoom()) << ::testing::PrintToString(host.rec.Only("Disconnected"));
  EXPECT_TRUE(guest.net.InRoom()) << ::testing::PrintToString(guest.rec.Only("Disconnected"));
  runFor(5, [&] { return guest.rec.Only("Rpc").size() == static_cast<size_t>(sent); });
  EXPECT_EQ(guest.rec.Only("Rpc").size(), static_cast<size_t>(sent));
  EXPECT_GT(proxy.Dropped(), proxy.Passed() / 4);  // the loss really happened

  // A link that is really gone is still noticed, within the silence time.
  proxy.SetLossRate(1.0);
  auto cut = Clock::now();
  runFor(link.silenceMs / 1000.0 + 3, [&] { return !host.net.IsConnected() && !guest.net.IsConnected(); });
  EXPECT_FALSE(host.net.IsConnected());
  EXPECT_FALSE(guest.net.IsConnected());
  EXPECT_LT(Clock::now() - cut, std::chrono::milliseconds(link.silenceMs + 3000));
}

// Two shards of one server over UDP: the second room goes to the second shard, the players
// move there by themselves, and both lobbies list both rooms.
TEST(ShardsTest, RoomsSpreadOverTheShardsAndPlayersFollowThem) {
  ServerThread server({}, 2);
  std::vector<std::unique_ptr<HubClient>> clients;
  auto connect = [&](const std::string& nick) -> HubClient& {
    clients.push_back(std::make_unique<HubClient>());
    HubClient& c = *clients.back();
    c.net.SetListener(&c.rec);
    c.net.SetNickName(nick);
    c.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", server.Port(), 2000));
    c.net.SetTransportFactory([](const std::string& address) -> std::unique_ptr<Transport> {
      std::string host;
      uint16_t port = 0;
      if (!EnetTransport::ParseAddress(address, host, port)) return nullptr;
      return std::make_unique<EnetTransport>(host, port, 2000);
    });
    EXPECT_TRUE(c.net.ConnectUsingSettings("v1.5"));
    return c;
  };
  auto runUntil = [&](const std::function<bool()>& done) {
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < deadline) {
      for (auto& c : clients) c->net.Service(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  HubClient& one = connect("One");
  HubClient& two = connect("Two");
  ASSERT_TRUE(runUntil([&] { return one.net.InLobby() && two.net.InLobby(); }));
  one.net.CreateRoom("First", GameRoomOptions());
  ASSERT_TRUE(runUntil([&] { return one.net.InRoom(); }));
  two.net.CreateRoom("Second", GameRoomOptions());
  ASSERT_TRUE(runUntil([&] { return two.net.InRoom(); }));

  HubClient& guest = connect("Guest");
  ASSERT_TRUE(runUntil([&] { return guest.net.RoomList().size() == 2; }));
  guest.net.JoinRoom("Second");
  ASSERT_TRUE(runUntil([&] { return guest.net.InRoom() && two.net.PlayerList().size() == 2; }));
  EXPECT_EQ(guest.net.CurrentRoom()->name, "Second");
  EXPECT_TRUE(runUntil([&] { return server.Stats().rooms == 2 && server.Stats().playersInRooms == 3; }));
  EXPECT_THAT(server.Log(), ::testing::ContainsRegex("\\[shard 1\\] Peer [0-9]+ 'Guest' joined room 'Second'"));
}

}  // namespace
}  // namespace dm::net::test
