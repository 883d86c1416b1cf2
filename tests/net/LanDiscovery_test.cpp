// LAN discovery: the datagrams' format and its strictness, the responder's rate limits, and a
// real server on loopback that answers (with --lan) or stays silent (without), while ENet
// clients on the same port play on.

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "EnetFixture.h"
#include "engine/net/LanScanner.h"
#include "protocol/LanDiscovery.h"
#include "server/LanResponder.h"

namespace dm::net::test {
namespace {

TEST(LanDiscovery, AQueryAndAnAnswerReadBackAsWritten) {
  const std::vector<uint8_t> query = EncodeLanQuery(0xC0FFEE);
  EXPECT_EQ(query.size(), kLanQueryBytes);
  EXPECT_TRUE(IsLanDatagram(query));
  EXPECT_EQ(DecodeLanQuery(query), 0xC0FFEEu);
  LanAnswer answer{7, "Sótano", 3, 2, {{"Sala", "v1.5", 2, 6, "Classic", "Night", "Wiki"}, {"Otra", "v1.4", 1, 6, "", "", ""}}};
  EXPECT_EQ(DecodeLanAnswer(EncodeLanAnswer(answer)), answer);
  EXPECT_FALSE(DecodeLanQuery(EncodeLanAnswer(answer))) << "an answer is no query";
}

TEST(LanDiscovery, MalformedQueriesAreNoQueries) {
  const std::vector<uint8_t> good = EncodeLanQuery(1);
  auto changed = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> q = good;
    q[at] = value;
    return q;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(good.begin(), good.end() - 1),  // short
      longer,
      changed(8, 2),    // another version
      changed(15, 1),   // padding that is not zero
      changed(0, 'X'),  // not our magic: ENet's
  };
  for (const auto& q : bad) EXPECT_FALSE(DecodeLanQuery(q)) << q.size();
  EXPECT_FALSE(IsLanDatagram(changed(0, 'X')));
}

TEST(LanDiscovery, AnAnswerListsTheRoomsThatFitOneDatagramAndCountsThemAll) {
  LanAnswer answer{1, "busy", 400, 300, {}};
  for (int i = 0; i < 300; ++i)
    answer.rooms.push_back({"Room number " + std::to_string(i), "v1.5", 6, 6, "Classic", "Dawn", "Wiki"});
  const std::vector<uint8_t> bytes = EncodeLanAnswer(answer);
  EXPECT_LE(bytes.size(), kMaxLanAnswerBytes);
  const auto read = DecodeLanAnswer(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->roomCount, 300);
  EXPECT_GT(read->rooms.size(), 10u);
  EXPECT_LT(read->rooms.size(), 300u);
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  EXPECT_FALSE(DecodeLanAnswer(cut)) << "a cut answer is refused whole";
}

TEST(LanResponder, AnswersWellFormedQueriesWithinItsRatesAndSwallowsTheRest) {
  LanResponder responder({"Sótano", 5.0, 0.5, 2.0, 1.0});
  int snapshots = 0;
  auto snapshot = [&] {
    ++snapshots;
    return LanResponder::Snapshot{1, {{"Sala", "v1.5", 1, 6, "Classic", "Dawn", "Wiki"}}};
  };
  std::vector<uint8_t> answer;
  const std::vector<uint8_t> query = EncodeLanQuery(9);
  // ENet's datagrams are not discovery's: ENet reads them.
  const uint8_t enet[] = {0x80, 0x00, 0x12, 0x34, 0x02};
  EXPECT_FALSE(responder.Handle(enet, 1, 0.0, snapshot, answer));
  // A malformed query is taken away from ENet but gets nothing back.
  std::vector<uint8_t> malformed = query;
  malformed.pop_back();
  EXPECT_TRUE(responder.Handle(malformed, 1, 0.0, snapshot, answer));
  EXPECT_TRUE(answer.empty());
  // One sender: a burst of two, then one a second.
  std::vector<bool> answered;
  for (double t : {0.0, 0.1, 0.2, 1.3}) {
    EXPECT_TRUE(responder.Handle(query, 1, t, snapshot, answer));
    answered.push_back(!answer.empty());
  }
  EXPECT_THAT(answered, ::testing::ElementsAre(true, true, false, true));
  const auto read = DecodeLanAnswer(answer);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->nonce, 9u);
  EXPECT_EQ(read->serverName, "Sótano");
  EXPECT_EQ(read->rooms.size(), 1u);
  // Many senders: the total rate holds (a burst of five, three gone, slowly refilled).
  int others = 0;
  for (uint32_t from = 2; from < 12; ++from) {
    responder.Handle(query, from, 1.3, snapshot, answer);
    others += !answer.empty();
  }
  EXPECT_EQ(others, 2);
  EXPECT_EQ(snapshots, 5) << "the rooms are gathered only for an answer that goes";
}

// A dreadmoor-server on loopback, answering LAN queries under a name of its own.
class LanServerTest : public EnetTest {
 protected:
  std::vector<std::string> ServerArguments() const override { return {"--lan", "--lan-name", "Sótano"}; }
  // Searches until the scanner has heard the server, or a few seconds pass.
  const LanScanner::Server* Search(LanScanner& scanner, bool ping = false) {
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (i % 50 == 0) ping ? scanner.Ping(address, now) : scanner.Search(server.Port(), now);
      scanner.Poll(now);
      if (const auto* found = scanner.Find(address)) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }
};

TEST_F(LanServerTest, ASearchOnLoopbackFindsTheServerItsRoomsAndItsRoundTrip) {
  HubClient& host = Connect("Uno");
  ASSERT_TRUE(host.net.CreateRoom("Sala LAN", GameRoomOptions("Massacre", "SnowMap")));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  LanScanner scanner;
  const LanScanner::Server* found = Search(scanner);
  ASSERT_NE(found, nullptr) << scanner.Error();
  EXPECT_TRUE(found->found);
  EXPECT_EQ(found->answer.serverName, "Sótano");
  EXPECT_EQ(found->answer.players, 1);
  ASSERT_EQ(found->answer.rooms.size(), 1u);
  const LanRoom& room = found->answer.rooms[0];
  EXPECT_EQ(room.name, "Sala LAN");
  EXPECT_EQ(room.gameVersion, "v1.5");
  EXPECT_EQ(room.gameMode, "Massacre");
  EXPECT_EQ(room.map, "SnowMap");
  EXPECT_EQ(room.playerCount, 1);
  EXPECT_GE(found->roundTripMs, 0.0);
  EXPECT_LT(found->roundTripMs, 1000.0);
  // A ping to its address is answered the same way, filed under that address.
  LanScanner pinger;
  EXPECT_NE(Search(pinger, true), nullptr);
  // The ENet side of the port plays on.
  EXPECT_TRUE(host.net.Rpc(NetClient::SceneViewId(0), "SendMessage", RpcTarget::All, {std::string("hola"), std::string()}));
  EXPECT_TRUE(RunUntil([&] { return host.net.InRoom(); }, 0.2));
}

class QuietServerTest : public EnetTest {};

TEST_F(QuietServerTest, WithoutLanTheServerStaysSilentAndKeepsItsClients) {
  HubClient& c = Connect("Uno");
  LanScanner scanner;
  const auto start = std::chrono::steady_clock::now();
  scanner.Search(server.Port(), 0.0);
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
    scanner.Poll(0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(scanner.Servers().empty());
  EXPECT_TRUE(RunUntil([&] { return c.net.InLobby(); }, 0.5));
}

}  // namespace
}  // namespace dm::net::test
