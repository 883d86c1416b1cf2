#pragma once
// The game's preference store: every entry in one file, loaded at construction and written
// by Flush (the engine calls it at the end of every frame) whenever something changed.
//
// The file is replaced atomically, so a crash leaves the old or the new set of values. A
// file that cannot be read or is not a preferences document is set aside (renamed, never
// deleted) with a warning and the store starts empty, which gives every reader its default.
// A failed write is reported once through warn; the values stay in memory and the next
// Flush tries again, so nothing is lost once the location is writable again.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/prefs/MemoryPreferenceStore.h"

namespace dm {

class FilePreferenceStore : public MemoryPreferenceStore {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  // warn must outlive the store: the destructor flushes and may report a failure.
  FilePreferenceStore(std::filesystem::path path, WarningSink warn);
  ~FilePreferenceStore() override;
  FilePreferenceStore(const FilePreferenceStore&) = delete;
  FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

  bool Flush() override;

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Load();
  void Warn(const std::string& text) const;

  std::filesystem::path path_;
  WarningSink warn_;
  std::uint64_t savedRevision_ = 0;
  // Set when a bad file could not be moved aside: writing would destroy it, so we don't.
  bool keepOffFile_ = false;
  // Set from a failed write until the next good one, so that a lasting failure (a full
  // disk) is reported once rather than once a frame.
  bool failing_ = false;
};

}  // namespace dm
