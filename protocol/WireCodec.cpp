/*
 * Turns messages into bytes and back through pairs of Put and Get overloads, one pair per type,
 * while EncodeVariant and DecodeVariant write or check the two header bytes in front and pick the
 * pair by the message's position in its variant. The order of calls inside a pair is the wire
 * layout, so both halves must change together. Put and Get return no errors: they mark a failure
 * in the writer or reader, and the framing relies on that mark still being set when it looks after
 * the body.
 */
#include "protocol/WireCodec.h"

#include <type_traits>

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"

namespace dm::net {
namespace {

using W = ByteWriter;
using R = ByteReader;

// ----- Shared field kinds ---------------------------------------------------------------

void Put(W& w, const Vec3& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}
void Get(R& r, Vec3& v) {
  v.x = r.F32();
  v.y = r.F32();
  v.z = r.F32();
}
void Put(W& w, const Quat& q) {
  w.F32(q.x);
  w.F32(q.y);
  w.F32(q.z);
  w.F32(q.w);
}
void Get(R& r, Quat& q) {
  q.x = r.F32();
  q.y = r.F32();
  q.z = r.F32();
  q.w = r.F32();
}

// Ints and strings (call arguments and room properties) share one layout: tag 0 int, 1 string.
template <class IntOrString>
void PutValue(W& w, const IntOrString& value, size_t maxText) {
  // The tag is written by hand rather than taken from the variant's index, so reordering the
  // variant would not change the wire. The int 7 goes out as tag 0 and then 7 in four bytes, five
  // in all; maxText is 4096 for a call argument and 256 for a property.
  if (const auto* i = std::get_if<int32_t>(&value)) {
    w.U8(0);
    w.I32(*i);
  } else {
    w.U8(1);
    w.String(std::get<std::string>(value), maxText);
  }
}
template <class IntOrString>
IntOrString GetValue(R& r, size_t maxText) {
  switch (r.U8()) {
    case 0: return r.I32();
    case 1: return r.String(maxText);
    // The zero only satisfies the return type. The failure set here makes the framing refuse the
    // whole message, so no caller sees it.
    default: r.Fail("bad value tag"); return int32_t{0};
  }
}

void Put(W& w, const std::vector<NetArg>& args) {
  w.Count(args.size(), kMaxCallArgs);
  for (const auto& a : args) PutValue(w, a, kMaxTextBytes);
}
void Get(R& r, std::vector<NetArg>& args) {
  size_t n = r.Count(kMaxCallArgs);
  // Testing r.Ok() on each turn stops the loop after the first failed read, so a short packet that
  // claims 16 arguments cannot keep it running. The element pushed by the failed turn is lost with
  // the message, because GetAlternative hands nothing out after a failure.
  for (size_t i = 0; i < n && r.Ok(); ++i) args.push_back(GetValue<NetArg>(r, kMaxTextBytes));
}

void Put(W& w, const PropList& props) {
  w.Count(props.size(), kMaxProperties);
  for (const auto& [key, value] : props) {
    w.String(key, kMaxNameBytes);
    PutValue(w, value, kMaxPropertyTextBytes);
  }
}
// Equal keys are not refused: both entries are kept in wire order, and FindProperty then returns
// the first.
void Get(R& r, PropList& props) {
  size_t n = r.Count(kMaxProperties);
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    // The key needs its own statement: C++ leaves the order of evaluating function arguments open,
    // so two reads inside one emplace_back could take the value's bytes before the key's.
    std::string key = r.String(kMaxNameBytes);
    props.emplace_back(std::move(key), GetValue<PropValue>(r, kMaxPropertyTextBytes));
  }
}

// Carries the property names listed in the lobby for CreateRoom and JoinedRoom, hence the property
// count as its limit.
void Put(W& w, const std::vector<std::string>& names) {
  w.Count(names.size(), kMaxProperties);
  for (const auto& n : names) w.String(n, kMaxNameBytes);
}
void Get(R& r, std::vector<std::string>& names) {
  size_t n = r.Count(kMaxProperties);
  for (size_t i = 0; i < n && r.Ok(); ++i) names.push_back(r.String(kMaxNameBytes));
}

// Tag 0 is an int as in PutValue, but tag 1 is a float here and a string there, so the two layouts
// cannot be read with each other's Get. Each value takes five bytes, which makes 160 for a full
// stream of 32.
void Put(W& w, const StreamData& values) {
  w.Count(values.size(), kMaxStreamValues);
  for (const auto& v : values) {
    if (const auto* i = std::get_if<int32_t>(&v)) {
      w.U8(0);
      w.I32(*i);
    } else {
      w.U8(1);
      w.F32(std::get<float>(v));
    }
  }
}
void Get(R& r, StreamData& values) {
  size_t n = r.Count(kMaxStreamValues);
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    switch (r.U8()) {
      case 0: values.emplace_back(r.I32()); break;
      case 1: values.emplace_back(r.F32()); break;
      default: r.Fail("bad stream value tag");
    }
  }
}

