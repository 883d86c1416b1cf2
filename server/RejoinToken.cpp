#include "server/RejoinToken.h"

#include <sys/random.h>

#include <cstdint>
#include <random>
#include <vector>

namespace dm::net {

std::string RandomToken(size_t bytes) {
  std::vector<uint8_t> raw(bytes);
  size_t filled = 0;
  while (filled < bytes) {
    ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled < bytes) {
    // getrandom fails only on kernels older than 3.17; the C++ library's device then.
    std::random_device device;
    for (size_t i = filled; i < bytes; ++i) raw[i] = static_cast<uint8_t>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes * 2);
  for (uint8_t b : raw) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  // Read through a volatile so the compiler cannot turn the loop into an early exit.
  volatile unsigned char result = difference;
  return result == 0;
}

}  // namespace dm::net
