#pragma once
// The proof a player gives to take his room place again after his connection dropped: a
// random token the server hands each connection at hello. It comes from the kernel's random
// source, never from the address, and is compared in constant time so that a guesser learns
// nothing from how long a refusal takes.

#include <cstddef>
#include <string>

namespace dm::net {

// `bytes` random bytes as lower-case hex (twice as many characters).
std::string RandomToken(size_t bytes = 16);
// Whether two tokens are equal, in a time that depends only on their length. An empty token
// equals nothing.
bool SameToken(const std::string& a, const std::string& b);

}  // namespace dm::net
