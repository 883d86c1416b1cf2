#include "server/BatchedSend.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace dm::net {
namespace {

// One datagram waiting in the slab.
struct Queued {
  int socket;
  bool addressed;
  sockaddr_in address;
  size_t offset;  // into ThreadBatch::bytes
  size_t length;
};

// The calling thread's batch. The vectors keep their capacity from tick to tick, so a steady
// shard allocates nothing here after its first busy ticks.
struct ThreadBatch {
  bool open = false;
  std::vector<uint8_t> bytes;
  std::vector<Queued> queued;
  std::vector<mmsghdr> messages;
  std::vector<iovec> pieces;
  SendBatchResult sentEarly;  // by batches that outgrew the slab since the last Send
  uint64_t reached = 0;       // calls ENet made to our enet_socket_send (the probe reads it)
};

thread_local ThreadBatch tlBatch;

// A batch that grows past this goes out at once, so a tick that floods (a room list to a
// thousand lobby members) holds a bounded slab.
constexpr size_t kMaxBatchBytes = 8 * 1024 * 1024;

SendBatchResult SendQueued(ThreadBatch& batch) {
  SendBatchResult result;
  const size_t count = batch.queued.size();
  result.datagrams = count;
  if (count == 0) return result;
  // The slab no longer grows while it is sent, so pointers into it stay put.
  batch.messages.resize(count);
  batch.pieces.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Queued& q = batch.queued[i];
    batch.pieces[i] = {batch.bytes.data() + q.offset, q.length};
    msghdr& header = batch.messages[i].msg_hdr;
    header = {};
    if (q.addressed) {
      header.msg_name = &q.address;
      header.msg_namelen = sizeof q.address;
    }
    header.msg_iov = &batch.pieces[i];
    header.msg_iovlen = 1;
    batch.messages[i].msg_len = 0;
  }
  // One thread serves one host, so the whole batch is almost always one socket's; datagrams
  // of several go out in runs, in the order they were sent.
  for (size_t start = 0; start < count;) {
    size_t end = start + 1;
    while (end < count && batch.queued[end].socket == batch.queued[start].socket) ++end;
    SendAllResult sent = SendAll(batch.queued[start].socket, &batch.messages[start], end - start, &::sendmmsg);
    result.calls += sent.calls;
    result.refused += sent.refused;
    start = end;
  }
  batch.queued.clear();
  batch.bytes.clear();
  return result;
}

#if DREADMOOR_BATCHED_SEND
bool Probe() {
  if (enet_initialize() != 0) return false;
  ENetAddress local{};
  enet_address_set_host(&local, "127.0.0.1");
  local.port = 0;
  ENetHost* host = enet_host_create(&local, 1, 1, 0, 0);
  bool reached = false;
  if (host) {
    // A connect to its own socket: ENet sends the request with enet_socket_send on flush.
    ENetAddress self{};
    if (enet_socket_get_address(host->socket, &self) == 0 && enet_host_connect(host, &self, 1, 0)) {
      const uint64_t before = tlBatch.reached;
      enet_host_flush(host);
      reached = tlBatch.reached > before;
    }
    enet_host_destroy(host);
  }
  enet_deinitialize();
  return reached;
}
#endif

}  // namespace

SendAllResult SendAll(int socket, mmsghdr* messages, size_t count, SendManyFn sendMany) {
  SendAllResult result;
  size_t next = 0;
  while (next < count) {
    const auto chunk = static_cast<unsigned>(std::min(count - next, kSendChunk));
    ++result.calls;
    const int sent = sendMany(socket, messages + next, chunk, MSG_NOSIGNAL);
    if (sent > 0) {  // maybe fewer than asked: the next call starts where this one stopped
      next += static_cast<size_t>(sent);
      continue;
    }
    const int error = sent == 0 ? EAGAIN : errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EBADF || error == ENOTSOCK) {
      // Nothing more fits now (or the socket is gone): the rest is lost like any datagram.
      result.refused += count - next;
      break;
    }
    // The first datagram of the call is what failed (a bad address, too large): skip it.
    ++result.refused;
    ++next;
  }
  return result;
}

bool SendBatchingBuilt() { return DREADMOOR_BATCHED_SEND; }

bool SendBatchingWorks() {
#if DREADMOOR_BATCHED_SEND
  static std::once_flag once;
  static bool works = false;
  std::call_once(once, [] { works = Probe(); });
  return works;
#else
  return false;
#endif
}

SendBatch::SendBatch(bool enabled) {
  if (!enabled || tlBatch.open || !SendBatchingWorks()) return;
  tlBatch.open = owner_ = true;
}

SendBatch::~SendBatch() {
  if (!owner_) return;
  Send();
  tlBatch.open = false;
}

SendBatchResult SendBatch::Send() { return owner_ ? SendOpenBatch() : SendBatchResult{}; }

SendBatchResult SendOpenBatch() {
  if (!tlBatch.open) return {};
  SendBatchResult result = SendQueued(tlBatch);
  result += std::exchange(tlBatch.sentEarly, {});
  return result;
}

}  // namespace dm::net

#if DREADMOOR_BATCHED_SEND
// ENet's own Unix send, replaced (see BatchedSend.h). Its contract: the bytes sent, 0 when the
// socket would block (ENet then treats the datagram as lost), -1 on any other error.
static_assert(sizeof(ENetBuffer) == sizeof(iovec) && offsetof(ENetBuffer, data) == offsetof(iovec, iov_base) &&
                  offsetof(ENetBuffer, dataLength) == offsetof(iovec, iov_len),
              "ENet's buffers are handed to the kernel as they are");

extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t bufferCount) {
  using dm::net::tlBatch;
  ++tlBatch.reached;
  sockaddr_in to{};
  if (address) {
    to.sin_family = AF_INET;
    to.sin_port = ENET_HOST_TO_NET_16(address->port);
    to.sin_addr.s_addr = address->host;
  }
  if (tlBatch.open) {
    dm::net::Queued q{socket, address != nullptr, to, tlBatch.bytes.size(), 0};
    for (size_t i = 0; i < bufferCount; ++i) {
      const auto* data = static_cast<const uint8_t*>(buffers[i].data);
      tlBatch.bytes.insert(tlBatch.bytes.end(), data, data + buffers[i].dataLength);
    }
    q.length = tlBatch.bytes.size() - q.offset;
    tlBatch.queued.push_back(q);
    if (tlBatch.bytes.size() >= dm::net::kMaxBatchBytes) tlBatch.sentEarly += dm::net::SendQueued(tlBatch);
    return static_cast<int>(q.length);
  }
  msghdr header{};
  if (address) {
    header.msg_name = &to;
    header.msg_namelen = sizeof to;
  }
  header.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
  header.msg_iovlen = bufferCount;
  const ssize_t sent = sendmsg(socket, &header, MSG_NOSIGNAL);
  if (sent == -1) return errno == EWOULDBLOCK ? 0 : -1;
  return static_cast<int>(sent);
}
#endif
