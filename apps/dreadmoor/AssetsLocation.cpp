/*
 * Returns the first folder that directly contains scenes.json, trying only the caller's folder
 * when one is given.
 */
#include "AssetsLocation.h"

#include <filesystem>
#include <vector>

namespace dm {

namespace {

namespace fs = std::filesystem;

bool HoldsAssets(const fs::path& folder) {
  std::error_code ec;
  // With an error code, a folder that is missing or cannot be entered counts as holding nothing
  // instead of throwing.
  return fs::is_regular_file(folder / "scenes.json", ec);
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the empty path makes LocateAssets skip both places beside the
  // program.
  return ec ? fs::path() : self.parent_path();
}

}  // namespace

std::string LocateAssets(const std::string& given, std::string* error) {
  if (!given.empty()) {
    // A wrong folder is an error, not a reason to search on, so a mistyped path does not silently
    // load other assets.
    if (HoldsAssets(given)) return given;
    if (error) *error = "\"" + given + "\" holds no game assets (no scenes.json)";
    return {};
  }
  std::vector<fs::path> places;
  if (const fs::path program = ProgramFolder(); !program.empty()) {
    places.push_back(program.parent_path() / "share" / "dreadmoor" / "assets");
    places.push_back(program / "assets");
  }
#ifdef DREADMOOR_ASSETS_DIR
  places.emplace_back(DREADMOOR_ASSETS_DIR);
#endif
  std::string tried;
  for (const fs::path& place : places) {
    if (HoldsAssets(place)) return place.lexically_normal().string();
    tried += (tried.empty() ? "" : ", ") + place.lexically_normal().string();
  }
  if (error) *error = "no game assets found (looked in " + tried + "); give --assets DIR or DREADMOOR_ASSETS";
  return {};
}

}  // namespace dm
