/*
 * Makes labelled byte strings that the decoders must refuse, in two ways: by hand, from a header
 * and a few chosen bytes, and by encoding a good message and cutting it at every length. The
 * hand-made ones write lengths, counts and numbers low byte first, as the wire format does. They
 * reach a message type by its offset from the first client or server type, so these offsets must
 * be kept in step with the protocol's message order.
 */
#include "MalformedCorpus.h"

#include "protocol/WireCodec.h"

namespace dm::net::test {
namespace {

std::vector<uint8_t> Header(uint8_t type) { return {kProtocolVersion, type}; }

// Takes the bytes by value and returns the longer copy, so calls can be nested on a fresh Header.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, std::initializer_list<uint8_t> more) {
  bytes.insert(bytes.end(), more);
  return bytes;
}

// Every proper prefix of a valid packet is a truncated one.
void AddTruncations(std::vector<BadPacket>& corpus, const std::string& label,
                    const std::vector<uint8_t>& valid) {
  // Stops one short of the full size, as the whole packet is valid; a packet of 10 bytes gives
  // cuts at 0 to 9, the first of them empty.
  for (size_t n = 0; n < valid.size(); ++n) {
    corpus.push_back({label + " cut at " + std::to_string(n),
                      std::vector<uint8_t>(valid.begin(), valid.begin() + n)});
  }
}

}  // namespace

std::vector<BadPacket> MalformedClientPackets() {
  const uint8_t hello = kFirstClientType + 0, createRoom = kFirstClientType + 2,
                joinLobby = kFirstClientType + 1, rpc = kFirstClientType + 9,
                state = kFirstClientType + 10, kick = kFirstClientType + 11;
  // Each entry is meant to be sound up to its one fault. In "string past the end" the length 10, 0
  // promises ten bytes and two follow; in "too many properties" come the name R, 6 as four bytes,
  // two bools and then a count of 17.
  std::vector<BadPacket> corpus = {
      {"version only", {kProtocolVersion}},
      {"wrong version", With({static_cast<uint8_t>(kProtocolVersion + 1), hello}, {0, 0, 0, 0})},
      {"type zero", Header(0)},
      {"type after the last", Header(kFirstClientType + std::variant_size_v<msg::ClientMessage>)},
      {"server type", Header(kFirstServerType)},
      {"string past the end", With(Header(hello), {10, 0, 'v', '1'})},
      {"version over its limit", [] {
         // The length is honest and all its bytes are there, so only the limit is broken. It is
         // written as one low byte and a zero, which holds only while the limit plus one fits in a
         // byte.
         auto b = With(Header(hello), {static_cast<uint8_t>(kMaxVersionBytes + 1), 0});
         b.insert(b.end(), kMaxVersionBytes + 1, 'v');
         // An empty second string completes the hello, leaving the version's length as the only
         // fault.
         return With(b, {0, 0});
       }()},
      {"trailing bytes", With(Header(joinLobby), {0})},
      {"bool other than 0 or 1", With(Header(createRoom), {1, 0, 'R', 6, 0, 0, 0, 2, 1, 0, 0, 0, 0})},
      {"too many properties", With(Header(createRoom), {1, 0, 'R', 6, 0, 0, 0, 1, 1, 17, 0})},
      {"call target out of range", With(Header(rpc), {1, 0, 0, 0, 1, 0, 'J', 2, 0, 0})},
      {"argument tag out of range", With(Header(rpc), {1, 0, 0, 0, 1, 0, 'J', 0, 1, 0, 7})},
      {"too many arguments", With(Header(rpc), {1, 0, 0, 0, 1, 0, 'J', 0, 17, 0})},
      {"count with nothing behind it", With(Header(state), {1, 0, 0, 0, 0xff, 0xff})},
      {"stream value tag out of range", With(Header(state), {1, 0, 0, 0, 1, 0, 5, 0, 0, 0, 0})},
      {"kick of a nickname over its limit", [] {
         auto b = With(Header(kick), {static_cast<uint8_t>(kMaxNameBytes + 1), 0});
         b.insert(b.end(), kMaxNameBytes + 1, 'n');
         return b;
       }()},
      {"kick with bytes after it", With(Header(kick), {1, 0, 'n', 0, 0, 0, 0, 0})},
      {"oversize", [] {
         std::vector<uint8_t> b = Header(rpc);
         // One byte over the limit, the smallest size that must be refused for its length.
         b.resize(kMaxClientPacketBytes + 1, 0);
         return b;
       }()},
  };
  AddTruncations(corpus, "hello",
                 Encode(msg::ClientMessage(msg::Hello{"v1.5", "Pogrel 7"})));
  // A string and an integer argument, so that cuts fall inside both kinds of value.
  AddTruncations(corpus, "call",
                 Encode(msg::ClientMessage(msg::Rpc{100001, "SendMessage", RpcTarget::All,
                                                    {std::string("hi"), 3}})));
  AddTruncations(corpus, "kick", Encode(msg::ClientMessage(msg::Kick{"Dos", 3})));
  AddTruncations(corpus, "lift bar", Encode(msg::ClientMessage(msg::LiftBar{2})));
  AddTruncations(corpus, "instantiate",
                 Encode(msg::ClientMessage(msg::Instantiate{100001, "Player", {1, 2, 3}, {0, 0, 0, 1}, false})));
  return corpus;
}

std::vector<BadPacket> MalformedServerPackets() {
  // The bar list follows directly after kicked, which is why it is written as kicked + 1 below.
  const uint8_t roomList = kFirstServerType + 3, joinFailed = kFirstServerType + 5,
                kicked = kFirstServerType + 19;
  // The bytes 0xff, 0xff are a count of 65535, far more than the packet has bytes for. Kicked has
  // no body, so a single byte after its header is already too much.
  std::vector<BadPacket> corpus = {
      {"empty", {}},
      {"client type", Header(kFirstClientType)},
      {"type after the last", Header(kFirstServerType + std::variant_size_v<msg::ServerMessage>)},
      {"error code out of range", With(Header(joinFailed), {99, 0, 0, 0, 0, 0})},
      {"room list longer than allowed", With(Header(roomList), {0xff, 0xff})},
      {"kicked with bytes after it", With(Header(kicked), {0})},
      {"bar list longer than allowed", With(Header(kicked + 1), {0xff, 0xff, 0, 0})},
  };
  // Properties, lobby keys and players are all filled in, so the cuts reach into each of the
  // lists.
  msg::JoinedRoom joined{false, "Room", 2, 1, 6, true, true,
                         {{"GameMode", std::string("Classic")}, {"Difficulty", 2}},
                         {"GameMode"}, {{1, "Host"}, {2, "Guest"}}};
  AddTruncations(corpus, "joined room", Encode(msg::ServerMessage(joined)));
  AddTruncations(corpus, "bar list", Encode(msg::ServerMessage(msg::BarList{{{1, "Dos"}, {2, "Tres"}}})));
  AddTruncations(corpus, "notice", Encode(msg::ServerMessage(msg::ServerNotice{"Restart at noon"})));
  AddTruncations(corpus, "room list",
                 Encode(msg::ServerMessage(msg::RoomList{{{"Room", 1, 6, true, true, {{"Ambient", 0}}}}})));
  return corpus;
}

}  // namespace dm::net::test
