#pragma once
// The device's key-value preference store. The game uses only the typed operations below;
// Flush and Entries belong to the engine (end of frame, diagnostics).
//
// Keys are case-sensitive. A read of an absent key, or of a key stored with another type,
// yields 0, 0.0f or the empty string. A set replaces the key's value and its type.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceValue.h"

namespace dm {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::int32_t GetInt(std::string_view key) const = 0;
  virtual float GetFloat(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // Engine only: writes pending changes to backing storage. Called at the end of every
  // frame. Returns false while changes remain unsaved (the store keeps them and retries),
  // which includes while a Batch is open.
  virtual bool Flush() = 0;

  // Writes that must reach the device together (the campaign checkpoint's keys): while a
  // batch is open no Flush writes anything, so the stored file holds either none of the
  // batch's changes or all of them. Batches nest; the changes go out at the first Flush
  // after the outermost one closes.
  class Batch {
   public:
    explicit Batch(PreferenceStore& store) : store_(store) { ++store_.openBatches_; }
    ~Batch() { --store_.openBatches_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore& store_;
  };

  // Engine only: every entry, ordered by key, for diagnostics.
  virtual PreferenceMap Entries() const = 0;

 protected:
  bool InBatch() const { return openBatches_ > 0; }

 private:
  int openBatches_ = 0;
};

}  // namespace dm
