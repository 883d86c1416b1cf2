/*
 * Finds game servers over UDP and times their answers. Search and Ping send a datagram with a
 * fresh nonce through SendQuery, which notes it in queries_; Poll drains the socket, matches each
 * answer's nonce to its query and files the result in servers_. A name to ping is resolved on a
 * detached thread that shares a Lookup with the scanner, and the next Poll sends the query. The
 * times passed to Search, Ping and Poll must come from one clock, and Poll has to be called
 * regularly, as answers are read and old entries dropped there.
 */
#include "engine/net/LanScanner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "engine/net/EnetTransport.h"

namespace dm::net {

namespace {

// Queries unanswered this long are forgotten: a later answer is no round trip worth showing.
constexpr double kQueryLifeSeconds = 5.0;

std::string AddressText(uint32_t ipv4, uint16_t port) {
  in_addr a{};
  a.s_addr = ipv4;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

// A name lookup on a detached thread; the scanner may be gone before it ends, so the thread
// holds its own reference.
struct LanScanner::Lookup {
  std::mutex mutex;
  // Written under the mutex, like ipv4. The two fields below are set before the thread starts, so
  // they need no lock.
  bool done = false;
  uint32_t ipv4 = 0;  // network order; 0: not found
  std::string pinged;
  uint16_t port = 0;
};

LanScanner::LanScanner() : nextNonce_(std::random_device{}()) {}

LanScanner::~LanScanner() {
  if (socket_ >= 0) ::close(socket_);
}

bool LanScanner::Open() {
  if (socket_ >= 0) return true;
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    error_ = std::string("no UDP socket for LAN discovery: ") + std::strerror(errno);
    return false;
  }
  // Without this option the system refuses to send to the broadcast address.
  const int on = 1;
  ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  return true;
}

bool LanScanner::SendQuery(uint32_t ipv4, uint16_t port, const Query& query) {
  const uint32_t nonce = nextNonce_++;
  const std::vector<uint8_t> datagram = EncodeLanQuery(nonce);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = ipv4;
  to.sin_port = htons(port);
  // A network without a broadcast route refuses the datagram; loopback still goes.
  if (::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return false;
  // Noted only after a successful send, so a refused datagram leaves no query behind.
  queries_[nonce] = query;
  return true;
}

bool LanScanner::Search(uint16_t port, double nowSeconds) {
  if (!Open()) return false;
  const Query search{nowSeconds, {}};
  // Both calls run before their results are joined; an || between the calls would skip loopback
  // whenever the broadcast went out.
  const bool broadcast = SendQuery(htonl(INADDR_BROADCAST), port, search);
  const bool loopback = SendQuery(htonl(INADDR_LOOPBACK), port, search);
  return broadcast || loopback;
}

bool LanScanner::Ping(const std::string& address, double nowSeconds) {
  std::string host;
  uint16_t port = 0;
  if (!Open() || !EnetTransport::ParseAddress(address, host, port)) return false;
  in_addr numeric{};
  // A numeric address goes out at once. Anything else needs getaddrinfo, which can block and so
  // must stay off this thread.
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) return SendQuery(numeric.s_addr, port, {nowSeconds, address});
  auto lookup = std::make_shared<Lookup>();
  lookup->pinged = address;
  lookup->port = port;
  lookups_.push_back(lookup);
  std::thread([lookup, host] {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    uint32_t ipv4 = 0;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found)
      ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    if (found) freeaddrinfo(found);
    // Taken after the slow lookup, so a Poll that checks this entry does not wait for the name
    // server.
    std::lock_guard lock(lookup->mutex);
    lookup->ipv4 = ipv4;
    lookup->done = true;
  }).detach();
  return true;
}

void LanScanner::SendResolvedPings(double now) {
  std::erase_if(lookups_, [&](const std::shared_ptr<Lookup>& lookup) {
    std::lock_guard lock(lookup->mutex);
    if (!lookup->done) return false;
    // The query is timed from this poll, so the time spent on the name does not count as round
    // trip.
    if (lookup->ipv4 != 0) SendQuery(lookup->ipv4, lookup->port, {now, lookup->pinged});
    return true;
  });
}

void LanScanner::Receive(double now) {
  // One byte more than the largest answer: recvfrom cuts off what does not fit, so a datagram that
  // is too long shows as over the limit.
  uint8_t buffer[kMaxLanAnswerBytes + 1];
  for (;;) {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) return;  // drained (or an error the next search reports)
    auto answer = DecodeLanAnswer(std::span<const uint8_t>(buffer, static_cast<size_t>(n)));
    if (!answer) continue;  // not ours, or malformed: ignored
    // The query stays after a match, because many servers may answer one broadcast.
    auto query = queries_.find(answer->nonce);
    if (query == queries_.end()) continue;  // unasked, or too late
    Server server;
    server.address = query->second.pinged.empty() ? AddressText(from.sin_addr.s_addr, ntohs(from.sin_port))
                                                  : query->second.pinged;
    // Includes the wait for this poll: sent at 12.000 and read at 12.030 gives 30 ms.
    server.roundTripMs = (now - query->second.sentAt) * 1000.0;
    server.seenAt = now;
    server.found = query->second.pinged.empty();
    server.answer = std::move(*answer);
    Keep(std::move(server));
  }
}

void LanScanner::Keep(Server server) {
  // With no colon, substr would throw. The && chain below gets here only when both entries
  // answered a search, and those addresses have the colon from AddressText.
  auto port = [](const std::string& address) { return address.substr(address.rfind(':')); };
  for (Server& known : servers_) {
    // A server on this machine hears the search twice (loopback, broadcast): one entry.
    const bool twice = server.found && known.found && known.address != server.address &&
                       known.answer.serverName == server.answer.serverName &&
                       port(known.address) == port(server.address) && server.seenAt - known.seenAt < 1.0;
    // Makes the next check match, so the entry is replaced in place under the address heard first.
    if (twice) server.address = known.address;
    if (known.address != server.address) continue;
    server.found = server.found || known.found;
    known = std::move(server);
    return;
  }
  servers_.push_back(std::move(server));
}

void LanScanner::Poll(double nowSeconds, double forgetSeconds) {
  if (socket_ < 0) return;
  SendResolvedPings(nowSeconds);
  Receive(nowSeconds);
  // Done after Receive, so an answer already waiting in the socket still finds its query.
  std::erase_if(queries_, [&](const auto& q) { return nowSeconds - q.second.sentAt > kQueryLifeSeconds; });
  std::erase_if(servers_, [&](const Server& s) { return nowSeconds - s.seenAt > forgetSeconds; });
}

// Compares the exact text, so a name and its numeric address are two entries. The pointer holds
// until servers_ next changes, at the latest in a later Poll.
const LanScanner::Server* LanScanner::Find(const std::string& address) const {
  for (const Server& s : servers_)
    if (s.address == address) return &s;
  return nullptr;
}

}  // namespace dm::net
