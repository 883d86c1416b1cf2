// The wire format: every message survives a round trip, limits are refused on the way out,
// and malformed packets are refused on the way in; the service drops only their sender.

#include <gmock/gmock.h>

#include "MalformedCorpus.h"
#include "protocol/WireCodec.h"
#include "server/RoomService.h"

namespace dm::net::test {
namespace {

// Sends each sample through Encode and the decoder for its direction, then compares by value. The
// samples lean towards awkward content: messages without fields, negative numbers, INT32_MIN, text
// outside ASCII and empty property lists.
TEST(WireCodec, EveryMessageSurvivesARoundTrip) {
  const std::vector<msg::ClientMessage> fromClients = {
      msg::Hello{"v1.5", "Pogrel 7"},
      msg::JoinLobby{},
      msg::CreateRoom{"Night", 6, true, false,
                      {{"AmbientType", std::string("Night")}, {"Difficulty", -2}}, {"AmbientType"}},
      msg::JoinRoom{"Night"},
      msg::LeaveRoom{},
      msg::SetNickName{"Zizedor"},
      msg::SetRoomFlags{false, true},
      msg::Instantiate{200003, "Saw Pogrel", {1.5f, -2, 3}, {0, 0.7071f, 0, 0.7071f}, true},
      msg::Destroy{5},
      msg::Rpc{200003, "SendMessage", RpcTarget::AllBuffered, {std::string("hola ñ"), INT32_MIN}},
      msg::State{200003, {1.25f, 7, -0.0f}},
      msg::Rejoin{"0123456789abcdef0123456789abcdef"},
  };
  for (const auto& m : fromClients) {
    std::string error;
    auto decoded = DecodeClientMessage(Encode(m), &error);
    // ASSERT rather than EXPECT, because the next line dereferences the optional. The variant
    // index tells which sample failed.
    ASSERT_TRUE(decoded) << "type " << m.index() << ": " << error;
    EXPECT_EQ(*decoded, m) << "type " << m.index();
  }
  const std::vector<msg::ServerMessage> fromServer = {
      msg::Welcome{{10, 2, 7}, "0123456789abcdef0123456789abcdef", "89abcdef01234567"},
      msg::Stats{1, 0, 0},
      msg::LobbyJoined{},
      msg::RoomList{{{"A", 3, 6, true, true, {{"GameMode", std::string("Massacre")}}}, {"B", 6, 6, false, true, {}}}},
      msg::CreateRoomFailed{ErrorCode::RoomNameTaken, "taken"},
      msg::JoinRoomFailed{ErrorCode::RoomFull, "full"},
      msg::JoinedRoom{true, "A", 1, 1, 6, true, true, {{"Ambient", 3}}, {"Ambient"}, {{1, "Host"}}},
      msg::LeftRoom{},
      msg::PlayerEntered{{4, "Late"}},
      msg::PlayerLeft{4},
      msg::MasterChanged{2},
      msg::NickChanged{2, "New"},
      msg::RoomFlags{false, false},
      msg::Instantiated{100001, "Player", {1, 2, 3}, {0, 0, 0, 1}, 1},
      msg::Destroyed{100001},
      msg::RpcCall{100001, "Name", {std::string("Host")}, 1},
      msg::StateUpdate{100001, {1.0f, 2}},
      msg::Rejoined{{100001, 200002}, {3}},
      msg::PlayerAway{3, false},
  };
  for (const auto& m : fromServer) {
    std::string error;
    auto decoded = DecodeServerMessage(Encode(m), &error);
    ASSERT_TRUE(decoded) << "type " << m.index() << ": " << error;
    EXPECT_EQ(*decoded, m) << "type " << m.index();
  }
}

// Each case goes one past the limit it is about, and Encode answers with an empty packet instead
// of shortening the value. The closing check sends the longest name and the largest argument count
// together; each text is eight bytes under an equal share of kMaxTextBytes, so their sum stays
// below that limit too.
TEST(WireCodec, EncodingRefusesWhatBreaksALimit) {
  const std::vector<std::pair<const char*, msg::ClientMessage>> cases = {
      {"long nickname", msg::SetNickName{std::string(kMaxNameBytes + 1, 'n')}},
      {"long chat text", msg::Rpc{1, "SendMessage", RpcTarget::All, {std::string(kMaxTextBytes + 1, 't')}}},
      {"too many arguments", msg::Rpc{1, "M", RpcTarget::All, std::vector<NetArg>(kMaxCallArgs + 1, 0)}},
      {"too many stream values", msg::State{1, StreamData(kMaxStreamValues + 1, 0)}},
      {"long property text", msg::CreateRoom{"R", 6, true, true, {{"K", std::string(kMaxPropertyTextBytes + 1, 'p')}}, {}}},
  };
  for (const auto& [label, m] : cases) EXPECT_TRUE(Encode(m).empty()) << label;
  // At the limits themselves everything still goes through.
  EXPECT_TRUE(DecodeClientMessage(Encode(msg::ClientMessage(
      msg::Rpc{1, std::string(kMaxNameBytes, 'm'), RpcTarget::All,
               std::vector<NetArg>(kMaxCallArgs, std::string(kMaxTextBytes / kMaxCallArgs - 8, 'a'))}))));
}

TEST(WireCodec, MalformedPacketsAreRefusedWithAReason) {
  for (const auto& bad : MalformedClientPackets()) {
    // A fresh string for each packet, so that a reason left by the previous one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(DecodeClientMessage(bad.bytes, &error)) << bad.label;
    EXPECT_FALSE(error.empty()) << bad.label;
  }
  for (const auto& bad : MalformedServerPackets()) {
    std::string error;
    EXPECT_FALSE(DecodeServerMessage(bad.bytes, &error)) << bad.label;
    EXPECT_FALSE(error.empty()) << bad.label;
  }
}

// Records what the service sends and whom it drops.
class RecordingOutput : public ServiceOutput {
 public:
  void Send(std::span<const PeerId> peers, std::span<const uint8_t>, bool) override {
    for (PeerId p : peers) ++sent[p];
  }
  // A list in call order, not a map: a peer dropped twice would appear twice and upset the size
  // checks below.
  void Drop(PeerId peer, DropReason reason) override { dropped.emplace_back(peer, reason); }
  std::map<PeerId, int> sent;
  std::vector<std::pair<PeerId, DropReason>> dropped;
};

// One service handles the whole corpus while a host keeps a room open. Each bad packet comes from
// a new peer that has already said hello and asked to join that room, so damage to the room or to
// the host would show at the end.
TEST(RoomServiceInput, EachMalformedPacketDropsItsSenderAndNoOneElse) {
  RecordingOutput out;
  std::vector<std::string> log;
  // The service is given references to `out` and `log`, so both are declared before it and outlive
  // it.
  RoomService service(out, {}, [&](const std::string& line) { log.push_back(line); });
  // A peer has to be connected and say hello before anything else; another first message gets it
  // dropped, as the next test shows.
  auto greet = [&](PeerId peer, const char* nick) {
    service.PeerConnected(peer);
    service.PacketReceived(peer, Encode(msg::ClientMessage(msg::Hello{"v1.5", nick})));
  };
  greet(1, "Host");
  service.PacketReceived(1, Encode(msg::ClientMessage(msg::CreateRoom{"Room", 6, true, true, {}, {}})));

  // Rogue ids start at 10, clear of the host's 1, and also count the packets: after the third one
  // `next` is 13, so 13 - 10 = 3 drops are expected.
  PeerId next = 10;
  for (const auto& bad : MalformedClientPackets()) {
    PeerId rogue = next++;
    greet(rogue, "Rogue");
    service.PacketReceived(rogue, Encode(msg::ClientMessage(msg::JoinRoom{"Room"})));
    size_t logLines = log.size();
    service.PacketReceived(rogue, bad.bytes);
    // Exactly one more drop per packet. Stopping here on a mismatch also keeps back() from being
    // called on an empty list.
    ASSERT_EQ(out.dropped.size(), next - 10u) << bad.label;
    EXPECT_EQ(out.dropped.back().first, rogue) << bad.label;
    EXPECT_GT(log.size(), logLines) << bad.label;
  }
  // The room and its host are untouched.
  const Room* room = service.FindRoom("v1.5", "Room");
  ASSERT_NE(room, nullptr);
  // One player left means that no dropped rogue still holds a place, and master actor 1 means that
  // the host kept its role through all the joins and drops.
  EXPECT_EQ(room->Players().size(), 1u);
  EXPECT_EQ(room->MasterActor(), 1);
  for (const auto& [peer, reason] : out.dropped) EXPECT_NE(peer, 1u);
}

// Four peers each break a different rule. Drops are recorded as the packets are handled, so
// dropped[0] belongs to peer 1 and dropped[3] to peer 4.
TEST(RoomServiceInput, OutOfPlaceMessagesDropTheirSender) {
  RecordingOutput out;
  RoomService service(out);
  service.PeerConnected(1);
  service.PacketReceived(1, Encode(msg::ClientMessage(msg::JoinLobby{})));  // before hello
  service.PeerConnected(2);
  service.PacketReceived(2, Encode(msg::ClientMessage(msg::Hello{"v1.5", "A"})));
  // The first hello is valid, so the drop expected for peer 2 comes from repeating it, even though
  // the nickname differs.
  service.PacketReceived(2, Encode(msg::ClientMessage(msg::Hello{"v1.5", "B"})));  // twice
  service.PeerConnected(3);
  // A packet starts with the version byte, then the message type. This one has no body, yet
  // VersionMismatch is expected and not ProtocolError: the version must be judged before the rest
  // is parsed.
  std::vector<uint8_t> otherVersion = {static_cast<uint8_t>(kProtocolVersion + 1), kFirstClientType};
  service.PacketReceived(3, otherVersion);
  // A client of the first protocol knows none of the refusal, redirect and kick messages.
  service.PeerConnected(4);
  // An otherwise valid hello with only its version byte changed, so nothing but the version can be
  // the cause of the drop.
  std::vector<uint8_t> firstVersion = Encode(msg::ClientMessage(msg::Hello{"v1.5", "D"}));
  firstVersion[0] = 1;
  service.PacketReceived(4, firstVersion);
  ASSERT_EQ(out.dropped.size(), 4u);
  EXPECT_EQ(out.dropped[0], std::make_pair(PeerId{1}, DropReason::ProtocolError));
  EXPECT_EQ(out.dropped[1], std::make_pair(PeerId{2}, DropReason::ProtocolError));
  EXPECT_EQ(out.dropped[2], std::make_pair(PeerId{3}, DropReason::VersionMismatch));
  EXPECT_EQ(out.dropped[3], std::make_pair(PeerId{4}, DropReason::VersionMismatch));
  // The test never reports a disconnect, so the service itself has to forget a peer when it drops
  // it.
  EXPECT_EQ(service.PeerCount(), 0u);
}

}  // namespace
}  // namespace dm::net::test