void Put(W& w, ErrorCode code) { w.I32(static_cast<int32_t>(code)); }
void Get(R& r, ErrorCode& code) {
  int32_t value = r.I32();
  // The upper bound names the last enumerator: 11 passes and 12 fails. A code added after Barred
  // is refused by every decoder until this line names it instead. The value is signed on the wire,
  // so negatives need their own test.
  if (value < 0 || value > static_cast<int32_t>(ErrorCode::Barred)) r.Fail("bad error code");
  code = static_cast<ErrorCode>(value);
}

void Put(W& w, RpcTarget target) { w.U8(static_cast<uint8_t>(target)); }
void Get(R& r, RpcTarget& target) {
  uint8_t value = r.U8();
  // The byte is unsigned, so only the top needs a test; a target added after AllBuffered must take
  // its place here.
  if (value > static_cast<uint8_t>(RpcTarget::AllBuffered)) r.Fail("bad call target");
  target = static_cast<RpcTarget>(value);
}

void Put(W& w, const msg::PlayerEntry& p) {
  w.I32(p.actorNumber);
  w.String(p.nickName, kMaxNameBytes);
}
void Get(R& r, msg::PlayerEntry& p) {
  p.actorNumber = r.I32();
  p.nickName = r.String(kMaxNameBytes);
}

// ----- Client messages ------------------------------------------------------------------

