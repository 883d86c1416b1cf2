// Fuzzes the client's handling of whatever a server sends: the decoder, and the NetClient
// that acts on every message, in each situation a client can be in (connecting, in the
// lobby, joining with the means to move to another server, in a room as master or guest,
// leaving, with its queue held, reconnecting after a dropped link). Property: nothing crashes, leaks or reads out of bounds;
// a packet that does not decode ends the connection with a protocol error.
//
// Input: [situation][length u32 LE][packet]... ; a length past the end takes the rest.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSeeds.h"
#include "engine/net/NetClient.h"
#include "protocol/WireCodec.h"

namespace {

using namespace dm::net;

class FeedTransport : public Transport {
 public:
  explicit FeedTransport(std::deque<TransportEvent>* feed) : feed_(feed) {}
  bool Connect() override {
    feed_->push_back({TransportEvent::Kind::Connected, {}, {}});
    return true;
  }
  void Disconnect() override {}
  bool Send(std::span<const uint8_t>, bool) override { return true; }
  std::vector<TransportEvent> Poll() override {
    std::vector<TransportEvent> out(feed_->begin(), feed_->end());
    feed_->clear();
    return out;
  }

 private:
  std::deque<TransportEvent>* feed_;
};

// Hears everything and pokes back the way game code does.
class Poker : public NetListener {
 public:
  explicit Poker(NetClient& net) : net_(net) {}
  void OnJoinedRoom() override { net_.Instantiate("Player", {}, {}); }
  void OnInstantiate(const SpawnInfo& spawn) override { net_.Rpc(spawn.viewId, "Name", RpcTarget::AllBuffered, {std::string("x")}); }
  void OnMasterClientSwitched(const PlayerInfo&) override { net_.InstantiateRoomObject("Crate", {}, {}); }
  void OnStateStream(int32_t viewId, const StreamData&) override { net_.OwnerOf(viewId); }

