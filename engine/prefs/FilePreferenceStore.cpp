/*
 * Ties the in-memory entries to a file by comparing revision numbers. Construction clears
 * leftovers, loads the file and takes the resulting revision as saved; from then on Flush writes
 * only when the revision has moved past the saved one. Loading either fills the entries, leaves
 * them empty, or also bars writing for the rest of the run.
 */
#include "engine/prefs/FilePreferenceStore.h"

#include "engine/prefs/PreferenceDocument.h"
#include "engine/prefs/PreferenceFile.h"

namespace dm {

FilePreferenceStore::FilePreferenceStore(std::filesystem::path path, WarningSink warn)
    : path_(std::move(path)), warn_(std::move(warn)) {
  // Left by a game killed while saving; the file they were meant to replace is intact.
  PreferenceFile::RemoveStaleTemporaries(path_);
  Load();
  savedRevision_ = Revision();
}

FilePreferenceStore::~FilePreferenceStore() { Flush(); }

void FilePreferenceStore::Load() {
  const PreferenceFile::ReadResult file = PreferenceFile::Read(path_);
  if (file.status == PreferenceFile::ReadStatus::Missing) return;
  if (file.status == PreferenceFile::ReadStatus::Refused) {
    // Not ours to move or replace: settings live in memory for this run only.
    keepOffFile_ = true;
    Warn("Preferences path \"" + path_.string() + "\" is " + file.error +
         "; it is left alone, and settings start at their defaults and are not saved.");
    return;
  }
  // Holds the read error for a file that could not be read; for one that was read but not
  // accepted, the document reader fills in its own reason. Both cases then go on to be set aside.
  std::string problem = file.error;
  if (file.status == PreferenceFile::ReadStatus::Read) {
    if (auto entries = PreferenceDocument::Read(file.text, problem)) {
      ReplaceEntries(std::move(*entries));
      return;
    }
  }
  std::string moveError;
  const std::filesystem::path aside = PreferenceFile::SetAside(path_, moveError);
  if (aside.empty()) {
    keepOffFile_ = true;
    Warn("Preferences file \"" + path_.string() + "\" is unusable (" + problem + ") and could not be set aside (" +
         moveError + "); starting with default settings, which will not be saved over it.");
    return;
  }
  Warn("Preferences file \"" + path_.string() + "\" is unusable (" + problem + "); set aside as \"" +
       aside.string() + "\", starting with default settings.");
}

bool FilePreferenceStore::Flush() {
  if (InBatch()) return false;  // half a group of writes must never reach the file
  // With nothing to write this reports success. When the file is off limits, unsaved changes give
  // false, though no write is tried.
  if (Revision() == savedRevision_ || keepOffFile_) return Revision() == savedRevision_;
  const std::uint64_t revision = Revision();
  const std::string failure = PreferenceFile::Replace(path_, PreferenceDocument::Write(Entries()));
  if (!failure.empty()) {
    if (!failing_) {
      Warn("Could not save preferences to \"" + path_.string() + "\" (" + failure +
           "); the settings are kept and saving is retried.");
    }
    // savedRevision_ is left behind, so the next Flush sees the same difference and tries again,
    // silently while failing_ is set.
    failing_ = true;
    return false;
  }
  if (failing_) Warn("Preferences saved to \"" + path_.string() + "\" again.");
  failing_ = false;
  savedRevision_ = revision;
  return true;
}

void FilePreferenceStore::Warn(const std::string& text) const {
  if (warn_) warn_(text);
}

}  // namespace dm