void Put(W& w, const msg::Hello& m) {
  w.String(m.gameVersion, kMaxVersionBytes);
  w.String(m.nickName, kMaxNameBytes);
}
void Get(R& r, msg::Hello& m) {
  m.gameVersion = r.String(kMaxVersionBytes);
  m.nickName = r.String(kMaxNameBytes);
}
// A message without fields is the two header bytes alone. The empty pair must still exist, since
// std::visit and GetAlternative are compiled for every alternative, and any body byte sent with it
// is refused as trailing.
void Put(W&, const msg::JoinLobby&) {}
void Get(R&, msg::JoinLobby&) {}
void Put(W& w, const msg::CreateRoom& m) {
  w.String(m.name, kMaxNameBytes);
  w.I32(m.maxPlayers);
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
  Put(w, m.customProperties);
  Put(w, m.propertiesListedInLobby);
}
void Get(R& r, msg::CreateRoom& m) {
  m.name = r.String(kMaxNameBytes);
  // Any 32-bit number decodes here: the codec checks the shape of a message, not its meaning, so
  // comparing the player limit with its bounds is left to whoever handles the message.
  m.maxPlayers = r.I32();
  m.isOpen = r.Bool();
  m.isVisible = r.Bool();
  Get(r, m.customProperties);
  Get(r, m.propertiesListedInLobby);
}
void Put(W& w, const msg::JoinRoom& m) { w.String(m.name, kMaxNameBytes); }
void Get(R& r, msg::JoinRoom& m) { m.name = r.String(kMaxNameBytes); }
void Put(W&, const msg::LeaveRoom&) {}
void Get(R&, msg::LeaveRoom&) {}
void Put(W& w, const msg::SetNickName& m) { w.String(m.nickName, kMaxNameBytes); }
void Get(R& r, msg::SetNickName& m) { m.nickName = r.String(kMaxNameBytes); }
// Both flags travel every time, so a sender that wants to change one must fill in the current
// value of the other.
void Put(W& w, const msg::SetRoomFlags& m) {
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
}
void Get(R& r, msg::SetRoomFlags& m) {
  m.isOpen = r.Bool();
  m.isVisible = r.Bool();
}
// Name and number travel side by side, and nothing here checks that they belong to the same
// player.
void Put(W& w, const msg::Kick& m) {
  w.String(m.nickName, kMaxNameBytes);
  w.I32(m.actorNumber);
}
void Get(R& r, msg::Kick& m) {
  m.nickName = r.String(kMaxNameBytes);
  m.actorNumber = r.I32();
}
void Put(W& w, const msg::Instantiate& m) {
  w.I32(m.viewId);
  w.String(m.templateName, kMaxNameBytes);
  Put(w, m.position);
  Put(w, m.rotation);
  w.Bool(m.roomObject);
}
void Get(R& r, msg::Instantiate& m) {
  m.viewId = r.I32();
  m.templateName = r.String(kMaxNameBytes);
  Get(r, m.position);
  Get(r, m.rotation);
  m.roomObject = r.Bool();
}
void Put(W& w, const msg::Destroy& m) { w.I32(m.viewId); }
void Get(R& r, msg::Destroy& m) { m.viewId = r.I32(); }
void Put(W& w, const msg::Rpc& m) {
  w.I32(m.viewId);
  w.String(m.method, kMaxNameBytes);
  Put(w, m.target);
  Put(w, m.args);
}
void Get(R& r, msg::Rpc& m) {
  m.viewId = r.I32();
  m.method = r.String(kMaxNameBytes);
  Get(r, m.target);
  Get(r, m.args);
}
void Put(W& w, const msg::Rejoin& m) { w.String(m.token, kMaxTokenBytes); }
void Get(R& r, msg::Rejoin& m) { m.token = r.String(kMaxTokenBytes); }
void Put(W& w, const msg::State& m) {
  w.I32(m.viewId);
  Put(w, m.values);
}
void Get(R& r, msg::State& m) {
  m.viewId = r.I32();
  Get(r, m.values);
}

// ----- Server messages ------------------------------------------------------------------