 private:
  NetClient& net_;
};

void Feed(std::deque<TransportEvent>& feed, NetClient& net, const msg::ServerMessage& message, double& now) {
  feed.push_back({TransportEvent::Kind::Packet, Encode(message), {}});
  net.Service(now += 0.05);
}

void Bring(NetClient& net, std::deque<TransportEvent>& feed, uint8_t situation, double& now) {
  net.ConnectUsingSettings("v1.5");
  net.Service(now += 0.05);
  if (situation == 0) return;  // connecting: the hello is out, no welcome yet
  Feed(feed, net, msg::Welcome{{}, "token", "start"}, now);
  Feed(feed, net, msg::LobbyJoined{}, now);
  if (situation == 1) return;  // in the lobby
  if (situation == 2) {        // a join on its way, with somewhere to move to
    net.SetTransportFactory([&feed](const std::string&) { return std::make_unique<FeedTransport>(&feed); });
    net.JoinRoom("Far");
    net.Service(now += 0.05);
    return;
  }
  bool master = situation == 3;
  msg::JoinedRoom joined{master, "Room", master ? 1 : 2, 1, 6, true, true, {{"GameMode", std::string("Classic")}}, {"GameMode"},
                         master ? std::vector<msg::PlayerEntry>{{1, "A"}} : std::vector<msg::PlayerEntry>{{1, "A"}, {2, "B"}}};
  if (master) net.CreateRoom("Room"); else net.JoinRoom("Room");
  net.Service(now += 0.05);
  Feed(feed, net, joined, now);
  if (situation == 5) net.LeaveRoom();
  if (situation == 6) net.SetMessageQueueRunning(false);
  if (situation == 7) {  // the link dropped; connected again, welcomed by the same server, asking
    feed.push_back({TransportEvent::Kind::Disconnected, {}, "Lost the connection to the server"});
    net.Service(now += 0.05);
    net.Service(now += 0.05);
    Feed(feed, net, msg::Welcome{{}, "token2", "start"}, now);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::deque<TransportEvent> feed;
  NetClient net;
  Poker poker(net);
  net.SetListener(&poker);
  net.UseTransport(std::make_unique<FeedTransport>(&feed));
  double now = 0.0;
  Bring(net, feed, data[0] % 8, now);

  size_t pos = 1;
  while (pos < size) {
    size_t length = 0;
    for (int i = 0; i < 4 && pos < size; ++i) length |= size_t{data[pos++]} << (8 * i);
    length = std::min(length, size - pos);
    feed.push_back({TransportEvent::Kind::Packet, std::vector<uint8_t>(data + pos, data + pos + length), {}});
    pos += length;
    net.Service(now += 0.05);
  }
  // Whatever state the packets left behind, the usual calls must hold up in it.
  net.SetMessageQueueRunning(true);
  net.SendState(net.LocalPlayer().actorNumber * kViewIdsPerActor + 1, {1.0f});
  net.Rpc(NetClient::SceneViewId(0), "Ping", RpcTarget::All);
  net.LeaveRoom();
  net.Service(now += 0.05);
  net.Disconnect();
  return 0;
}

namespace dm::fuzz {

// One packet of each server message, in every situation: the corpus a run starts from.
std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<msg::ServerMessage> samples = {
      msg::Welcome{{3, 1, 2}, "token", "start"}, msg::Stats{5, 2, 4}, msg::LobbyJoined{},
      msg::RoomList{{{"Room", 2, 6, true, true, {{"MapName", std::string("Wiki")}, {"Difficulty", 1}}}}},
      msg::CreateRoomFailed{ErrorCode::RoomNameTaken, "taken"}, msg::JoinRoomFailed{ErrorCode::RoomFull, "full"},
      msg::JoinedRoom{false, "Room", 3, 1, 6, true, true, {{"GameMode", std::string("Classic")}}, {"GameMode"}, {{1, "A"}, {3, "C"}}},
      msg::LeftRoom{}, msg::PlayerEntered{{4, "D"}}, msg::PlayerLeft{1}, msg::MasterChanged{2},
      msg::NickChanged{1, "Z"}, msg::RoomFlags{false, true},
      msg::Instantiated{100001, "Player", {1, 2, 3}, {0, 0, 0, 1}, 1}, msg::Destroyed{100001},
      msg::RpcCall{100001, "AddDamage", {34, std::string("knife")}, 1},
      msg::StateUpdate{100001, {1.0f, 2, 3.5f}},
      msg::InstantiateRefused{200001, ErrorCode::TooManyObjects, "too many"},
      msg::RoomElsewhere{"Far", "127.0.0.1:27016"},
      msg::Rejoined{{100001, 200001}, {3}}, msg::PlayerAway{1, true},
  };
  std::vector<std::vector<uint8_t>> seeds;
  for (uint8_t situation = 0; situation < 8; ++situation) {
    for (const auto& message : samples) {
      std::vector<uint8_t> packet = Encode(message);
      std::vector<uint8_t> seed{situation};
      for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(packet.size() >> (8 * i)));
      seed.insert(seed.end(), packet.begin(), packet.end());
      seeds.push_back(std::move(seed));
    }
  }
  // The largest room list the server sends, and one byte more than any packet may have.
  msg::RoomList full;
  for (size_t i = 0; i < kMaxListedRooms; ++i) {
    full.rooms.push_back({std::string(kMaxNameBytes - 6, 'r') + std::to_string(100000 + i), 1, 6, true, true,
                          {{"MapName", std::string(kMaxPropertyTextBytes, 'm')}}});
  }
  for (std::vector<uint8_t> packet : {Encode(msg::ServerMessage(full)), std::vector<uint8_t>(kMaxServerPacketBytes + 1, 0)}) {
    if (packet.size() < 2) continue;
    std::vector<uint8_t> seed{1};
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(packet.size() >> (8 * i)));
    seed.insert(seed.end(), packet.begin(), packet.end());
    seeds.push_back(std::move(seed));
  }
  return seeds;
}

}  // namespace dm::fuzz
