#pragma once
// The file-system side of the preference store: reading the file, replacing it atomically,
// and moving a bad one out of the way.

#include <filesystem>
#include <string>

namespace dm {

class PreferenceFile {
 public:
  // A real preferences file holds a few dozen entries; anything this large is not one.
  static constexpr size_t kMaxBytes = 1 << 20;

  // Refused: the path is not a regular file (a FIFO, a device, a folder), which is neither
  // read (a FIFO would block, a device may never end) nor replaced.
  enum class ReadStatus { Missing, Read, Failed, Refused };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;   // the whole file, when read
    std::string error;  // why it could not be read, when failed
  };

  // Reads a regular file of at most kMaxBytes; a larger one fails.
  static ReadResult Read(const std::filesystem::path& path);

  // Writes contents to a temporary file beside path, flushes it to disk and renames it over
  // path, so that a crash at any moment leaves either the old file or the new one. Creates
  // the parent folder when missing. Returns the empty string on success, else the reason.
  static std::string Replace(const std::filesystem::path& path, const std::string& contents);

  // Renames path to "<path>.corrupt-<UTC timestamp>" (with a counter when that name is
  // taken), never deleting anything. Returns the new path, or empty with error set.
  static std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error);

  // Removes the temporary files Replace leaves beside path when the process dies mid-write
  // ("<name>.tmp-XXXXXX"). Returns how many were removed.
  static size_t RemoveStaleTemporaries(const std::filesystem::path& path);
};

}  // namespace dm
