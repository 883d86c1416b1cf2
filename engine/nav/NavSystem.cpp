/*
 * Turns the marked box colliders into one Detour navigation mesh, answers point and path queries
 * on it, and moves the registered agents. Build gathers triangles, BuildFromTriangles gets the
 * mesh data from the cache or from the Recast passes in BuildData, and Adopt installs it together
 * with its query. generation_ rises whenever a mesh is dropped or installed, which tells agents
 * that their polygon references are stale. sceneGeneration_ holds the automatic build to one
 * attempt per scene. Without a mesh the queries return false, and a move returns its starting
 * point.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <glm/geometric.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavStatic.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WorldServices.h"

namespace dm {

namespace {

// Set on polygons in BuildData and required by filter_; a polygon without it does not exist for
// the queries.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 128;
constexpr int kQueryNodes = 4096;

// Owners of Recast's intermediate results, freed whichever way a build ends.
struct RecastParts {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* poly = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
  }
};

// The triangles of a box, each wound so that its normal points out of the box (Recast reads a
// triangle as walkable from the side its normal faces). The bottom face is left out when
// nothing can stand under it (the ground itself, a wall standing on it): it would only cost
// build time.
void AddBox(const WorldShape& box, bool walkable, bool withBottom, std::vector<float>& verts, std::vector<int>& tris,
            std::vector<unsigned char>& areas) {
  // Index of this box's first vertex, since the boxes share one vertex list. Bits 0, 1 and 2 of a
  // corner number choose the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z.
  const int base = static_cast<int>(verts.size() / 3);
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local((i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                          (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                          (i & 4) ? box.halfExtents.z : -box.halfExtents.z);
    corners[i] = box.center + box.rotation * local;
    verts.insert(verts.end(), {corners[i].x, corners[i].y, corners[i].z});
  }
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    if (&f == &kFaces[2] && !withBottom) continue;  // local -y
    // Splits the face into corners 0,1,2 and 0,2,3 of its list. The lists are not wound
    // consistently, so the normal is tested against the direction out of the box. Face {1,3,7,5}
    // gives a normal along +x, which is outward, and stays; {0,2,6,4} also gives +x but lies on
    // the -x side, so b and c are swapped.
    for (int t = 0; t < 2; ++t) {
      int a = f[0], b = f[1 + t], c = f[2 + t];
      const glm::vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
      const glm::vec3 faceCenter = (corners[f[0]] + corners[f[1]] + corners[f[2]] + corners[f[3]]) * 0.25f;
      if (glm::dot(n, faceCenter - box.center) < 0.0f) std::swap(b, c);
      tris.insert(tris.end(), {base + a, base + b, base + c});
      areas.push_back(walkable ? 1 : 0);
    }
  }
}

}  // namespace

// Detour's objects come from its own allocator and have to go back through its free functions, not
// delete.
void NavSystem::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavSystem::NavSystem(WorldServices& world) : world_(world), filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
}

NavSystem::~NavSystem() = default;

// Returns false so that a failing step can report and leave in one statement.
bool NavSystem::Fail(std::string error) {
  lastError_ = std::move(error);
  world_.log().Line("Navigation mesh: " + lastError_);
  return false;
}

// The query points into the mesh, so it goes first. The generation rises even when there was no
// mesh; an agent compares it with the one it was placed on and looks for its polygon again.
void NavSystem::Clear() {
  query_.reset();
  mesh_.reset();
  polygonCount_ = 0;
  ++generation_;
}

void NavSystem::SceneLoaded(WorldServices&) {
  // Forgets which scene the mesh belongs to, so that the call below builds anew even if the
  // scene's number is unchanged.
  sceneGeneration_ = -1;
  EnsureBuiltForScene();
}

void NavSystem::EnsureBuiltForScene() {
  if (sceneGeneration_ == world_.sceneGeneration()) return;
  // Recorded before the build, so a scene whose build fails, or which has no markers, is not tried
  // again on every frame by LateFrame.
  sceneGeneration_ = world_.sceneGeneration();
  Clear();
  // A scene without navigation geometry (a menu) simply has no mesh.
  if (!world_.FindComponents(NavStatic::StaticType()).empty()) Build();
}

bool NavSystem::Build() {
  // Set here as well, so that a Build not reached through EnsureBuiltForScene is not repeated by
  // the next LateFrame.
  sceneGeneration_ = world_.sceneGeneration();
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> walkable;
  struct Marked {
    WorldShape shape;
    bool walkable;
  };
  std::vector<Marked> boxes;
  for (Component* c : world_.FindComponents(NavStatic::StaticType())) {
    auto* marker = static_cast<NavStatic*>(c);
    if (!marker->IsActiveAndEnabled()) continue;
    std::vector<BoxCollider*> found = marker->includeChildren
                                          ? marker->object().GetComponentsInChildren<BoxCollider>()
                                          : marker->object().GetComponents<BoxCollider>();
    for (BoxCollider* box : found)
      if (box->IsLive() && !box->isTrigger) boxes.push_back({box->ComputeShape(), marker->walkable});
  }
  // The lowest top of all: an agent can only be under a box whose bottom is above it.
  float floor = std::numeric_limits<float>::max();
  // With tops at 0 and 3 the floor is 0. At the default climb of 0.5, a box whose underside is at
  // 0.5 or lower loses its bottom face, and one whose underside is at 2 keeps it.
  for (const Marked& m : boxes) floor = std::min(floor, m.shape.Bounds().max.y);
  for (const Marked& m : boxes) {
    const bool withBottom = m.shape.Bounds().min.y > floor + settings.agentMaxClimb;
    AddBox(m.shape, m.walkable, withBottom, verts, tris, walkable);
  }
  return BuildFromTriangles(verts, tris, walkable);
}

void NavSystem::UseCache(const std::filesystem::path& dir) {
  // An empty folder switches the cache off, so the result of NavMeshCache::DefaultDir can be
  // passed on unchecked.
  cache_ = dir.empty() ? nullptr : std::make_unique<NavMeshCache>(dir);
}

// Drops the old mesh before anything else, so a failed build leaves no mesh rather than an
// outdated one. lastFromCache_ ends up true only when a cached file was loaded and Detour accepted
// it.
bool NavSystem::BuildFromTriangles(const std::vector<float>& verts, const std::vector<int>& tris,
                                   const std::vector<unsigned char>& walkable) {
  Clear();
  lastError_.clear();
  lastFromCache_ = false;
  uint64_t key = 0;
  int size = 0, polygons = 0;
  if (cache_) {
    key = NavMeshCache::Key(verts, tris, walkable, settings);
    if (unsigned char* data = cache_->Load(key, size, polygons)) {
      // Adopt owns the buffer from here and frees it on failure, so the fallback below starts with
      // nothing to release.
      lastFromCache_ = Adopt(data, size, polygons);
      if (lastFromCache_) return true;
      Clear();  // a file Detour refused: build it again, and file the good one over it
      lastError_.clear();
    }
  }
  unsigned char* data = nullptr;
  if (!BuildData(verts, tris, walkable, data, size, polygons)) return false;
  // Filing has to come before Adopt: Detour writes its polygon links into the buffer once it takes
  // it over, and a failed Adopt frees it. A failed Store is only logged, as the mesh itself is
  // still good.
  if (cache_)
    if (std::string e = cache_->Store(key, data, size, polygons); !e.empty())
      world_.log().Line("Navigation mesh: not kept for next time: " + e);
  return Adopt(data, size, polygons);
}

// Runs the Recast passes from triangles to a single Detour tile. On success the caller owns
// `data`, allocated by Detour; on failure the intermediate results are freed by RecastParts.
bool NavSystem::BuildData(const std::vector<float>& verts, const std::vector<int>& tris,
                          const std::vector<unsigned char>& walkable, unsigned char*& data, int& dataSize,
                          int& polygons) {
  const int nv = static_cast<int>(verts.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);
  // There must be exactly one flag per triangle, because the sorting loop below indexes both lists
  // with the same number.
  if (nt == 0 || walkable.size() != static_cast<size_t>(nt)) return Fail("no walkable geometry is marked");
  const NavBuildSettings& s = settings;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Lengths become voxel counts, rounded against the agent: height and radius up, climb down. The
  // defaults give 20 cells of height, 5 of climb and 1 of radius; a radius of 0.5 would give 2
  // cells, so 0.8 is kept free.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // The settings give a side length and Recast wants an area in cells: 8 becomes 64 and 20 becomes
  // 400.
  cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
  cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in 64 bits because two large int sides could overflow. At the default
  // cell size the limit is reached by a square level of 4000 by 4000 cells, 1600 units a side.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<int64_t>(cfg.width) * cfg.height > 16'000'000)
    return Fail("the geometry is empty or too large for one mesh");

  rcContext ctx(false);
  RecastParts parts;
  parts.solid = rcAllocHeightfield();
  if (!parts.solid || !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("out of memory for the height field");
  // Walkable-marked triangles still need a gentle enough slope. Low obstacles among them become
  // walkable where an agent can step up; the blocking-only triangles go in after that pass, so
  // they block even when low.
  std::vector<int> open, blocking;
  for (int i = 0; i < nt; ++i) {
    std::vector<int>& set = walkable[i] ? open : blocking;
    set.insert(set.end(), tris.begin() + i * 3, tris.begin() + i * 3 + 3);
  }
  auto rasterize = [&](const std::vector<int>& set, bool mark) {
    const int count = static_cast<int>(set.size() / 3);
    // Triangles start as unwalkable. Only the open set is then marked by slope, so the blocking
    // set keeps this value throughout.
    std::vector<unsigned char> areas(count, RC_NULL_AREA);
    if (mark) rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, set.data(), count, areas.data());
    // Blocking spans must not take over the walkable flag of the ground they stand on.
    return count == 0 || rcRasterizeTriangles(&ctx, verts.data(), nv, set.data(), areas.data(), count, *parts.solid,
                                              mark ? cfg.walkableClimb : 0);
  };
  if (!rasterize(open, true)) return Fail("rasterizing failed");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
  if (!rasterize(blocking, false)) return Fail("rasterizing failed");
  // These two filters need the complete height field, blocking boxes included: the first unmarks
  // spans beside a drop greater than the climb, the second unmarks spans with less than the
  // agent's height free above them.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

  parts.compact = rcAllocCompactHeightfield();
  if (!parts.compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact))
    return Fail("building the compact height field failed");
  // The compact field holds all that the later passes read, so the large solid one is released
  // early. The pointer is cleared because the destructor of RecastParts would otherwise free it
  // again.
  rcFreeHeightField(parts.solid);
  parts.solid = nullptr;
  // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
  // treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact)) return Fail("eroding failed");
  // The monotone partition works without a distance field, so no pass for one comes before it.
  if (!rcBuildRegionsMonotone(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail("building regions failed");
  parts.contours = rcAllocContourSet();
  if (!parts.contours ||
      !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours))
    return Fail("building contours failed");
  parts.poly = rcAllocPolyMesh();
  if (!parts.poly || !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.poly))
    return Fail("building polygons failed");
  parts.detail = rcAllocPolyMeshDetail();
  if (!parts.detail || !rcBuildPolyMeshDetail(&ctx, *parts.poly, *parts.compact, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *parts.detail))
    return Fail("building the detail mesh failed");
  if (parts.poly->npolys == 0) return Fail("no walkable area is left after the build");
  // Recast leaves the polygon flags at zero. Without this loop filter_ would reject every polygon
  // and no query would find anything.
  for (int i = 0; i < parts.poly->npolys; ++i)
    parts.poly->flags[i] = parts.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  // Zeroed because the fields not set below, such as the off-mesh connections and the tile
  // position, have to read as none and 0.
  std::memset(&params, 0, sizeof(params));
  params.verts = parts.poly->verts;
  params.vertCount = parts.poly->nverts;
  params.polys = parts.poly->polys;
  params.polyAreas = parts.poly->areas;
  params.polyFlags = parts.poly->flags;
  params.polyCount = parts.poly->npolys;
  params.nvp = parts.poly->nvp;
  params.detailMeshes = parts.detail->meshes;
  params.detailVerts = parts.detail->verts;
  params.detailVertsCount = parts.detail->nverts;
  params.detailTris = parts.detail->tris;
  params.detailTriCount = parts.detail->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, parts.poly->bmin);
  rcVcopy(params.bmax, parts.poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("creating the mesh data failed");
  polygons = parts.poly->npolys;
  return true;
}

// Takes ownership of `data` whatever the outcome. The members are replaced only once both mesh and
// query have initialised.
bool NavSystem::Adopt(unsigned char* data, int size, int polygons) {
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  // DT_TILE_FREE_DATA gives the buffer to the mesh, but only if init succeeds; after a failure it
  // is still ours to free. If the query fails below, the mesh's deleter releases the buffer along
  // with it.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail("the mesh did not initialise");
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return Fail("the mesh query did not initialise");
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  polygonCount_ = polygons;
  ++generation_;
  return true;
}

// ----- Queries ---------------------------------------------------------------------------------

bool NavSystem::SamplePosition(const glm::vec3& near, float searchRadius, glm::vec3& onMesh, PolyRef* poly) const {
  if (!query_) return false;
  // Half sizes of the search box: searchRadius to each side, but a fixed 4 units up and down
  // whatever the radius.
  const float extents[3] = {searchRadius, 4.0f, searchRadius};
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success with a zero reference when no polygon lies in the box, so both are
  // tested. The outputs are left untouched on failure.
  if (dtStatusFailed(query_->findNearestPoly(&near.x, extents, filter_.get(), &ref, nearest)) || ref == 0) return false;
  onMesh = {nearest[0], nearest[1], nearest[2]};
  if (poly) *poly = ref;
  return true;
}

// Snaps both ends to the mesh within 2 units, then plans between the snapped points; false if
// either end has no mesh near it.
bool NavSystem::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
  PolyRef a = 0, b = 0;
  glm::vec3 start, end;
  if (!SamplePosition(from, 2.0f, start, &a) || !SamplePosition(to, 2.0f, end, &b)) return false;
  return FindPath(a, start, b, end, corners);
}

// Finds the chain of polygons first, then pulls it tight into corner points. True does not mean
// that the goal can be reached: the last corner may be the nearest point the path got to.
// `corners` is emptied even when the search fails.
bool NavSystem::FindPath(PolyRef fromPoly, const glm::vec3& from, PolyRef toPoly, const glm::vec3& to,
                         std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (!query_ || fromPoly == 0 || toPoly == 0) return false;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(query_->findPath(fromPoly, toPoly, &from.x, &to.x, filter_.get(), path, &count, kMaxPathPolys)) ||
      count == 0)
    return false;
  // An unreachable goal leads to the reachable point nearest it.
  glm::vec3 end = to;
  // The chain stops short of the goal's polygon, so the goal is moved onto the last polygon that
  // was reached. Otherwise the straight path would aim outside the chain.
  if (path[count - 1] != toPoly) {
    bool over = false;
    query_->closestPointOnPoly(path[count - 1], &to.x, &end.x, &over);
  }
  float straight[kMaxCorners * 3];
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(&from.x, &end.x, path, count, straight, nullptr, nullptr, &n, kMaxCorners)))
    return false;
  // Point 0 is the start itself, where the agent already stands. If start and end coincide nothing
  // else is left, and the end is added so that a successful path has at least one corner.
  for (int i = 1; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  if (corners.empty()) corners.push_back(end);
  return true;
}

// Slides from `from` toward `to` without leaving the mesh, stopping at its edges. `poly` must be
// the polygon that holds `from`, and is updated to the one that holds the result, ready for the
// next step. On failure neither position nor polygon changes.
glm::vec3 NavSystem::MoveAlongSurface(PolyRef& poly, const glm::vec3& from, const glm::vec3& to) const {
  if (!query_ || poly == 0) return from;
  float result[3];
  dtPolyRef visited[16];
  int visitedCount = 0;
  if (dtStatusFailed(query_->moveAlongSurface(poly, &from.x, &to.x, filter_.get(), result, visited, &visitedCount, 16)) ||
      visitedCount == 0)
    return from;
  poly = visited[visitedCount - 1];
  // The slide does not follow the ground's height, so the height is read from the detail mesh; if
  // that fails, the slide's own value stays.
  float h = result[1];
  if (dtStatusSucceed(query_->getPolyHeight(poly, result, &h))) result[1] = h;
  return {result[0], result[1], result[2]};
}

// ----- Agents ----------------------------------------------------------------------------------

void NavSystem::Register(NavAgent& agent) {
  // Registering twice would advance the agent twice in one frame.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.emplace_back(&agent);
}

void NavSystem::LateFrame(WorldServices& world) {
  // Comes before the agents move, so that none of them walks on the mesh of the previous scene.
  EnsureBuiltForScene();
  const float dt = world.time().deltaTime;
  // Goes by index and reads the size anew each turn, so the loop stays valid if the list grows
  // while an agent moves. Agents that no longer exist are skipped here and removed after the loop,
  // which keeps the indices steady.
  for (size_t i = 0; i < agents_.size(); ++i)
    if (NavAgent* a = agents_[i].get()) a->Advance(dt);
  std::erase_if(agents_, [](const Ref<NavAgent>& r) { return !r; });
}

}  // namespace dm
