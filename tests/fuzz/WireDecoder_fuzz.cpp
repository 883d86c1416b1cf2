// Fuzzes both decoders and the room service's handling of whatever decodes. Properties:
// nothing crashes; the format has no slack, so what decodes encodes back to exactly the same
// bytes; the service survives any packet from a peer that is inside a room with other
// players, from the master (whose kicks and room flags are obeyed) and from one who is not.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "FuzzSeeds.h"
#include "protocol/WireCodec.h"
#include "server/RoomService.h"

namespace {

class NullOutput : public dm::net::ServiceOutput {
 public:
  void Send(std::span<const dm::net::PeerId>, std::span<const uint8_t>, bool) override {}
  void Drop(dm::net::PeerId, dm::net::DropReason) override {}
};

template <class Message>
void CheckRoundTrip(const std::optional<Message>& decoded, std::span<const uint8_t> bytes) {
  if (!decoded) return;
  std::vector<uint8_t> again = dm::net::Encode(*decoded);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dm::net;
  std::span<const uint8_t> bytes(data, size);
  CheckRoundTrip(DecodeClientMessage(bytes), bytes);
  CheckRoundTrip(DecodeServerMessage(bytes), bytes);

  NullOutput out;
  RoomService service(out);
  // Two players share a nickname, so one kick may remove several at once.
  for (PeerId peer : {PeerId{1}, PeerId{2}, PeerId{3}}) {
    service.PeerConnected(peer);
    service.PacketReceived(peer, Encode(msg::ClientMessage(msg::Hello{"v1.5", peer == 1 ? "M" : "P"})));
  }
  service.PacketReceived(1, Encode(msg::ClientMessage(msg::CreateRoom{"R", 6, true, true, {}, {}})));
  service.PacketReceived(2, Encode(msg::ClientMessage(msg::JoinRoom{"R"})));
  service.PacketReceived(3, Encode(msg::ClientMessage(msg::JoinRoom{"R"})));
  service.PacketReceived(1, Encode(msg::ClientMessage(msg::Instantiate{100001, "Player", {}, {}, false})));
  service.PacketReceived(2, bytes);
  service.PacketReceived(1, bytes);
  service.PacketReceived(3, bytes);
  service.FlushLobbyUpdates();
  return 0;
}

namespace dm::fuzz {

// One packet of each client message, and one just past the size the server accepts.
std::vector<std::vector<uint8_t>> Seeds() {
  using namespace dm::net;
  std::vector<msg::ClientMessage> samples = {
      msg::Hello{"v1.5", "Pogrel"}, msg::JoinLobby{},
      msg::CreateRoom{"Room", 6, true, true, {{"MapName", std::string("Wiki")}, {"Difficulty", 1}}, {"MapName"}},
      msg::JoinRoom{"Room"}, msg::LeaveRoom{}, msg::SetNickName{"Z"}, msg::SetRoomFlags{false, true},
      msg::Instantiate{200001, "Player", {1, 2, 3}, {0, 0, 0, 1}, true}, msg::Destroy{100001},
      msg::Rpc{100001, "AddDamage", RpcTarget::AllBuffered, {34, std::string("knife")}},
      msg::State{100001, {1.0f, 2, 3.5f}}, msg::Rejoin{"0123456789abcdef0123456789abcdef"},
  };
  std::vector<std::vector<uint8_t>> seeds;
  for (const auto& message : samples) seeds.push_back(Encode(message));
  std::vector<uint8_t> oversize = seeds.back();
  oversize.resize(kMaxClientPacketBytes + 1, 0);
  seeds.push_back(std::move(oversize));
  return seeds;
}

}  // namespace dm::fuzz
