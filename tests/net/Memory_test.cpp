// A real server's memory with every room's buffered calls full: it stays near the cap, and
// goes back to the system once the rooms close.

#include <gmock/gmock.h>

#include <fstream>

#include "EnetFixture.h"

namespace dm::net::test {
namespace {

// Resident memory of a process in bytes, from /proc.
size_t ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

class MemoryTest : public EnetTest {
 protected:
  std::vector<std::string> ServerArguments() const override { return {"--max-buffered-mb", "8"}; }
};

TEST_F(MemoryTest, FullBuffersStayUnderTheCapAndTheirMemoryGoesBackWhenTheRoomsClose) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
  constexpr size_t kMiB = 1024 * 1024;
  std::vector<HubClient*> players;
  for (int r = 0; r < 6; ++r) players.push_back(&Connect("Filler " + std::to_string(r)));
  const size_t before = ResidentBytes(server.Pid());
  // Each wants 2.4 MiB kept (past his 2 MiB share), 14 MiB in all (past the server's 8).
  for (size_t r = 0; r < players.size(); ++r) {
    HubClient& p = *players[r];
    ASSERT_TRUE(p.net.CreateRoom("Full " + std::to_string(r), GameRoomOptions()));
    ASSERT_TRUE(RunUntil([&] { return p.net.InRoom(); }));
    const int32_t avatar = p.net.Instantiate("Player", {}, {});
    for (int call = 0; call < 600; ++call) p.net.Rpc(avatar, "Bend", RpcTarget::AllBuffered, {std::string(4000, 'x')});
  }
  RunUntil([&] { return server.Log().find("not kept for late joiners: the server's buffers are full") != std::string::npos; }, 20);
  RunUntil([] { return false; }, 1.0);  // what is still on its way arrives
  const size_t full = ResidentBytes(server.Pid());
  EXPECT_GT(full, before + 6 * kMiB) << "the buffers were filled";
  EXPECT_LT(full, before + 16 * kMiB) << "and held near the 8 MiB cap";

  for (HubClient* p : players) p->net.LeaveRoom();
  EXPECT_TRUE(RunUntil([&] { return ResidentBytes(server.Pid()) < before + 3 * kMiB; }, 5))
      << "still " << (ResidentBytes(server.Pid()) - before) / kMiB << " MiB above the start";
}

}  // namespace
}  // namespace dm::net::test
