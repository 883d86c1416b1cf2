/*
 * Turns the difference between two input frames into text tokens, and applies such tokens to a
 * frame again. EncodeInputChange compares the two frames part by part and emits tokens for what
 * differs; ApplyInputToken picks the part to change by the token's first character and edits the
 * frame in place. Tokens therefore have to be applied to a frame equal to the one they were
 * encoded against. Both directions lean on the same escaping and hexadecimal number helpers.
 */
#include "engine/record/InputFrameCodec.h"

#include <charconv>
#include <cstdio>

namespace dm::record {

namespace {

// Because the separators are not plain, readers can search for a bare ',', ':' or ';' without
// finding one inside a name.
bool Plain(unsigned char c) {
  return c > 0x20 && c < 0x7f && c != '%' && c != '=' && c != ':' && c != ',' && c != ';';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Runs one step past the end so that the last piece is stored too. Empty pieces are kept: "a,,b"
// gives three parts and an empty text gives one empty part, so callers check the count.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

std::string Pair(glm::vec2 v) { return HexFloat(v.x) + "," + HexFloat(v.y); }

bool ParsePair(std::string_view text, glm::vec2& out) {
  const auto parts = Split(text, ',');
  return parts.size() == 2 && ParseHexFloat(parts[0], out.x) && ParseHexFloat(parts[1], out.y);
}

std::string EncodeTouches(const std::vector<Touch>& touches) {
  std::string out;
  for (const Touch& t : touches) {
    if (!out.empty()) out += ';';
    out += std::to_string(t.id) + "," + Pair(t.position) + "," + Pair(t.deltaPosition) + "," +
           std::to_string(static_cast<int>(t.phase));
  }
  return out;
}

bool ParseInt(std::string_view text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// An empty text means no touches and is caught first, since Split would return one empty item that
// fails the six-field test. The phase is range-checked before it is cast to the enum.
bool ParseTouches(std::string_view text, std::vector<Touch>& out) {
  out.clear();
  if (text.empty()) return true;
  for (std::string_view item : Split(text, ';')) {
    const auto f = Split(item, ',');
    Touch t;
    int phase = 0;
    if (f.size() != 6 || !ParseInt(f[0], t.id) || !ParseHexFloat(f[1], t.position.x) || !ParseHexFloat(f[2], t.position.y) ||
        !ParseHexFloat(f[3], t.deltaPosition.x) || !ParseHexFloat(f[4], t.deltaPosition.y) || !ParseInt(f[5], phase) ||
        phase < 0 || phase > 3)
      return false;
    t.phase = static_cast<Touch::Phase>(phase);
    out.push_back(t);
  }
  return true;
}

// Additions come first, then removals: {A,B} becoming {B,C} with kind 'k' gives "k+C" and "k-A".
void SetChanges(char kind, const std::set<std::string>& before, const std::set<std::string>& after,
                std::vector<std::string>& out) {
  for (const std::string& name : after)
    if (!before.count(name)) out.push_back(std::string{kind, '+'} + Escape(name));
  for (const std::string& name : before)
    if (!after.count(name)) out.push_back(std::string{kind, '-'} + Escape(name));
}

// An axis held at zero differs from an absent one: the first is written as "a=NAME:0p+0", the
// second as "a-NAME".
void MapChanges(char kind, const std::map<std::string, float>& before, const std::map<std::string, float>& after,
                std::vector<std::string>& out) {
  for (const auto& [name, value] : after)
    if (auto it = before.find(name); it == before.end() || it->second != value)
      out.push_back(std::string{kind, '='} + Escape(name) + ":" + HexFloat(value));
  for (const auto& [name, value] : before)
    if (!after.count(name)) out.push_back(std::string{kind, '-'} + Escape(name));
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (Plain(c)) {
      out += static_cast<char>(c);
      continue;
    }
    // Room for '%', two digits and the closing zero. The byte is unsigned, so 0xE9 prints as E9
    // and is not sign-extended to eight digits.
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", c);
    out += code;
  }
  return out;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" stops here, while "%41" passes and yields 4 * 16
    // + 1 = 65, the letter A.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Given no precision, to_chars writes the shortest hexadecimal form that reads back exactly,
// without "0x": 0.5 becomes "1p-1".
std::string HexFloat(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex);
  return std::string(buffer, end);
}

// from_chars stops at the first character it cannot use, so the end pointer is compared as well;
// "1p-1z" is refused.
bool ParseHexFloat(std::string_view text, float& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::hex);
  return ec == std::errc() && p == text.data() + text.size();
}

std::vector<std::string> EncodeInputChange(const InputFrame& before, const InputFrame& after) {
  std::vector<std::string> out;
  if (before == after) return out;
  SetChanges('k', before.keys, after.keys, out);
  SetChanges('b', before.buttons, after.buttons, out);
  MapChanges('a', before.axes, after.axes, out);
  MapChanges('p', before.padAxes, after.padAxes, out);
  if (before.mouseDelta != after.mouseDelta) out.push_back("m=" + Pair(after.mouseDelta));
  if (before.mousePosition != after.mousePosition) out.push_back("x=" + Pair(after.mousePosition));
  if (before.text != after.text) out.push_back("t=" + Escape(after.text));
  // When the last touch ends this writes a bare "u=", which ApplyInputToken reads as an empty
  // list.
  if (before.touches != after.touches) out.push_back("u=" + EncodeTouches(after.touches));
  if (before.lastDevice != after.lastDevice)
    out.push_back(after.lastDevice == InputDevice::Gamepad ? "d=1" : "d=0");
  return out;
}

// A failed token can leave the frame half changed: "m=1p+0,z" sets mouseDelta.x before y fails. A
// caller has to drop the frame on error.
std::string ApplyInputToken(std::string_view token, InputFrame& frame) {
  const std::string bad = "unreadable input \"" + std::string(token) + "\"";
  if (token.size() < 2) return bad;
  const char kind = token[0], how = token[1];
  const std::string_view rest = token.substr(2);
  std::string name;
  if ((kind == 'k' || kind == 'b') && (how == '+' || how == '-')) {
    if (!Unescape(rest, name) || name.empty()) return bad;
    auto& set = kind == 'k' ? frame.keys : frame.buttons;
    if (how == '+') set.insert(name);
    else set.erase(name);
    return {};
  }
  if (kind == 'a' || kind == 'p') {
    auto& map = kind == 'a' ? frame.axes : frame.padAxes;
    if (how == '-') return Unescape(rest, name) ? (map.erase(name), std::string()) : bad;
    const size_t colon = rest.find(':');
    float value = 0;
    if (how != '=' || colon == std::string_view::npos || !Unescape(rest.substr(0, colon), name) ||
        !ParseHexFloat(rest.substr(colon + 1), value))
      return bad;
    map[name] = value;
    return {};
  }
  if (how != '=') return bad;
  switch (kind) {
    case 'm': return ParsePair(rest, frame.mouseDelta) ? std::string() : bad;
    case 'x': return ParsePair(rest, frame.mousePosition) ? std::string() : bad;
    case 't': return Unescape(rest, frame.text) ? std::string() : bad;
    case 'u': return ParseTouches(rest, frame.touches) ? std::string() : bad;
    case 'd':
      if (rest != "0" && rest != "1") return bad;
      frame.lastDevice = rest == "1" ? InputDevice::Gamepad : InputDevice::KeyboardMouse;
      return {};
    default: return bad;
  }
}

}  // namespace dm::record
