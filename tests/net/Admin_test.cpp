// The operator's channel of a real server: every verb through `dreadmoor-server admin`, on a
// socket only the server's user may open.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "EnetFixture.h"

namespace dm::net::test {
namespace {

using ::testing::HasSubstr;

class AdminTest : public EnetTest {
 protected:
  // The member initializers have already set the path when this body runs, and the file exists
  // before the test's SetUp is called.
  AdminTest() { std::ofstream(bans) << "# the operator's bans\n"; }
  ~AdminTest() override {
    std::remove(bans.c_str());
    std::remove(socket.c_str());
  }
  std::vector<std::string> ServerArguments() const override { return {"--admin-socket", socket, "--bans", bans}; }

  struct Answer {
    int status;
    std::string text;
  };
  // Runs `dreadmoor-server admin` with these words, as an operator would.
  Answer Admin(const std::string& words) {
    // The words go to the shell unquoted, which splits them at spaces: "kick Night Room 2" reaches
    // the program as four arguments. Standard error is joined in so that refusals can be checked
    // as text too.
    const std::string command = std::string(DREADMOOR_SERVER_BINARY) + " admin --socket " + socket + " " + words + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[512];
    while (out && fgets(buffer, sizeof buffer, out)) text += buffer;
    int status = out ? pclose(out) : -1;
    // Gives the exit code of the command, or -1 if it could not be started or did not end by a
    // normal exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }
  // Opens the file anew on each call, to see what the last command left on disk.
  std::string BanFile() const {
    std::ifstream in(bans);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The process id keeps test programs that run at the same time off each other's files.
  std::string socket = "/tmp/dreadmoor-admin-" + std::to_string(getpid()) + ".sock";
  std::string bans = "/tmp/dreadmoor-admin-bans-" + std::to_string(getpid());
};

// One long sequence in which each step builds on the state left by the one before, so the order
// matters.
TEST_F(AdminTest, EveryVerbOfTheOperatorsChannel) {
  struct stat info {};
  ASSERT_EQ(stat(socket.c_str(), &info), 0);
  // The mask drops the file type bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the server's user only";

  HubClient& host = Connect("Host");
  ASSERT_TRUE(host.net.CreateRoom("Night Room", GameRoomOptions()));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  HubClient& guest = Connect("Guest");
  ASSERT_TRUE(guest.net.JoinRoom("Night Room"));
  ASSERT_TRUE(RunUntil([&] { return guest.net.InRoom(); }));

  EXPECT_THAT(Admin("status").text, HasSubstr("2 players in 1 rooms, 2 connections, 1 shards, 0 bans"));
  EXPECT_THAT(Admin("rooms").text, HasSubstr("'Night Room' (version 'v1.5') 2/6 players"));
  const std::string players = Admin("players").text;
  // The text stops at the colon because the client's port is not known beforehand.
  EXPECT_THAT(players, HasSubstr("'Guest' from 127.0.0.1:"));
  EXPECT_THAT(players, HasSubstr("in 'Night Room' as player 2"));

  EXPECT_THAT(Admin("say The server restarts at noon").text, HasSubstr("told 2 connections"));
  EXPECT_TRUE(RunUntil([&] { return Saw(guest, "Notice The server restarts at noon"); }));

  // The room name contains a space, and the player number follows as the last word. It is the
  // number that the players verb has just shown for Guest.
  EXPECT_THAT(Admin("kick Night Room 2").text, HasSubstr("kicked player 2 from 'Night Room'"));
  ASSERT_TRUE(RunUntil([&] { return !guest.net.InRoom(); }));
  guest.rec.Take();
  ASSERT_TRUE(RunUntil([&] { return guest.net.InLobby(); }));
  guest.net.JoinRoom("Night Room");
  EXPECT_TRUE(RunUntil([&] { return Saw(guest, "JoinRoomFailed"); })) << "a kicked player cannot rejoin";
  // No player 9 is in the room, and the refusal has to show in the exit code.
  EXPECT_EQ(Admin("kick Night Room 9").status, 1);

  // The network covers every loopback address, and so the clients of this test.
  Answer banned = Admin("ban 127.0.0.0/8 2099-01-01 testing the channel");
  EXPECT_EQ(banned.status, 0) << banned.text;
  EXPECT_THAT(BanFile(), HasSubstr("127.0.0.0/8 2099-01-01 testing the channel\n"));
  EXPECT_TRUE(RunUntil([&] { return Saw(host, "Disconnected"); })) << "the ban takes effect at once";
  EXPECT_THAT(Admin("status").text, HasSubstr("1 bans"));

  // Lifting the ban takes the same network text. The new connection below then shows that the
  // address is let in again.
  EXPECT_EQ(Admin("unban 127.0.0.0/8").status, 0);
  EXPECT_THAT(BanFile(), ::testing::Not(HasSubstr("127.0.0.0/8")));
  HubClient& back = Connect("Back");
  EXPECT_TRUE(back.net.InLobby());

  Answer unknown = Admin("reboot");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_THAT(unknown.text, HasSubstr("unknown verb \"reboot\""));

  EXPECT_THAT(Admin("drain").text, HasSubstr("draining"));
  // The end of the drain shows in the server's log, not in the answer to the command, so the test
  // waits for that line.
  EXPECT_TRUE(RunUntil([&] { return server.Log().find("Drained: no players left") != std::string::npos; }));
}

}  // namespace
}  // namespace dm::net::test
