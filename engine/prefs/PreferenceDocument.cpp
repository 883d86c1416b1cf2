/*
 * Converts preference entries to JSON text and back, checking every field on the way in. Writing
 * picks a form for each key and value that JSON can hold, and reading reverses it. The helpers
 * that read throw Refused at the first problem, and the public Read turns that into an error text,
 * so a caller gets a complete map or none at all.
 */
#include "engine/prefs/PreferenceDocument.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace dm {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "dreadmoor-preferences";

// Thrown inside Read for a document we refuse; turned into the error text at the boundary.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Lets the JSON library judge: dump throws a type_error when a string is not valid UTF-8.
bool IsValidUtf8(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string ToHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The bytes are taken as unsigned because a negative char would index outside kDigits. Byte 0xE9
  // gives digits 14 and 9, written "e9".
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xf];
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw Refused("bad hex digit");
}

// Reverses ToHex two digits at a time, so "e9" becomes 14 * 16 + 9 = 233. Upper-case digits are
// accepted too, although ToHex writes lower case.
std::string FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw Refused("odd-length hex text");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
  }
  return bytes;
}

// Writes text under name, or under nameHex when JSON cannot carry it.
void PutText(json& entry, const std::string& name, const std::string& text) {
  if (IsValidUtf8(text)) {
    entry[name] = text;
  } else {
    entry[name + "Hex"] = ToHex(text);
  }
}

std::string GetText(const json& entry, const std::string& name) {
  const bool plain = entry.contains(name);
  const bool hex = entry.contains(name + "Hex");
  // Equal flags mean that both forms are present or neither is. Past this check the chosen field
  // exists, which the [] lookup on a const object requires.
  if (plain == hex) throw Refused("entry needs exactly one of \"" + name + "\" and \"" + name + "Hex\"");
  const json& field = plain ? entry[name] : entry[name + "Hex"];
  if (!field.is_string()) throw Refused("\"" + name + "\" is not a string");
  return plain ? field.get<std::string>() : FromHex(field.get<std::string>());
}

// JSON has no numbers for NaN and the infinities, so they become strings. Widening a finite float
// to double is exact, so narrowing it again on reading restores the same value. The sign and
// payload bits of a NaN are not kept.
json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return static_cast<double>(value);
}

float FloatFromJson(const json& value) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    throw Refused("float value \"" + text + "\" is not a number");
  }
  if (!value.is_number()) throw Refused("float value is not a number");
  const double d = value.get<double>();
  // Converting a double beyond the float range is undefined, and we never write one.
  if (std::fabs(d) > std::numeric_limits<float>::max()) throw Refused("float value out of range");
  return static_cast<float>(d);
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
// gets its own range check. Reading everything as signed would let 18446744073709551615 wrap to -1
// and pass. A number written as 2.0 is a float to the parser and is refused.
std::int32_t IntFromJson(const json& value) {
  if (!value.is_number_integer()) throw Refused("int value is not an integer");
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Refused("int value out of range");
    }
    return static_cast<std::int32_t>(value.get<std::uint64_t>());
  }
  const std::int64_t v = value.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    throw Refused("int value out of range");
  }
  return static_cast<std::int32_t>(v);
}

json EntryToJson(const std::string& key, const PreferenceValue& value) {
  json entry = json::object();
  PutText(entry, "key", key);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    entry["type"] = "int";
    entry["value"] = *i;
  } else if (const auto* f = std::get_if<float>(&value)) {
    entry["type"] = "float";
    entry["value"] = FloatToJson(*f);
  } else {
    entry["type"] = "string";
    PutText(entry, "value", std::get<std::string>(value));
  }
  return entry;
}

PreferenceValue ValueFromJson(const json& entry) {
  if (!entry.contains("type") || !entry["type"].is_string()) throw Refused("entry has no type");
  const std::string type = entry["type"].get<std::string>();
  // Strings are handled before the check for "value", because a string entry may carry "valueHex"
  // instead.
  if (type == "string") return GetText(entry, "value");
  if (!entry.contains("value")) throw Refused("entry has no value");
  if (type == "int") return IntFromJson(entry["value"]);
  if (type == "float") return FloatFromJson(entry["value"]);
  throw Refused("unknown entry type \"" + type + "\"");
}

PreferenceMap EntriesFromJson(const json& doc) {
  if (!doc.is_object()) throw Refused("not a JSON object");
  if (!doc.contains("format") || doc["format"] != kFormat) throw Refused("not a preferences document");
  if (!doc.contains("version") || doc["version"] != PreferenceDocument::kVersion) {
    throw Refused("unsupported version");
  }
  if (!doc.contains("entries") || !doc["entries"].is_array()) throw Refused("no entry list");
  PreferenceMap entries;
  for (const json& entry : doc["entries"]) {
    if (!entry.is_object()) throw Refused("entry is not an object");
    std::string key = GetText(entry, "key");
    // Keys are compared after decoding, so a "key" and a "keyHex" that stand for the same bytes
    // count as a duplicate. The whole document is refused rather than letting one of them win.
    if (!entries.emplace(key, ValueFromJson(entry)).second) throw Refused("key \"" + key + "\" appears twice");
  }
  return entries;
}

}  // namespace

// The final dump would throw on invalid UTF-8, but PutText has already turned such keys and
// strings into hex.
std::string PreferenceDocument::Write(const PreferenceMap& entries) {
  json list = json::array();
  for (const auto& [key, value] : entries) list.push_back(EntryToJson(key, value));
  json doc = json::object();
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["entries"] = std::move(list);
  return doc.dump(2) + "\n";
}

std::optional<PreferenceMap> PreferenceDocument::Read(const std::string& text, std::string& error) {
  // With exceptions off, a syntax error yields a discarded value instead of a throw, so it is
  // tested for separately.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  try {
    return EntriesFromJson(doc);
  } catch (const Refused& refused) {
    // error is written only on failure; after a successful read it keeps whatever the caller had
    // in it.
    error = refused.what();
  } catch (const json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace dm
