#pragma once
// Navigation meshes kept on disk, so that a map whose geometry has not changed loads its mesh
// in a few milliseconds instead of building it. A mesh is filed under a key worked out from
// everything the build reads (the triangles, their walkable flags and the build settings), so
// a changed level or changed settings simply miss and build anew. Files are written whole by
// atomic replace, and checked (size, check sum) before Detour sees them: a damaged file is a
// miss, never a crash.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"

namespace dm {

class NavMeshCache {
 public:
  explicit NavMeshCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // $XDG_CACHE_HOME/dreadmoor/navmesh, else ~/.cache/dreadmoor/navmesh; empty without a home.
  static std::filesystem::path DefaultDir();

  static uint64_t Key(const std::vector<float>& vertices, const std::vector<int>& triangles,
                      const std::vector<unsigned char>& walkable, const NavBuildSettings& settings);

  // The mesh data filed under `key` (allocated with dtAlloc, for dtNavMesh::init to own), or
  // null when there is none or it is damaged.
  unsigned char* Load(uint64_t key, int& size, int& polygons) const;
  // Files the mesh data; returns an error text (the mesh is then simply built next time).
  std::string Store(uint64_t key, const unsigned char* data, int size, int polygons) const;

  std::filesystem::path PathOf(uint64_t key) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace dm
