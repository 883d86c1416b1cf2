// A server started with --coalesce-ms: a player's state streams wait for company, anything
// reliable goes at once and takes the waiting streams along.

#include <gmock/gmock.h>

#include "EnetFixture.h"

namespace dm::net::test {
namespace {

class CoalescingTest : public EnetTest {
 protected:
  // Long enough that no scheduling hiccup of a loaded machine passes for the wait.
  std::vector<std::string> ServerArguments() const override { return {"--coalesce-ms", "1000"}; }
};

TEST_F(CoalescingTest, StreamsWaitForCompanyButCallsGoAtOnceAndTakeThemAlong) {
  HubClient& host = Connect("Host");
  ASSERT_TRUE(host.net.CreateRoom("Room", GameRoomOptions()));
  ASSERT_TRUE(RunUntil([&] { return host.net.InRoom(); }));
  const int32_t avatar = host.net.Instantiate("Player", {}, {});
  HubClient& guest = Connect("Guest");
  ASSERT_TRUE(guest.net.JoinRoom("Room"));
  ASSERT_TRUE(RunUntil([&] { return Saw(guest, "Instantiate"); }));
  guest.rec.Take();

  host.net.SendState(avatar, {1.0f, 2.0f, 3.0f});
  EXPECT_FALSE(RunUntil([&] { return Saw(guest, "State"); }, 0.3)) << "the stream waits";
  EXPECT_TRUE(RunUntil([&] { return Saw(guest, "State"); }, 3.0)) << "but not for ever";

  guest.rec.Take();
  host.net.SendState(avatar, {4.0f, 5.0f, 6.0f});
  RunUntil([] { return false; }, 0.1);  // the stream reaches the server and waits there
  host.net.Rpc(avatar, "Jump", RpcTarget::AllBuffered);
  ASSERT_TRUE(RunUntil([&] { return Saw(guest, "Rpc"); }, 0.6)) << "a call never waits";
  EXPECT_TRUE(Saw(guest, "State")) << "and the waiting stream came with it";
}

}  // namespace
}  // namespace dm::net::test
