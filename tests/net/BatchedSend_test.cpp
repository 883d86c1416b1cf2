// Batched sends under ENet: the replaced enet_socket_send holds datagrams while a batch is open
// and sends them unchanged and in order when it closes; outside a batch (another thread, no
// batch) it sends at once like ENet's own. The sending loop's handling of partial results and
// errors runs against a scripted kernel.

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "server/BatchedSend.h"

namespace dm::net::test {
namespace {

// A plain UDP socket on loopback that the datagrams are sent to.
class Receiver {
 public:
  Receiver() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t size = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size);
    address_.host = local.sin_addr.s_addr;
    address_.port = ntohs(local.sin_port);
  }
  ~Receiver() { close(fd_); }

  const ENetAddress& Address() const { return address_; }

  // Every datagram waiting now (loopback delivers during the send call).
  std::vector<std::string> Take() {
    std::vector<std::string> got;
    char buffer[2048];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) >= 0;) got.emplace_back(buffer, static_cast<size_t>(n));
    return got;
  }

 private:
  int fd_ = -1;
  ENetAddress address_{};
};

class BatchedSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SendBatchingBuilt()) GTEST_SKIP() << "batched sends are not built in";
    ASSERT_TRUE(SendBatchingWorks()) << "ENet's sends do not reach the batcher";
    sender = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(sender, ENET_SOCKET_NULL);
  }
  void TearDown() override {
    if (sender != ENET_SOCKET_NULL) enet_socket_destroy(sender);
  }

  // Sends `pieces` as one datagram through ENet's public send.
  int Send(const std::vector<std::string>& pieces, ENetSocket through = ENET_SOCKET_NULL) {
    std::vector<ENetBuffer> buffers;
    for (const std::string& piece : pieces) buffers.push_back({const_cast<char*>(piece.data()), piece.size()});
    return enet_socket_send(through == ENET_SOCKET_NULL ? sender : through, &receiver.Address(), buffers.data(),
                            buffers.size());
  }

  Receiver receiver;
  ENetSocket sender = ENET_SOCKET_NULL;
};

TEST_F(BatchedSendTest, AnOpenBatchHoldsDatagramsAndSendsThemWholeAndInOrder) {
  SendBatch batch;
  ASSERT_TRUE(batch.Open());
  EXPECT_EQ(Send({"head-", "body-", "tail"}), 14);  // reported sent, as ENet expects
  EXPECT_EQ(Send({"second"}), 6);
  EXPECT_TRUE(receiver.Take().empty()) << "nothing leaves before the batch is sent";

  SendBatchResult result = batch.Send();
  EXPECT_EQ(result.datagrams, 2u);
  EXPECT_EQ(result.calls, 1u);
  EXPECT_EQ(result.refused, 0u);
  EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"head-body-tail", "second"}));

  // The batch stays open, and its slab is reused.
  Send({"third"});
  EXPECT_TRUE(receiver.Take().empty());
  batch.Send();
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"third"});
}

TEST_F(BatchedSendTest, OutsideABatchEveryDatagramLeavesAtOnce) {
  EXPECT_EQ(Send({"now"}), 3);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"now"});

  // Another thread's batch holds only that thread's sends.
  SendBatch batch;
  std::thread other([&] { EXPECT_EQ(Send({"from another thread"}), 19); });
  other.join();
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"from another thread"});

  // A closed batch leaves nothing behind: what it held went out when it closed.
  {
    SendBatch inner;  // already open on this thread: adds nothing
    EXPECT_FALSE(inner.Open());
    Send({"held"});
  }
  EXPECT_TRUE(receiver.Take().empty()) << "only the outer batch sends";
  batch.Send();
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"held"});
}

TEST_F(BatchedSendTest, ErrorsAreENetsOutsideABatchAndCountedInsideOne) {
  // ENet's contract: -1 for a failed send. A closed socket fails either way; in a batch the
  // failure can only show when the batch goes out, as a refused datagram.
  ENetSocket closed = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  enet_socket_destroy(closed);
  EXPECT_EQ(Send({"lost"}, closed), -1);

  SendBatch batch;
  EXPECT_EQ(Send({"lost"}, closed), 4);
  Send({"kept"});
  SendBatchResult result = batch.Send();
  EXPECT_EQ(result.datagrams, 2u);
  EXPECT_EQ(result.refused, 1u);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"kept"});
}

