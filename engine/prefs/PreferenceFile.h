#pragma once
// The file-system side of the preference store: reading the file, replacing it atomically,
// and moving a bad one out of the way.

#include <filesystem>
#include <string>

namespace dm {

class PreferenceFile {
 public:
  enum class ReadStatus { Missing, Read, Failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;   // the whole file, when read
    std::string error;  // why it could not be read, when failed
  };

  static ReadResult Read(const std::filesystem::path& path);

  // Writes contents to a temporary file beside path, flushes it to disk and renames it over
  // path, so that a crash at any moment leaves either the old file or the new one. Creates
  // the parent folder when missing. Returns the empty string on success, else the reason.
  static std::string Replace(const std::filesystem::path& path, const std::string& contents);

  // Renames path to "<path>.corrupt-<UTC timestamp>" (with a counter when that name is
  // taken), never deleting anything. Returns the new path, or empty with error set.
  static std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error);
};

}  // namespace dm
