#pragma once
// The one rule for addresses the game fetches or hands to the browser: an absolute http or
// https address with a host, and nothing that could smuggle a second meaning past a parser
// (control characters, a NUL inside the string).

#include <string>

namespace dm {

class WebUrl {
 public:
  // Empty when the address may be used, else why it may not.
  static std::string Refusal(const std::string& url);
};

}  // namespace dm