void Put(W& w, const msg::Stats& m) {
  w.I32(m.countOfPlayers);
  w.I32(m.countOfRooms);
  w.I32(m.countOfPlayersInRooms);
}
void Get(R& r, msg::Stats& m) {
  m.countOfPlayers = r.I32();
  m.countOfRooms = r.I32();
  m.countOfPlayersInRooms = r.I32();
}
void Put(W& w, const msg::Welcome& m) {
  // Stats is written inline with no length of its own, so adding a field to it changes the layout
  // of Welcome as well and calls for a new protocol version.
  Put(w, m.stats);
  w.String(m.rejoinToken, kMaxTokenBytes);
  w.String(m.serverStart, kMaxTokenBytes);
}
void Get(R& r, msg::Welcome& m) {
  Get(r, m.stats);
  m.rejoinToken = r.String(kMaxTokenBytes);
  m.serverStart = r.String(kMaxTokenBytes);
}
void Put(W&, const msg::LobbyJoined&) {}
void Get(R&, msg::LobbyJoined&) {}
void Put(W& w, const msg::RoomList& m) {
  // The list has its own, larger limit; the 16-bit count still bounds it.
  if (m.rooms.size() > kMaxListedRooms) w.Fail();
  // The cast keeps the low 16 bits, so 65,537 rooms would be written as 1. The failure set above
  // covers this: EncodeVariant throws the packet away.
  w.U16(static_cast<uint16_t>(m.rooms.size()));
  // Keeping to 2000 rooms is not enough by itself. The whole packet must also fit in 1 MiB, which
  // leaves about 524 bytes per room for a full list.
  for (const auto& room : m.rooms) {
    w.String(room.name, kMaxNameBytes);
    w.I32(room.playerCount);
    w.I32(room.maxPlayers);
    w.Bool(room.isOpen);
    w.Bool(room.isVisible);
    Put(w, room.properties);
  }
}
void Get(R& r, msg::RoomList& m) {
  size_t n = r.U16();
  // A 16-bit count can claim up to 65,535 rooms, so the limit that Count applies to other lists is
  // tested by hand; after the failure the loop does not start.
  if (n > kMaxListedRooms) r.Fail("too many rooms");
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    msg::RoomListEntry room;
    room.name = r.String(kMaxNameBytes);
    room.playerCount = r.I32();
    room.maxPlayers = r.I32();
    room.isOpen = r.Bool();
    room.isVisible = r.Bool();
    Get(r, room.properties);
    m.rooms.push_back(std::move(room));
  }
}
void Put(W& w, const msg::CreateRoomFailed& m) {
  Put(w, m.code);
  w.String(m.message, kMaxPropertyTextBytes);
}
void Get(R& r, msg::CreateRoomFailed& m) {
  Get(r, m.code);
  m.message = r.String(kMaxPropertyTextBytes);
}
void Put(W& w, const msg::JoinRoomFailed& m) {
  Put(w, m.code);
  w.String(m.message, kMaxPropertyTextBytes);
}
void Get(R& r, msg::JoinRoomFailed& m) {
  Get(r, m.code);
  m.message = r.String(kMaxPropertyTextBytes);
}
void Put(W& w, const msg::JoinedRoom& m) {
  w.Bool(m.created);
  w.String(m.name, kMaxNameBytes);
  w.I32(m.localActor);
  w.I32(m.masterActor);
  w.I32(m.maxPlayers);
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
  Put(w, m.customProperties);
  Put(w, m.propertiesListedInLobby);
  w.Count(m.players.size(), kMaxRoomPlayers);
  for (const auto& p : m.players) Put(w, p);
}
void Get(R& r, msg::JoinedRoom& m) {
  m.created = r.Bool();
  m.name = r.String(kMaxNameBytes);
  m.localActor = r.I32();
  m.masterActor = r.I32();
  m.maxPlayers = r.I32();
  m.isOpen = r.Bool();
  m.isVisible = r.Bool();
  Get(r, m.customProperties);
  Get(r, m.propertiesListedInLobby);
  size_t n = r.Count(kMaxRoomPlayers);
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    msg::PlayerEntry p;
    Get(r, p);
    m.players.push_back(std::move(p));
  }
}
void Put(W&, const msg::LeftRoom&) {}
void Get(R&, msg::LeftRoom&) {}
void Put(W&, const msg::Kicked&) {}
void Get(R&, msg::Kicked&) {}
void Put(W&, const msg::ListBars&) {}
void Get(R&, msg::ListBars&) {}
void Put(W& w, const msg::LiftBar& m) { w.I32(m.id); }
void Get(R& r, msg::LiftBar& m) { m.id = r.I32(); }
// More than 256 bars fail the whole message instead of being cut off, so the sender has to shorten
// the list first.
void Put(W& w, const msg::BarList& m) {
  w.Count(m.bars.size(), kMaxListedBars);
  for (const auto& bar : m.bars) {
    w.I32(bar.id);
    w.String(bar.nickName, kMaxNameBytes);
  }
}
void Get(R& r, msg::BarList& m) {
  size_t n = r.Count(kMaxListedBars);
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    msg::BarEntry bar;
    bar.id = r.I32();
    bar.nickName = r.String(kMaxNameBytes);
    m.bars.push_back(std::move(bar));
  }
}
void Put(W& w, const msg::ServerNotice& m) { w.String(m.text, kMaxPropertyTextBytes); }
void Get(R& r, msg::ServerNotice& m) { m.text = r.String(kMaxPropertyTextBytes); }
void Put(W& w, const msg::PlayerEntered& m) { Put(w, m.player); }
void Get(R& r, msg::PlayerEntered& m) { Get(r, m.player); }
void Put(W& w, const msg::PlayerLeft& m) { w.I32(m.actorNumber); }
void Get(R& r, msg::PlayerLeft& m) { m.actorNumber = r.I32(); }
void Put(W& w, const msg::MasterChanged& m) { w.I32(m.actorNumber); }
void Get(R& r, msg::MasterChanged& m) { m.actorNumber = r.I32(); }
void Put(W& w, const msg::NickChanged& m) {
  w.I32(m.actorNumber);
  w.String(m.nickName, kMaxNameBytes);
}
void Get(R& r, msg::NickChanged& m) {
  m.actorNumber = r.I32();
  m.nickName = r.String(kMaxNameBytes);
}
void Put(W& w, const msg::RoomFlags& m) {
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
}
void Get(R& r, msg::RoomFlags& m) {
  m.isOpen = r.Bool();
  m.isVisible = r.Bool();
}
void Put(W& w, const msg::Instantiated& m) {
  w.I32(m.viewId);
  w.String(m.templateName, kMaxNameBytes);
  Put(w, m.position);
  Put(w, m.rotation);
  // Instantiate ends in the one-byte roomObject flag, while this form ends in the owner's number;
  // the fields before it match.
  w.I32(m.ownerActor);
}
void Get(R& r, msg::Instantiated& m) {
  m.viewId = r.I32();
  m.templateName = r.String(kMaxNameBytes);
  Get(r, m.position);
  Get(r, m.rotation);
  m.ownerActor = r.I32();
}
void Put(W& w, const msg::Destroyed& m) { w.I32(m.viewId); }
void Get(R& r, msg::Destroyed& m) { m.viewId = r.I32(); }
void Put(W& w, const msg::RpcCall& m) {
  w.I32(m.viewId);
  w.String(m.method, kMaxNameBytes);
  Put(w, m.args);
  // Unlike Rpc, this form has no target and ends with the sender's number, so a handler must build
  // it anew rather than forward the client's bytes.
  w.I32(m.senderActor);
}
void Get(R& r, msg::RpcCall& m) {
  m.viewId = r.I32();
  m.method = r.String(kMaxNameBytes);
  Get(r, m.args);
  m.senderActor = r.I32();
}
void Put(W& w, const msg::StateUpdate& m) {
  w.I32(m.viewId);
  Put(w, m.values);
}
void Get(R& r, msg::StateUpdate& m) {
  m.viewId = r.I32();
  Get(r, m.values);
}

