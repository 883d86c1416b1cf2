/*
 * Encodes and decodes the query and the answer of LAN discovery on top of ByteWriter and
 * ByteReader. Each datagram is a magic, a version byte and the query's nonce; an answer goes on
 * with server totals and a counted list of rooms. Encoders and decoders must keep the same field
 * order, because nothing on the wire names a field.
 */
#include "protocol/LanDiscovery.h"

#include <algorithm>
#include <cstring>

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"
#include "protocol/Protocol.h"

namespace dm::net {

namespace {

// Eight bytes no ENet datagram starts with in practice: ENet's first two bytes are a peer
// number under 4096 with flags, and "DM" would be peer 0x444D with the session bits set.
constexpr uint8_t kQueryMagic[] = {'D', 'M', 'L', 'A', 'N', '?', '?', '?'};
// Must stay as long as kQueryMagic, because StartsWith accepts only arrays of kMagicBytes.
constexpr uint8_t kAnswerMagic[] = {'D', 'M', 'L', 'A', 'N', '!', '!', '!'};
constexpr size_t kMagicBytes = sizeof(kQueryMagic);

bool StartsWith(std::span<const uint8_t> datagram, const uint8_t (&magic)[kMagicBytes]) {
  // The size test comes first, so memcmp never reads past a short datagram.
  return datagram.size() >= kMagicBytes && std::memcmp(datagram.data(), magic, kMagicBytes) == 0;
}

void WriteRoom(ByteWriter& w, const LanRoom& room) {
  w.String(room.name, kMaxNameBytes);
  w.String(room.gameVersion, kMaxVersionBytes);
  // Clamped because a bare cast would wrap: 300 players would be sent as 44, where the clamp sends
  // 255.
  w.U8(static_cast<uint8_t>(std::clamp(room.playerCount, 0, 255)));
  w.U8(static_cast<uint8_t>(std::clamp(room.maxPlayers, 0, 255)));
  w.String(room.gameMode, kMaxNameBytes);
  w.String(room.ambience, kMaxNameBytes);
  w.String(room.map, kMaxNameBytes);
}

LanRoom ReadRoom(ByteReader& r) {
  LanRoom room;
  room.name = r.String(kMaxNameBytes);
  room.gameVersion = r.String(kMaxVersionBytes);
  room.playerCount = r.U8();
  room.maxPlayers = r.U8();
  room.gameMode = r.String(kMaxNameBytes);
  room.ambience = r.String(kMaxNameBytes);
  room.map = r.String(kMaxNameBytes);
  return room;
}

}  // namespace

bool IsLanDatagram(std::span<const uint8_t> datagram) {
  return StartsWith(datagram, kQueryMagic) || StartsWith(datagram, kAnswerMagic);
}

std::vector<uint8_t> EncodeLanQuery(uint32_t nonce) {
  ByteWriter w;
  // 8 magic bytes, 1 of version and 4 of nonce make 13, so the loop below adds three zeros to
  // reach 16.
  w.Bytes(kQueryMagic, kMagicBytes);
  w.U8(kLanVersion);
  w.U32(nonce);
  while (w.Size() < kLanQueryBytes) w.U8(0);
  return w.Take();
}

std::optional<uint32_t> DecodeLanQuery(std::span<const uint8_t> datagram) {
  if (datagram.size() != kLanQueryBytes || !StartsWith(datagram, kQueryMagic)) return std::nullopt;
  ByteReader r(datagram.subspan(kMagicBytes));
  if (r.U8() != kLanVersion) return std::nullopt;
  const uint32_t nonce = r.U32();
  // The 5 is the version byte and the nonce, which leaves 16 - 8 - 5 = 3 padding bytes; a nonzero
  // one refuses the query.
  for (std::span<const uint8_t> pad = r.Bytes(kLanQueryBytes - kMagicBytes - 5); uint8_t b : pad)
    if (b != 0) return std::nullopt;
  return r.Ok() ? std::optional(nonce) : std::nullopt;
}

std::vector<uint8_t> EncodeLanAnswer(const LanAnswer& answer) {
  ByteWriter head;
  head.Bytes(kAnswerMagic, kMagicBytes);
  head.U8(kLanVersion);
  head.U32(answer.nonce);
  head.String(answer.serverName, kMaxNameBytes);
  head.U16(static_cast<uint16_t>(std::clamp(answer.players, 0, 65535)));
  head.U16(static_cast<uint16_t>(std::clamp(answer.roomCount, 0, 65535)));
  // The rooms that fit, each written whole; the count goes first.
  std::vector<std::vector<uint8_t>> rooms;
  // The 2 reserves space for the room count, which is known only once the rooms have been chosen.
  size_t size = head.Size() + 2;
  for (const LanRoom& room : answer.rooms) {
    ByteWriter w;
    WriteRoom(w, room);
    if (!w.Ok()) continue;  // a name past the wire's limit: left out
    std::vector<uint8_t> bytes = w.Take();
    // Stops at the first room that would pass the limit, so rooms early in the list take
    // precedence.
    if (size + bytes.size() > kMaxLanAnswerBytes) break;
    size += bytes.size();
    rooms.push_back(std::move(bytes));
  }
  // A server name over its limit gives an empty vector, while an overlong room name costs only
  // that room.
  if (!head.Ok()) return {};
  head.U16(static_cast<uint16_t>(rooms.size()));
  for (const auto& bytes : rooms) head.Bytes(bytes.data(), bytes.size());
  return head.Take();
}

std::optional<LanAnswer> DecodeLanAnswer(std::span<const uint8_t> datagram) {
  if (datagram.size() > kMaxLanAnswerBytes || !StartsWith(datagram, kAnswerMagic)) return std::nullopt;
  ByteReader r(datagram.subspan(kMagicBytes));
  // With nothing after the magic, U8 returns 0, which is not the version, so the datagram is
  // refused here.
  if (r.U8() != kLanVersion) return std::nullopt;
  LanAnswer answer;
  answer.nonce = r.U32();
  answer.serverName = r.String(kMaxNameBytes);
  answer.players = r.U16();
  answer.roomCount = r.U16();
  const uint16_t listed = r.U16();
  // Testing Ok() each round ends the loop at the first failed read, so a claimed count of 65535 in
  // a short datagram does not append that many blank rooms.
  for (uint16_t i = 0; i < listed && r.Ok(); ++i) answer.rooms.push_back(ReadRoom(r));
  // Bytes left after the last listed room also refuse the answer.
  if (!r.Ok() || !r.AtEnd()) return std::nullopt;
  return answer;
}

}  // namespace dm::net
