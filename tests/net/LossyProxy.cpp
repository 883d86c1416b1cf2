/*
 * Passes UDP datagrams both ways between loopback clients and one server, dropping some by a
 * seeded random draw. The constructor binds the listening socket and starts Run on a thread; Run
 * polls that socket and one connected upstream socket per client, opened when a sender is first
 * seen. The loss rate, the counters and the stop flag are atomics because the caller's thread uses
 * them too, while the client map belongs to Run alone.
 */
#include "LossyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <random>
#include <vector>

namespace dm::net::test {

namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

// The port fills the low 16 bits and the address the bits above, so no two endpoints share a key.
uint64_t Key(const sockaddr_in& a) { return (uint64_t{a.sin_addr.s_addr} << 16) | a.sin_port; }

}  // namespace

LossyProxy::LossyProxy(uint16_t serverPort, double lossRate, uint32_t seed)
    : serverPort_(serverPort), lossPerMillion_(static_cast<uint32_t>(lossRate * 1e6)) {
  listen_ = socket(AF_INET, SOCK_DGRAM, 0);
  // Port 0 lets the system choose a free port, which getsockname then reads back for Port().
  sockaddr_in any = Loopback(0);
  bind(listen_, reinterpret_cast<sockaddr*>(&any), sizeof any);
  socklen_t length = sizeof any;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&any), &length);
  port_ = ntohs(any.sin_port);
  thread_ = std::thread([this, seed] { Run(seed); });
}

LossyProxy::~LossyProxy() {
  stop_ = true;
  // Run must have ended before listen_ is closed; its 20 ms poll timeout bounds how long it takes
  // to see stop_.
  thread_.join();
  close(listen_);
}

void LossyProxy::Run(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<uint32_t> draw(0, 999999);
  struct Client {
    sockaddr_in address;
    int upstream;
  };
  std::map<uint64_t, Client> clients;
  std::vector<uint8_t> buffer(65536);
  const sockaddr_in server = Loopback(serverPort_);
  auto pass = [&] {
    // The draw is 0 to 999999: a rate of 0.25 drops draws below 250000, 0 drops none and 1 drops
    // all.
    if (draw(random) < lossPerMillion_.load()) {
      ++dropped_;
      return false;
    }
    ++passed_;
    return true;
  };

  while (!stop_) {
    std::vector<pollfd> fds{{listen_, POLLIN, 0}};
    // order runs parallel to fds, with an empty slot for listen_. Its pointers stay good when a
    // client is added below, since std::map does not move its elements.
    std::vector<Client*> order{nullptr};
    for (auto& [key, client] : clients) {
      fds.push_back({client.upstream, POLLIN, 0});
      order.push_back(&client);
    }
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      if (i == 0) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(listen_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0) continue;
        auto it = clients.find(Key(from));
        if (it == clients.end()) {
          int upstream = socket(AF_INET, SOCK_DGRAM, 0);
          connect(upstream, reinterpret_cast<const sockaddr*>(&server), sizeof server);
          it = clients.emplace(Key(from), Client{from, upstream}).first;
        }
        if (pass()) send(it->second.upstream, buffer.data(), n, 0);
      } else {
        Client& client = *order[i];
        ssize_t n = recv(client.upstream, buffer.data(), buffer.size(), 0);
        if (n > 0 && pass()) {
          sendto(listen_, buffer.data(), n, 0, reinterpret_cast<const sockaddr*>(&client.address), sizeof client.address);
        }
      }
    }
  }
  for (auto& [key, client] : clients) close(client.upstream);
}

}  // namespace dm::net::test
