// The server's ban list: what a line says, what it bans and until when, and the mistakes an
// operator is told about by line; then over a real server, a banned address gets no slot and
// SIGHUP reads the file again.

#include <gmock/gmock.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "EnetFixture.h"
#include "server/BanList.h"

namespace dm::net::test {
namespace {

// Midnight UTC at the start of the day. tm counts years from 1900 and months from 0, so 31 January
// 2027 becomes 127, 0, 31. timegm ignores the machine's time zone, where mktime would shift the
// result by it.
std::time_t Utc(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  return timegm(&tm);
}

// For texts that must parse. The name "bans" stands where a file name would and begins each error
// message.
BanList Parsed(const std::string& text) {
  BanList list;
  std::istringstream in(text);
  std::string error;
  EXPECT_TRUE(list.Parse(in, "bans", &error)) << error;
  return list;
}

TEST(BanListTest, AddressesAndNetworksBanUntilTheirExpiry) {
  BanList list = Parsed(
      "# bans of the week\n"
      "203.0.113.7 2027-01-31 spam in the chat\n"
      "198.51.100.0/24 flood of silent connections   \n"
      "\n"
      "192.0.2.1 2027-01-31T12:30\n");
  // Two moments well to either side of the expiry date, so these cases do not depend on the hour
  // at which a ban with only a date ends.
  const std::time_t before = Utc(2027, 1, 30), after = Utc(2027, 2, 1);
  struct Case {
    const char* host;
    std::time_t at;
    const char* bannedBy;  // nullptr: not banned
  };
  for (const Case& c : {Case{"203.0.113.7", before, "203.0.113.7"}, Case{"203.0.113.7", after, nullptr},
                        Case{"203.0.113.8", before, nullptr}, Case{"198.51.100.200", after, "198.51.100.0/24"},
                        Case{"198.51.101.1", before, nullptr}, Case{"192.0.2.1", Utc(2027, 1, 31), "192.0.2.1"},
                        Case{"192.0.2.1", Utc(2027, 1, 31) + 12 * 3600 + 30 * 60, nullptr},
                        Case{"not an address", before, nullptr}}) {
    SCOPED_TRACE(std::string(c.host) + " at " + std::to_string(c.at));
    const Ban* ban = list.Find(c.host, c.at);
    // Both sides turn "not banned" into an empty string, so a null pointer on either side is
    // compared without being read.
    EXPECT_EQ(ban ? ban->address : "", c.bannedBy ? c.bannedBy : "");
  }
  EXPECT_EQ(list.Find("203.0.113.7", before)->reason, "spam in the chat");
  // The line in the list ends in spaces, which must not become part of the reason.
  EXPECT_EQ(list.Find("198.51.100.1", before)->reason, "flood of silent connections");
}

TEST(BanListTest, AMistakeNamesItsLineAndKeepsNothingOfTheFile) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The first text has a good line before the bad one, so it shows that entries already read are
  // dropped as well. The others fail on a prefix longer than the 32 bits of an IPv4 address and on
  // a thirteenth month.
  for (const Case& c : {Case{"10.0.0.1\nnonsense\n", "bans:2: \"nonsense\" is not an IPv4 address or network"},
                        Case{"10.0.0.0/33\n", "bans:1: \"10.0.0.0/33\" is not"},
                        Case{"10.0.0.1 2027-13-01 typo\n", "bans:1: \"2027-13-01\" is not a date"}}) {
    BanList list;
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(list.Parse(in, "bans", &error)) << c.text;
    EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    EXPECT_TRUE(list.Entries().empty());
  }
}

TEST(BanListTest, AnEntryAddedByTheOperatorIsOneLineTheFileReadsBack) {
  auto line = BanList::Entry("203.0.113.9", "2030-05-01", "said # things\nover lines");
  ASSERT_TRUE(line.has_value());
  // The '#' and the line break each become one space, which leaves three spaces after "said". A
  // kept line break would split the entry in two.
  EXPECT_EQ(*line, "203.0.113.9 2030-05-01 said   things over lines");
  EXPECT_EQ(Parsed(*line).Find("203.0.113.9", Utc(2030, 4, 1))->reason, "said   things over lines");
  // A bad address or a bad expiry gives no line at all, so a caller has to test the result before
  // using it.
  EXPECT_FALSE(BanList::Entry("nobody", "", "").has_value());
  EXPECT_FALSE(BanList::Entry("10.0.0.1", "tomorrow", "").has_value());
}

// Each search starts one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class BannedServer : public EnetTest {
 protected:
  // The server starts with a ban on another loopback address, so the list is not empty and the
  // test's own clients can still connect.
  BannedServer() { Write("127.0.0.9 someone else\n"); }
  ~BannedServer() override { std::remove(path.c_str()); }
  std::vector<std::string> ServerArguments() const override { return {"--bans", path}; }
  // The temporary stream truncates the file and closes it at the end of the statement, so the new
  // text is written out before a signal follows.
  void Write(const std::string& text) { std::ofstream(path) << text; }
  // Starts a connection and returns without waiting for its outcome, since a banned client is not
  // expected to reach the lobby. The listener is set before connecting so that early events are
  // not missed.
  HubClient& Try(const std::string& nick) {
    clients.push_back(std::make_unique<HubClient>());
    HubClient& c = *clients.back();
    c.net.SetListener(&c.rec);
    c.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", server.Port(), 2000));
    c.net.ConnectUsingSettings("v1.5");
    return c;
  }

  std::string path = "/tmp/dreadmoor-bans-" + std::to_string(getpid());
};

TEST_F(BannedServer, ABannedAddressGetsNoSlotAndSighupReadsTheFileAgain) {
  HubClient& player = Connect("Player");
  EXPECT_THAT(server.Log(), ::testing::HasSubstr("1 entries"));

  Write("127.0.0.0/8 2099-01-01 testing the ban list\n");
  ASSERT_TRUE(server.Signal(SIGHUP));
  // The server rereads the file in its own process after the signal, so the effect has to be
  // waited for.
  EXPECT_TRUE(RunUntil([&] { return Saw(player, "Disconnected"); })) << "a connected player of that address goes";
  EXPECT_THAT(player.rec.Only("Disconnected"), ::testing::Contains(::testing::HasSubstr("banned")));
  HubClient& again = Try("Again");
  EXPECT_TRUE(RunUntil([&] { return Saw(again, "Disconnected"); }));
  EXPECT_FALSE(again.net.InLobby());

  // The address matches the clients exactly; only the past date keeps this entry from banning
  // them.
  Write("127.0.0.1 2001-01-01 long over\n");
  ASSERT_TRUE(server.Signal(SIGHUP));
  // Makes sure that the second reload is done before the next client connects, which could
  // otherwise still meet the ban on the whole network.
  ASSERT_TRUE(RunUntil([&] { return Occurrences(server.Log(), "Ban list ") == 3; }));
  HubClient& later = Try("Later");
  EXPECT_TRUE(RunUntil([&] { return later.net.InLobby(); })) << "an expired ban bans nobody";

  // The first word is not an address, so the file is rejected as a whole. The server has to say so
  // in its log and keep running, which the normal exit code below confirms.
  Write("this line is broken\n");
  ASSERT_TRUE(server.Signal(SIGHUP));
  EXPECT_TRUE(RunUntil([&] { return server.Log().find("the one in force stays") != std::string::npos; }));
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace dm::net::test
