#pragma once
// The lobby's side of LAN discovery (protocol/LanDiscovery.h), on a UDP socket of its own
// that never blocks the frame. Search() asks the local network (a broadcast, and loopback for
// a server on this machine) for room services on a port; Ping() asks one server, by address
// or name (a name is looked up on a thread of its own), which measures its round trip. Poll()
// reads what came back: every server that answered, with its rooms and round trip.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/LanDiscovery.h"

namespace dm::net {

class LanScanner {
 public:
  LanScanner();
  ~LanScanner();
  LanScanner(const LanScanner&) = delete;
  LanScanner& operator=(const LanScanner&) = delete;

  struct Server {
    std::string address;  // "a.b.c.d:port" it answered from, or the name it was pinged by
    LanAnswer answer;
    double roundTripMs = 0.0;
    double seenAt = 0.0;
    bool found = false;   // answered a search (a LAN server), not only a ping
  };

  // Both false when there is no socket (then Error() says why) or the address is bad.
  bool Search(uint16_t port, double nowSeconds);
  bool Ping(const std::string& address, double nowSeconds);
  // Reads the answers that came in and forgets servers silent for `forgetSeconds`.
  void Poll(double nowSeconds, double forgetSeconds = 10.0);

  const std::vector<Server>& Servers() const { return servers_; }
  // The server last heard at this address (as searched for, or as pinged), or nullptr.
  const Server* Find(const std::string& address) const;
  const std::string& Error() const { return error_; }

 private:
  struct Query {
    double sentAt = 0.0;
    std::string pinged;  // empty: a search, answered by every server that hears it
  };
  struct Lookup;
  bool Open();
  bool SendQuery(uint32_t ipv4, uint16_t port, const Query& query);
  void SendResolvedPings(double now);
  void Receive(double now);
  void Keep(Server server);

  int socket_ = -1;
  std::string error_;
  uint32_t nextNonce_;
  std::unordered_map<uint32_t, Query> queries_;
  std::vector<std::shared_ptr<Lookup>> lookups_;
  std::vector<Server> servers_;
};

}  // namespace dm::net
