#pragma once
// Batched datagram sends under ENet.
//
// ENet sends every datagram with its own sendmsg call, and most of a busy shard's time is the
// kernel's per-call cost. ENet has no hook for batching, but Debian's shared libenet calls its
// own `enet_socket_send` through the PLT, so a definition in our executable takes its place
// (BatchedSend.cpp). While a thread has a batch open, that definition copies each datagram
// into a per-thread slab and reports it sent; closing the batch hands the lot to the kernel
// with sendmmsg, a few hundred per call. With no batch open it sends at once, exactly as ENet
// itself does, so ENet clients in the same process (the game, tests) are untouched.
//
// A datagram the kernel refuses when the batch goes out is dropped like one lost on the way:
// ENet resends what is reliable, and a state stream's next update replaces the lost one.
//
// Where the replacement is not built (not Linux, a static libenet, DREADMOOR_BATCHED_SEND
// off) or ENet does not reach it, a batch does nothing and ENet sends by itself.

#include <cstddef>
#include <cstdint>

struct mmsghdr;

namespace dm::net {

// What went out when a batch was sent.
struct SendBatchResult {
  size_t datagrams = 0;  // queued in the batch
  size_t calls = 0;      // sendmmsg calls it took
  size_t refused = 0;    // dropped: the kernel would not take them (buffer full, bad address)

  SendBatchResult& operator+=(const SendBatchResult& other) {
    datagrams += other.datagrams;
    calls += other.calls;
    refused += other.refused;
    return *this;
  }
};

// True when the replacement of ENet's send is built into this program.
bool SendBatchingBuilt();
// True when ENet's sends reach it: built in, and a probe datagram sent through ENet once per
// process arrived at it.
bool SendBatchingWorks();

// Opens the calling thread's batch for its lifetime; Send() sends what is queued so far and
// keeps it open. A batch opened while one is already open on the thread adds nothing: the
// outer one sends. Does nothing where batching does not work.
class SendBatch {
 public:
  explicit SendBatch(bool enabled = true);
  ~SendBatch();
  SendBatch(const SendBatch&) = delete;
  SendBatch& operator=(const SendBatch&) = delete;

  bool Open() const { return owner_; }
  SendBatchResult Send();

 private:
  bool owner_ = false;
};

// Sends what the calling thread's open batch holds, if any (before a socket is closed, say).
SendBatchResult SendOpenBatch();

// The sending loop, open to tests: hands `count` prepared messages to `sendMany` (sendmmsg's
// signature) in chunks, carries on past a partial result, retries an interrupted call, drops
// the one datagram an error names (a bad address, too large), and drops the rest when the
// socket cannot take more now (EAGAIN, ENOBUFS) or is gone. Returns what it dropped.
using SendManyFn = int (*)(int socket, mmsghdr* messages, unsigned count, int flags);
struct SendAllResult {
  size_t calls = 0;
  size_t refused = 0;
};
SendAllResult SendAll(int socket, mmsghdr* messages, size_t count, SendManyFn sendMany);

// Datagrams handed to one sendmmsg call: large enough to share the call's cost, small enough
// that a refused call loses little.
inline constexpr size_t kSendChunk = 256;

}  // namespace dm::net