TEST_F(BatchedSendTest, ENetsOwnSendsWaitForTheBatch) {
  // An ENet host connecting to the receiver: the connect request is ENet's own datagram.
  ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
  ASSERT_NE(host, nullptr);
  ASSERT_NE(enet_host_connect(host, &receiver.Address(), 1, 0), nullptr);
  SendBatch batch;
  enet_host_flush(host);
  EXPECT_TRUE(receiver.Take().empty());
  EXPECT_EQ(batch.Send().datagrams, 1u);
  EXPECT_EQ(receiver.Take().size(), 1u);
  enet_host_destroy(host);
}

// The sending loop against a kernel that answers from a script: each step accepts some of
// the datagrams offered, or fails with an errno.
struct Step {
  int accepted;  // -1: fail with `error`
  int error = 0;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  std::vector<unsigned> offered;  // datagrams offered per call
  std::vector<std::string> sent;  // payloads the kernel took, in order
};
Script* tlScript = nullptr;

int ScriptedSendMany(int, mmsghdr* messages, unsigned count, int) {
  Script& s = *tlScript;
  s.offered.push_back(count);
  Step step = s.next < s.steps.size() ? s.steps[s.next++] : Step{static_cast<int>(count)};
  if (step.accepted < 0) {
    errno = step.error;
    return -1;
  }
  int taken = std::min(step.accepted, static_cast<int>(count));
  for (int i = 0; i < taken; ++i) {
    const iovec& piece = messages[i].msg_hdr.msg_iov[0];
    s.sent.emplace_back(static_cast<const char*>(piece.iov_base), piece.iov_len);
  }
  return taken;
}

struct SendAllCase {
  const char* name;
  size_t datagrams;
  std::vector<Step> steps;  // then the kernel takes everything offered
  std::vector<unsigned> offered;
  size_t refused;
  std::vector<size_t> lost;  // which datagrams never reached the kernel
};

TEST(SendAll, CarriesOnPastPartialResultsAndDropsOnlyWhatTheKernelRefuses) {
  const SendAllCase cases[] = {
      {"all at once", 10, {}, {10}, 0, {}},
      {"in chunks", 600, {}, {256, 256, 88}, 0, {}},
      {"a partial result resumes where it stopped", 10, {{4}}, {10, 6}, 0, {}},
      {"an interrupted call is retried", 10, {{-1, EINTR}}, {10, 10}, 0, {}},
      {"a full buffer drops the rest", 10, {{4}, {-1, EAGAIN}}, {10, 6}, 6, {4, 5, 6, 7, 8, 9}},
      {"no buffer space drops the rest", 3, {{-1, ENOBUFS}}, {3}, 3, {0, 1, 2}},
      {"a datagram too large is skipped alone", 5, {{2}, {-1, EMSGSIZE}}, {5, 3, 2}, 1, {2}},
      {"an unreachable address is skipped alone", 3, {{-1, EHOSTUNREACH}}, {3, 2}, 1, {0}},
      {"a closed socket drops everything", 4, {{-1, EBADF}}, {4}, 4, {0, 1, 2, 3}},
  };
  for (const SendAllCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> payloads;
    std::vector<iovec> pieces(c.datagrams);
    std::vector<mmsghdr> messages(c.datagrams);
    for (size_t i = 0; i < c.datagrams; ++i) payloads.push_back(std::to_string(i));
    for (size_t i = 0; i < c.datagrams; ++i) {
      pieces[i] = {payloads[i].data(), payloads[i].size()};
      messages[i] = {};
      messages[i].msg_hdr.msg_iov = &pieces[i];
      messages[i].msg_hdr.msg_iovlen = 1;
    }
    Script script;
    script.steps = c.steps;
    tlScript = &script;
    SendAllResult result = SendAll(3, messages.data(), messages.size(), &ScriptedSendMany);
    tlScript = nullptr;

    EXPECT_EQ(script.offered, c.offered);
    EXPECT_EQ(result.calls, c.offered.size());
    EXPECT_EQ(result.refused, c.refused);
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.datagrams; ++i) {
      if (std::find(c.lost.begin(), c.lost.end(), i) == c.lost.end()) expected.push_back(payloads[i]);
    }
    EXPECT_EQ(script.sent, expected) << "every datagram the kernel took, once and in order";
  }
}

}  // namespace
}  // namespace dm::net::test