void Put(W& w, const msg::InstantiateRefused& m) {
  w.I32(m.viewId);
  Put(w, m.code);
  w.String(m.message, kMaxPropertyTextBytes);
}
void Get(R& r, msg::InstantiateRefused& m) {
  m.viewId = r.I32();
  Get(r, m.code);
  m.message = r.String(kMaxPropertyTextBytes);
}
void Put(W& w, const msg::RoomElsewhere& m) {
  w.String(m.name, kMaxNameBytes);
  w.String(m.address, kMaxAddressBytes);
}
void Get(R& r, msg::RoomElsewhere& m) {
  m.name = r.String(kMaxNameBytes);
  m.address = r.String(kMaxAddressBytes);
}

// The limit is a parameter because Rejoined holds two lists of ints with different caps. The
// larger, 65,535, is the most a 16-bit count can express, and its 262,140 bytes of ids still fit
// in a server packet.
void Put(W& w, const std::vector<int32_t>& numbers, size_t maxCount) {
  w.Count(numbers.size(), maxCount);
  for (int32_t n : numbers) w.I32(n);
}
void Get(R& r, std::vector<int32_t>& numbers, size_t maxCount) {
  size_t n = r.Count(maxCount);
  for (size_t i = 0; i < n && r.Ok(); ++i) numbers.push_back(r.I32());
}
void Put(W& w, const msg::Rejoined& m) {
  Put(w, m.liveViews, kMaxListedViews);
  Put(w, m.awayActors, kMaxRoomPlayers);
}
void Get(R& r, msg::Rejoined& m) {
  Get(r, m.liveViews, kMaxListedViews);
  Get(r, m.awayActors, kMaxRoomPlayers);
}
void Put(W& w, const msg::PlayerAway& m) {
  w.I32(m.actorNumber);
  w.Bool(m.away);
}
void Get(R& r, msg::PlayerAway& m) {
  m.actorNumber = r.I32();
  m.away = r.Bool();
}

