#pragma once
// What a fallible step returns: empty on success, else a message for the person who can mend
// it (naming the file, object or field at fault). It is a string in every use, but one a
// caller cannot drop without the compiler saying so.

#include <string>
#include <utility>

namespace dm {

class [[nodiscard]] ErrorText : public std::string {
 public:
  ErrorText() = default;
  ErrorText(std::string text) : std::string(std::move(text)) {}  // NOLINT: a message is an error
  ErrorText(const char* text) : std::string(text) {}             // NOLINT
};

}  // namespace dm
