#include "server/LanResponder.h"

#include <unistd.h>

#include <algorithm>

#include "protocol/PlainText.h"
#include "protocol/Protocol.h"

namespace dm::net {

namespace {
// Addresses remembered for their own rate; past this the quiet ones are forgotten.
constexpr size_t kMaxRememberedAddresses = 1024;
}  // namespace

std::string LanServerName(const std::string& wanted) {
  std::string name = wanted;
  if (name.empty()) {
    char host[256] = {};
    name = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "dreadmoor";
  }
  // Cut by characters until the UTF-8 fits the wire's field.
  for (size_t chars = kMaxNameBytes;; --chars) {
    std::string plain = PlainText(name, chars);
    if (plain.size() <= kMaxNameBytes) return plain;
  }
}

LanResponder::LanResponder(LanResponderOptions options) : options_(std::move(options)) {
  all_.tokens = options_.burst;
  all_.at = -1.0;
}

bool LanResponder::Take(Bucket& bucket, double burst, double perSecond, double now) {
  bucket.tokens = bucket.at < 0.0 ? burst : std::min(burst, bucket.tokens + (now - bucket.at) * perSecond);
  bucket.at = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

bool LanResponder::Allowed(uint32_t fromHost, double now) {
  if (byAddress_.size() >= kMaxRememberedAddresses) {
    // A full sender's bucket refills within burst/rate seconds: older ones can go.
    const double refill = options_.burstPerAddress / options_.perSecondPerAddress;
    std::erase_if(byAddress_, [&](const auto& entry) { return now - entry.second.at > refill; });
  }
  if (byAddress_.size() >= kMaxRememberedAddresses && !byAddress_.count(fromHost)) {
    ++refused_;  // a flood from many addresses at once: no room to judge one more
    return false;
  }
  auto [it, fresh] = byAddress_.try_emplace(fromHost);
  if (fresh) it->second.at = -1.0;
  const bool ok = Take(it->second, options_.burstPerAddress, options_.perSecondPerAddress, now) &&
                  Take(all_, options_.burst, options_.perSecond, now);
  ++(ok ? answered_ : refused_);
  return ok;
}

std::vector<uint8_t> LanResponder::Answer(uint32_t nonce, const Snapshot& now) {
  LanAnswer answer;
  answer.nonce = nonce;
  answer.serverName = options_.serverName;
  answer.players = now.players;
  answer.roomCount = static_cast<int>(now.rooms.size());
  answer.rooms = now.rooms;
  return EncodeLanAnswer(answer);
}

}  // namespace dm::net