// ----- Framing --------------------------------------------------------------------------

template <class Variant>
std::vector<uint8_t> EncodeVariant(const Variant& message, uint8_t firstType, size_t maxBytes) {
  W w;
  w.U8(kProtocolVersion);
  // The type is the alternative's position plus the base: the third client message has index 2 and
  // type 3, the third server message type 103. Inserting an alternative in the middle therefore
  // renumbers all those after it.
  w.U8(static_cast<uint8_t>(firstType + message.index()));
  std::visit([&w](const auto& m) { Put(w, m); }, message);
  // Fields within their own limits can still add up to too much: 16 call arguments of 4096 bytes
  // make 65,536, over the 16,384 a client packet may hold. An empty result cannot be mistaken for
  // a packet, since a real one has at least two bytes.
  if (!w.Ok() || w.Size() > maxBytes) return {};
  return w.Take();
}

template <class Variant, size_t I = 0>
void GetAlternative(R& r, size_t index, std::optional<Variant>& out) {
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index != I) return GetAlternative<Variant, I + 1>(r, index, out);
    std::variant_alternative_t<I, Variant> m;
    Get(r, m);
    if (r.Ok()) out = Variant(std::move(m));
  }
}

template <class Variant>
std::optional<Variant> DecodeVariant(std::span<const uint8_t> bytes, uint8_t firstType,
                                     size_t maxBytes, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<Variant> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() > maxBytes) return fail("oversize packet");
  R r(bytes);
  uint8_t version = r.U8();
  uint8_t type = r.U8();
  if (!r.Ok()) return fail("truncated packet");
  // Tested before the type, because another version may number its messages differently and would
  // otherwise be reported as sending an unknown type.
  if (version != kProtocolVersion) return fail("wrong protocol version");
  // The lower bound comes first so that the subtraction below never goes negative: a client's type
  // 1 given to the server decoder is refused as 1 < 101.
  if (type < firstType || static_cast<size_t>(type - firstType) >= std::variant_size_v<Variant>) {
    return fail("unknown message type");
  }
  std::optional<Variant> out;
  GetAlternative<Variant>(r, type - firstType, out);
  // The reader's own error goes first: a failed read can leave bytes behind, and "trailing bytes"
  // would then hide the real cause.
  if (!r.Ok()) return fail(r.Error());
  if (!r.AtEnd()) return fail("trailing bytes");
  return out;
}

}  // namespace

std::vector<uint8_t> Encode(const msg::ClientMessage& message) {
  return EncodeVariant(message, kFirstClientType, kMaxClientPacketBytes);
}

std::vector<uint8_t> Encode(const msg::ServerMessage& message) {
  return EncodeVariant(message, kFirstServerType, kMaxServerPacketBytes);
}

std::optional<msg::ClientMessage> DecodeClientMessage(std::span<const uint8_t> bytes,
                                                      std::string* error) {
  return DecodeVariant<msg::ClientMessage>(bytes, kFirstClientType, kMaxClientPacketBytes, error);
}

std::optional<msg::ServerMessage> DecodeServerMessage(std::span<const uint8_t> bytes,
                                                      std::string* error) {
  return DecodeVariant<msg::ServerMessage>(bytes, kFirstServerType, kMaxServerPacketBytes, error);
}

}  // namespace dm::net
