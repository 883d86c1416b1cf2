/*
 * Keeps typed values in a map and counts real changes to them. The typed setters and getters all
 * pass through one Store and one Read, so the rules for missing keys, mismatched types and
 * unchanged values live in one place.
 */
#include "engine/prefs/MemoryPreferenceStore.h"

#include <bit>

namespace dm {

namespace {

// Floats compare by bit pattern: a NaN stored again is no change, while 0.0 and -0.0 are
// different values worth keeping.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
  // Must come first: std::get<float>(b) below would throw if b held another type.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

MemoryPreferenceStore::MemoryPreferenceStore(PreferenceMap entries) : entries_(std::move(entries)) {}

// A missing key and a value of another type both give T{}, that is 0, 0.0f or an empty string.
// Nothing is converted: GetFloat on a key stored as the int 2 returns 0.0f.
template <typename T>
T MemoryPreferenceStore::Read(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return T{};
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : T{};
}

// Replacing a value with one of another type counts as a change, even for int 2 and float 2.0.
// Storing an equal value returns before the counter moves.
void MemoryPreferenceStore::Store(std::string_view key, PreferenceValue value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;
  }
  ++revision_;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::int32_t MemoryPreferenceStore::GetInt(std::string_view key) const { return Read<std::int32_t>(key); }

float MemoryPreferenceStore::GetFloat(std::string_view key) const { return Read<float>(key); }

std::string MemoryPreferenceStore::GetString(std::string_view key) const { return Read<std::string>(key); }

void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Store(key, value); }

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

// Deleting an absent key leaves the revision alone, so it causes no write in a store that saves by
// revision.
void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  ++revision_;
}

}  // namespace dm
