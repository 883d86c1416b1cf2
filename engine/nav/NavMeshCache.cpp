/*
 * Hashes a build's input into a 64-bit key and keeps the finished mesh bytes in one file per key.
 * Load and Store share one layout, a Header followed by the raw data, and one hash for the data's
 * checksum. Load answers a failed check with null, so the caller builds again; Store writes beside
 * the target and renames, so a reader meets a whole file or none. Files under keys no longer in
 * use stay on disk.
 */
#include "engine/nav/NavMeshCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <DetourAlloc.h>

namespace dm {

namespace {

// Bumped whenever the file layout or the way the mesh is built changes.
constexpr char kMagic[8] = {'D', 'M', 'N', 'A', 'V', 'M', '0', '1'};
constexpr int kMaxBytes = 64 << 20;

// Written and read as raw memory: the fields fill 32 bytes without padding, in the machine's own
// byte order.
struct Header {
  char magic[8];
  uint64_t key;
  uint64_t checksum;  // of the mesh data
  int32_t size;
  int32_t polygons;
};

// FNV-1a over bytes, 64 bits: fast, and plenty to tell one level's geometry from another's.
uint64_t Mix(uint64_t hash, const void* bytes, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}
constexpr uint64_t kSeed = 14695981039346656037ull;

}  // namespace

std::filesystem::path NavMeshCache::DefaultDir() {
  const std::filesystem::path sub = std::filesystem::path("dreadmoor") / "navmesh";
  // The base directory convention says to ignore a relative XDG_CACHE_HOME.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && std::filesystem::path(cache).is_absolute())
    return std::filesystem::path(cache) / sub;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / sub;
  return {};
}

// The magic goes in first, so bumping it changes the keys too. The array lengths are hashed before
// the contents, so values cannot shift from one array to the next unnoticed. Floats count by their
// bits: 0.0 and -0.0 give different keys, which costs a rebuild at worst. A new build setting must
// be added here by hand, or changing it would still find the old mesh.
uint64_t NavMeshCache::Key(const std::vector<float>& vertices, const std::vector<int>& triangles,
                           const std::vector<unsigned char>& walkable, const NavBuildSettings& s) {
  uint64_t h = Mix(kSeed, kMagic, sizeof kMagic);
  const float numbers[] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                           s.maxEdgeLength, s.maxSimplificationError};
  const int counts[] = {s.minRegionSize, s.mergeRegionSize, static_cast<int>(vertices.size()),
                        static_cast<int>(triangles.size()), static_cast<int>(walkable.size())};
  h = Mix(h, numbers, sizeof numbers);
  h = Mix(h, counts, sizeof counts);
  h = Mix(h, vertices.data(), vertices.size() * sizeof(float));
  h = Mix(h, triangles.data(), triangles.size() * sizeof(int));
  return Mix(h, walkable.data(), walkable.size());
}

std::filesystem::path NavMeshCache::PathOf(uint64_t key) const {
  char name[32];
  // Sixteen hex digits, the eight characters of the extension and the terminator take 25 of the 32
  // bytes.
  std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
  return dir_ / name;
}

unsigned char* NavMeshCache::Load(uint64_t key, int& size, int& polygons) const {
  if (dir_.empty()) return nullptr;
  std::ifstream in(PathOf(key), std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.size <= 0 || h.size > kMaxBytes)
    return nullptr;
  // Detour's allocator, because the mesh later frees this buffer with dtFree. The unique_ptr
  // covers the early returns until release() hands the buffer to the caller.
  std::unique_ptr<unsigned char, void (*)(void*)> data(static_cast<unsigned char*>(dtAlloc(h.size, DT_ALLOC_PERM)),
                                                       dtFree);
  // The peek turns away a file that goes on after the stated size.
  if (!data || !in.read(reinterpret_cast<char*>(data.get()), h.size) || in.peek() != EOF) return nullptr;
  if (Mix(kSeed, data.get(), static_cast<size_t>(h.size)) != h.checksum) return nullptr;
  size = h.size;
  polygons = h.polygons;
  return data.release();
}

std::string NavMeshCache::Store(uint64_t key, const unsigned char* data, int size, int polygons) const {
  if (dir_.empty()) return "no folder for the navigation mesh cache";
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return "cannot create \"" + dir_.string() + "\": " + ec.message();
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.checksum = Mix(kSeed, data, static_cast<size_t>(size));
  h.size = size;
  h.polygons = polygons;
  // Several games (or tests) may file the same mesh at once: each writes its own temporary,
  // and the last rename wins with a whole file.
  const std::filesystem::path target = PathOf(key);
  std::filesystem::path temporary = target;
  static std::atomic<unsigned> written{0};
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(written++);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data), size);
    // One test covers the open and both writes, since a failed stream stays failed. The block ends
    // before the rename so that the file is closed by then.
    if (!out.flush()) {
      std::filesystem::remove(temporary, ec);
      return "cannot write \"" + temporary.string() + "\"";
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return "cannot file \"" + target.string() + "\": " + ec.message();
  }
  return {};
}

}  // namespace dm
