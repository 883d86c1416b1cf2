#include "protocol/PlainText.h"

#include <cstdint>

namespace dm::net {

namespace {

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it is not valid
// (a stray continuation byte, a truncated or overlong sequence, a surrogate, past U+10FFFF).
size_t Decode(std::string_view text, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool Printable(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return false;                 // C0 controls (tab, line feed...) and DEL
  if (cp >= 0x80 && cp <= 0x9F) return false;                // C1 controls
  if (cp == 0x2028 || cp == 0x2029) return false;            // line and paragraph separators
  if (cp >= 0x200B && cp <= 0x200F) return false;            // zero-width spaces and marks, LRM/RLM
  if (cp >= 0x202A && cp <= 0x202E) return false;            // direction embeddings and overrides
  if (cp >= 0x2066 && cp <= 0x2069) return false;            // direction isolates
  if (cp == 0xFEFF) return false;                            // byte order mark
  return true;
}

}  // namespace

std::string PlainText(std::string_view text, size_t maxChars) {
  std::string out;
  out.reserve(text.size() < 256 ? text.size() : 256);
  size_t chars = 0;
  for (size_t i = 0; i < text.size() && chars < maxChars;) {
    char32_t cp = 0;
    const size_t length = Decode(text, i, cp);
    if (length == 0) {
      ++i;  // not UTF-8: the byte goes
      continue;
    }
    if (Printable(cp)) {
      out.append(text.substr(i, length));
      ++chars;
    }
    i += length;
  }
  return out;
}

size_t CharCount(std::string_view text) {
  size_t chars = 0;
  for (char c : text)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++chars;
  return chars;
}

}  // namespace dm::net
