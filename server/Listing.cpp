/*
 * Turns a list of rooms into one binary blob and back. Encoding sorts the rooms by game version
 * and address, packs each group into RoomList packets of the wire format, and writes a format
 * byte, a packet count, then each packet behind its version, address and length. Decoding reads
 * the same order and yields either the full flat list or nothing.
 */
#include "server/Listing.h"

#include <map>
#include <utility>

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"
#include "protocol/WireCodec.h"

namespace dm::net {

namespace {
constexpr uint8_t kListingFormat = 1;
// Bounds the packet count a blob may claim, so a bad count is refused before any group is read.
constexpr size_t kMaxGroups = 1u << 16;
}  // namespace

std::vector<uint8_t> EncodeListing(const std::vector<ListedRoom>& rooms) {
  std::map<std::pair<std::string, std::string>, std::vector<msg::RoomList>> groups;
  for (const ListedRoom& room : rooms) {
    auto& lists = groups[{room.gameVersion, room.address}];
    // A list takes at most kMaxListedRooms, so a large group spreads over several packets under
    // the same key: 2 * kMaxListedRooms + 1 rooms make three lists, the last holding one room.
    if (lists.empty() || lists.back().rooms.size() == kMaxListedRooms) lists.emplace_back();
    lists.back().rooms.push_back(room.entry);
  }
  ByteWriter w;
  w.U8(kListingFormat);
  // The packets are built first because their count goes ahead of them. The key pointers refer
  // into `groups`, which must stay unchanged until the loop below ends.
  std::vector<std::pair<const std::pair<std::string, std::string>*, std::vector<uint8_t>>> packets;
  for (const auto& [key, lists] : groups) {
    for (const auto& list : lists) packets.emplace_back(&key, Encode(msg::ServerMessage(list)));
  }
  w.U32(static_cast<uint32_t>(packets.size()));
  for (const auto& [key, packet] : packets) {
    w.String(key->first, kMaxVersionBytes);
    w.String(key->second, kMaxAddressBytes);
    w.U32(static_cast<uint32_t>(packet.size()));
    w.Bytes(packet.data(), packet.size());
  }
  // An empty vector means that a write failed; a listing of no rooms still has its format byte and
  // zero count.
  if (!w.Ok()) return {};
  return w.Take();
}

std::optional<std::vector<ListedRoom>> DecodeListing(std::span<const uint8_t> blob, std::string* error) {
  auto fail = [error](const std::string& why) -> std::optional<std::vector<ListedRoom>> {
    if (error) *error = why;
    return std::nullopt;
  };
  ByteReader r(blob);
  if (r.U8() != kListingFormat) return fail("unknown listing format");
  size_t groups = r.U32();
  if (groups > kMaxGroups) return fail("too many groups");
  std::vector<ListedRoom> rooms;
  for (size_t i = 0; i < groups && r.Ok(); ++i) {
    std::string version = r.String(kMaxVersionBytes);
    std::string address = r.String(kMaxAddressBytes);
    size_t length = r.U32();
    std::span<const uint8_t> packet = r.Bytes(length);
    // Must come before decoding: after a short read neither the strings nor the packet can be
    // used. The check after the loop reports the reader's error.
    if (!r.Ok()) break;
    std::string why;
    auto message = DecodeServerMessage(packet, &why);
    if (!message || !std::holds_alternative<msg::RoomList>(*message)) return fail("bad room list: " + why);
    for (auto& entry : std::get<msg::RoomList>(*message).rooms) rooms.push_back({version, std::move(entry), address});
  }
  if (!r.Ok()) return fail(r.Error());
  // Leftover bytes mean the writer used another layout, so the rooms read so far are dropped too.
  if (!r.AtEnd()) return fail("trailing bytes");
  return rooms;
}

}  // namespace dm::net
