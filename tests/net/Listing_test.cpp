// The blob a server keeps in the fleet directory: every room comes back with its version and
// address, however many there are, and a blob that is not one of ours is refused whole.

#include <gmock/gmock.h>

#include "protocol/WireCodec.h"
#include "server/Listing.h"

namespace dm::net::test {
namespace {

TEST(ListingTest, EveryRoomComesBackWithItsVersionAndAddress) {
  std::vector<ListedRoom> rooms;
  // More rooms of one server than one room list packet may carry.
  for (int i = 0; i < 2500; ++i) {
    rooms.push_back({"v1.5", {"Room " + std::to_string(i), 3, 6, true, i % 2 == 0, {{"MapName", std::string("Wiki")}}},
                     "10.0.0.1:27015"});
  }
  rooms.push_back({"v1.4", {"Old", 1, 4, false, true, {}}, "10.0.0.1:27016"});
  auto decoded = DecodeListing(EncodeListing(rooms));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), rooms.size());
  auto key = [](const ListedRoom& r) { return r.gameVersion + "|" + r.address + "|" + r.entry.name; };
  std::vector<std::string> want, got;
  for (const auto& r : rooms) want.push_back(key(r));
  for (const auto& r : *decoded) got.push_back(key(r));
  EXPECT_THAT(got, ::testing::UnorderedElementsAreArray(want));
  for (const auto& r : *decoded) {
    // Hidden rooms are listed too: they can be joined by name.
    if (r.entry.name == "Room 1") EXPECT_FALSE(r.entry.isVisible);
  }
}

TEST(ListingTest, ABlobThatIsNotOursIsRefused) {
  std::vector<uint8_t> good = EncodeListing({{"v1.5", {"Room", 1, 6, true, true, {}}, "h:1"}});
  std::vector<std::pair<std::string, std::vector<uint8_t>>> bad = {
      {"empty", {}},
      {"another format", [&] { auto b = good; b[0] = 9; return b; }()},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }()},
      // format, group count, version, address and packet length come first (20 bytes); then
      // the packet's protocol version and its type, here made a welcome.
      {"a packet that is not a room list", [&] { auto b = good; b[21] = kFirstServerType; return b; }()},
  };
  for (const auto& [label, blob] : bad) {
    std::string error;
    EXPECT_FALSE(DecodeListing(blob, &error)) << label;
    EXPECT_FALSE(error.empty()) << label;
  }
}

}  // namespace
}  // namespace dm::net::test
