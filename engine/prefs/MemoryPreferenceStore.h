#pragma once
// A preference store that lives only in memory: tests and throw-away worlds.

#include <cstdint>
#include <utility>

#include "engine/prefs/PreferenceStore.h"

namespace dm {

class MemoryPreferenceStore : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;
  explicit MemoryPreferenceStore(PreferenceMap entries);

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key) const override;
  float GetFloat(std::string_view key) const override;
  std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  bool Flush() override { return true; }
  PreferenceMap Entries() const override { return entries_; }

 protected:
  // Counts the calls that actually changed an entry (a set to the value already stored
  // changes nothing), so a backing store can tell whether it has anything to write.
  std::uint64_t Revision() const { return revision_; }
  void ReplaceEntries(PreferenceMap entries) { entries_ = std::move(entries); }

 private:
  template <typename T>
  T Read(std::string_view key) const;
  void Store(std::string_view key, PreferenceValue value);

  PreferenceMap entries_;
  std::uint64_t revision_ = 0;
};

}  // namespace dm
