/*
 * Folds the names and contents of the files under a folder into one checksum, gathering and
 * sorting the names before any file is read.
 */
#include "engine/record/LevelDataHash.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/record/RecordingFile.h"

namespace dm::record {

std::string LevelDataHash(const std::string& assetsDir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
  if (ec) {
    error = "cannot read the level data in " + assetsDir + ": " + ec.message();
    return {};
  }
  // Directory iteration has no defined order, and the chained checksum depends on order.
  std::sort(files.begin(), files.end());
  uint64_t hash = kChecksumStart;
  std::vector<char> buffer(1 << 16);
  for (const std::string& name : files) {
    hash = Checksum(hash, name.data(), name.size() + 1);  // with its terminating zero
    std::ifstream in(fs::path(assetsDir) / name, std::ios::binary);
    // The last block is usually short, which makes read fail; gcount still tells how many bytes
    // arrived, so they are hashed too.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      hash = Checksum(hash, buffer.data(), static_cast<size_t>(in.gcount()));
  }
  return Hex64(hash);
}

}  // namespace dm::record
