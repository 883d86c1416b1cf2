#pragma once
// The navigation of one world: the mesh built from the level's NavStatic geometry when a scene
// loads (or when Build() is called), path queries on it, and the NavAgents, which it moves
// after the frame's updates (each agent's object then stands where its agent is).
//
// Everything here is deterministic: the same level, the same calls and the same frame times
// give the same paths and positions.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/WorldSystem.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMeshCache.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace dm {

class NavAgent;

class NavSystem : public WorldSystem {
 public:
  using PolyRef = uint64_t;

  explicit NavSystem(WorldServices& world);
  ~NavSystem() override;

  NavBuildSettings settings;

  // Builds the mesh from the live NavStatic geometry; false (see LastError) when there is no
  // walkable geometry or the build fails, leaving no mesh.
  bool Build();
  // Builds from raw triangles (x, y, z per vertex; three indices per triangle, one area flag
  // per triangle: true walkable). For tools and benchmarks.
  bool BuildFromTriangles(const std::vector<float>& vertices, const std::vector<int>& triangles,
                          const std::vector<unsigned char>& walkable);
  void Clear();
  // Keeps built meshes in `dir` and loads them from there while the geometry is unchanged;
  // an empty path stops using a cache.
  void UseCache(const std::filesystem::path& dir);
  // Whether the last mesh came from the cache rather than a build.
  bool LastFromCache() const { return lastFromCache_; }
  // Builds the mesh of a scene that was switched to outside the frame's scene step (which
  // builds it at once); cheap when the mesh is current.
  void EnsureBuiltForScene();
  bool HasMesh() const { return query_ != nullptr; }
  const std::string& LastError() const { return lastError_; }
  int PolygonCount() const { return polygonCount_; }
  int Generation() const { return generation_; }  // changes with every build

  // The nearest mesh point within `searchRadius` (horizontally; 4 units up and down).
  bool SamplePosition(const glm::vec3& near, float searchRadius, glm::vec3& onMesh, PolyRef* poly = nullptr) const;
  // The corners of the shortest path from `from` to `to` (the last one is the reachable point
  // nearest `to`), without the start itself. False when either end is off the mesh.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
  bool FindPath(PolyRef fromPoly, const glm::vec3& from, PolyRef toPoly, const glm::vec3& to,
                std::vector<glm::vec3>& corners) const;
  // Moves along the mesh surface toward `to`, stopping at its edges; returns the new position.
  glm::vec3 MoveAlongSurface(PolyRef& poly, const glm::vec3& from, const glm::vec3& to) const;

  // WorldSystem
  void LateFrame(WorldServices& world) override;
  void SceneLoaded(WorldServices& world) override;

  // Called by NavAgent.
  void Register(NavAgent& agent);

 private:
  bool Fail(std::string error);
  // Runs Recast and Detour's builder: the mesh data (dtAlloc'ed) and its polygon count.
  bool BuildData(const std::vector<float>& vertices, const std::vector<int>& triangles,
                 const std::vector<unsigned char>& walkable, unsigned char*& data, int& size, int& polygons);
  // Makes the mesh and its query from mesh data, which it takes over.
  bool Adopt(unsigned char* data, int size, int polygons);

  WorldServices& world_;
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<Ref<NavAgent>> agents_;
  std::unique_ptr<NavMeshCache> cache_;
  bool lastFromCache_ = false;
  std::string lastError_;
  int polygonCount_ = 0;
  int generation_ = 0;
  int sceneGeneration_ = 0;  // the world's scene the mesh belongs to
};

}  // namespace dm
