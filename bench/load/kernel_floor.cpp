// kernel_floor: what the kernel alone costs per UDP datagram on loopback, the floor under any
// relay's CPU per datagram.
//
//   kernel_floor [--destinations 1200] [--bytes 80] [--seconds 3]
//
// Send: one socket sends datagrams of BYTES round-robin to DESTINATIONS sockets in sendmmsg
// calls of 256 (what a batched relay does), while another thread drains them. Receive: as
// many sockets send to one, which reads them one recvmsg at a time (as ENet does). Each side
// reports the CPU time of its own thread per datagram, loopback delivery included (the
// kernel delivers on the sender's core).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

int LoopbackSocket(sockaddr_in& bound) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  int size = 4 * 1024 * 1024;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  bound = {};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return fd;
}

// Reads every socket of `fds` until told to stop (the other side of a measurement).
void Drain(const std::vector<int>& fds, const std::atomic<bool>& stop, bool oneAtATime, uint64_t* read,
           double* cpu) {
  int epoll = epoll_create1(0);
  for (size_t i = 0; i < fds.size(); ++i) {
    epoll_event e{EPOLLIN, {}};
    e.data.fd = fds[i];
    epoll_ctl(epoll, EPOLL_CTL_ADD, fds[i], &e);
  }
  constexpr int kBatch = 64;
  char buffers[kBatch][2048];
  iovec iov[kBatch];
  mmsghdr messages[kBatch];
  for (int i = 0; i < kBatch; ++i) {
    iov[i] = {buffers[i], sizeof buffers[i]};
    messages[i] = {};
    messages[i].msg_hdr.msg_iov = &iov[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  double start = ThreadCpuSeconds();
  uint64_t count = 0;
  epoll_event ready[256];
  while (!stop.load(std::memory_order_relaxed)) {
    int n = epoll_wait(epoll, ready, 256, 10);
    for (int i = 0; i < n; ++i) {
      if (oneAtATime) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        while (recvfrom(ready[i].data.fd, buffers[0], sizeof buffers[0], 0, reinterpret_cast<sockaddr*>(&from), &length) > 0) {
          ++count;
          length = sizeof from;
        }
      } else {
        int got;
        while ((got = recvmmsg(ready[i].data.fd, messages, kBatch, 0, nullptr)) > 0) count += static_cast<uint64_t>(got);
      }
    }
  }
  if (read) *read = count;
  if (cpu) *cpu = ThreadCpuSeconds() - start;
  close(epoll);
}

// Sends from each of `from` to `to` round-robin, `bytes` a datagram, for `seconds`; returns
// the datagrams the kernel took and this thread's CPU seconds.
void Send(const std::vector<int>& from, const std::vector<sockaddr_in>& to, size_t bytes, double seconds,
          uint64_t& sent, double& cpu) {
  constexpr int kBatch = 256;
  std::vector<char> payload(bytes, 'x');
  iovec iov{payload.data(), payload.size()};
  std::vector<mmsghdr> messages(kBatch);
  double start = ThreadCpuSeconds();
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  size_t next = 0, sender = 0;
  sent = 0;
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < kBatch; ++i) {
      messages[i] = {};
      messages[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&to[next]);
      messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      messages[i].msg_hdr.msg_iov = &iov;
      messages[i].msg_hdr.msg_iovlen = 1;
      next = (next + 1) % to.size();
    }
    int n = sendmmsg(from[sender], messages.data(), kBatch, 0);
    sender = (sender + 1) % from.size();
    if (n > 0) sent += static_cast<uint64_t>(n);
  }
  cpu = ThreadCpuSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  size_t destinations = 1200, bytes = 80;
  double seconds = 3.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--destinations")) destinations = static_cast<size_t>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--bytes")) bytes = static_cast<size_t>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
  }
  std::vector<int> many;
  std::vector<sockaddr_in> manyAddresses(destinations);
  for (size_t i = 0; i < destinations; ++i) many.push_back(LoopbackSocket(manyAddresses[i]));
  sockaddr_in oneAddress{};
  std::vector<int> one{LoopbackSocket(oneAddress)};

  // Send: one socket to many.
  std::atomic<bool> stop{false};
  std::thread drain([&] { Drain(many, stop, false, nullptr, nullptr); });
  uint64_t sent = 0;
  double sendCpu = 0.0;
  Send(one, manyAddresses, bytes, seconds, sent, sendCpu);
  stop = true;
  drain.join();

  // Receive: many sockets to one, read one datagram a call.
  stop = false;
  uint64_t read = 0;
  double readCpu = 0.0;
  std::thread reader([&] { Drain(one, stop, true, &read, &readCpu); });
  uint64_t offered = 0;
  double offerCpu = 0.0;
  Send(many, std::vector<sockaddr_in>{oneAddress}, bytes, seconds, offered, offerCpu);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop = true;
  reader.join();

  std::printf("send     %.2f us per datagram (%zu destinations, %zu bytes, sendmmsg of 256; %.0f datagrams/s)\n",
              1e6 * sendCpu / static_cast<double>(sent ? sent : 1), destinations, bytes, sent / seconds);
  std::printf("receive  %.2f us per datagram (recvfrom one at a time; %llu read of %llu offered)\n",
              1e6 * readCpu / static_cast<double>(read ? read : 1), static_cast<unsigned long long>(read),
              static_cast<unsigned long long>(offered));
  return 0;
}
