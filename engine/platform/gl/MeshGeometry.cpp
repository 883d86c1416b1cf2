/*
 * Produces triangle lists for the built-in shapes and for OBJ files, in the game's left-handed
 * space. Flat faces come from Quad and round ones from Lathe, which turns a profile of rings about
 * the Y axis. They share one winding rule: for corners a, b, c the cross product (b - a) x (c - a)
 * points out of the surface. The OBJ loader rearranges its corners to match, so new shapes must
 * keep to the rule as well.
 */
#include "engine/platform/gl/MeshGeometry.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <tiny_obj_loader.h>

namespace dm {
namespace {

// The face looks along u x v, so swapping u and v turns it round. Corners are numbered from the
// current vertex count: with 4 vertices present, the indices are 4, 5, 6, 4, 6, 7.
void Quad(MeshGeometry& g, glm::vec3 origin, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  const auto base = static_cast<uint32_t>(g.vertices.size());
  g.vertices.push_back({origin, n, {0, 0}});
  g.vertices.push_back({origin + u, n, {1, 0}});
  g.vertices.push_back({origin + u + v, n, {1, 1}});
  g.vertices.push_back({origin + v, n, {0, 1}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g.indices.push_back(base + i);
}

MeshGeometry Box() {
  MeshGeometry g;
  const float h = 0.5f;
  Quad(g, {-h, -h, h}, {2 * h, 0, 0}, {0, 2 * h, 0});    // +Z
  Quad(g, {h, -h, -h}, {-2 * h, 0, 0}, {0, 2 * h, 0});   // -Z
  Quad(g, {h, -h, h}, {0, 0, -2 * h}, {0, 2 * h, 0});    // +X
  Quad(g, {-h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0});   // -X
  Quad(g, {-h, h, h}, {2 * h, 0, 0}, {0, 0, -2 * h});    // +Y
  Quad(g, {-h, -h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h});   // -Y
  return g;
}

// A surface of revolution round Y from a profile of (radius, height, normal) rings.
struct Ring {
  float radius, y;
  glm::vec2 normal;  // (outward, up)
};

// Rings must come in order of rising y, or the triangles face inwards, and there must be at least
// two, since the v coordinate divides by their number less one.
MeshGeometry Lathe(const std::vector<Ring>& rings, int segments = 24) {
  MeshGeometry g;
  for (size_t r = 0; r < rings.size(); ++r) {
    // The loop includes s == segments: the last column repeats the first one's position but has u
    // = 1 instead of 0, so the texture does not run backwards across the seam. A ring thus has 25
    // vertices for 24 segments.
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 out{std::cos(a), 0.0f, std::sin(a)};
      const Ring& ring = rings[r];
      g.vertices.push_back({out * ring.radius + glm::vec3(0, ring.y, 0),
                            glm::normalize(out * ring.normal.x + glm::vec3(0, ring.normal.y, 0)),
                            {static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rings.size() - 1)}});
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and a + 1 are neighbours on one ring, with b and b + 1 above them. At angle 0, a to b
      // points up and a to a + 1 points along +Z, and up x Z is +X, which is outwards.
      const uint32_t a = r * row + s, b = a + row;
      for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) g.indices.push_back(i);
    }
  return g;
}

// Rings of a hemisphere of radius r centred at height y, from the pole (up = +1 or -1).
void Hemisphere(std::vector<Ring>& rings, float r, float y, float up, int steps, bool fromPole) {
  // With 8 steps, k = 4 gives 45 degrees, so both the ring's radius and its distance from the
  // centre are about 0.354 for r = 0.5.
  for (int i = 0; i <= steps; ++i) {
    const int k = fromPole ? i : steps - i;
    const float phi = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(steps);  // 0 pole
    rings.push_back({r * std::sin(phi), y + up * r * std::cos(phi), {std::sin(phi), up * std::cos(phi)}});
  }
}

// The lower half runs from pole to equator and the upper from equator to pole, which gives the
// rising order Lathe needs. The equator ring appears twice, and the strip between the two copies
// has no area.
MeshGeometry Sphere() {
  std::vector<Ring> rings;
  Hemisphere(rings, 0.5f, 0.0f, -1.0f, 8, true);
  Hemisphere(rings, 0.5f, 0.0f, 1.0f, 8, false);
  return Lathe(rings);
}

// The two equator rings lie at y = -0.5 and 0.5, and the strip Lathe puts between them is the
// straight wall. With the caps, the whole runs from -1 to 1.
MeshGeometry Capsule() {
  std::vector<Ring> rings;
  Hemisphere(rings, 0.5f, -0.5f, -1.0f, 6, true);
  Hemisphere(rings, 0.5f, 0.5f, 1.0f, 6, false);
  return Lathe(rings);
}

MeshGeometry Cylinder() {
  MeshGeometry g = Lathe({{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}});
  // Caps: fans round a centre vertex.
  for (float y : {-1.0f, 1.0f}) {
    const auto centre = static_cast<uint32_t>(g.vertices.size());
    const glm::vec3 n{0, y, 0};
    // The caps need vertices of their own, because their normals point along Y while the wall's
    // point outwards.
    g.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    // Must equal Lathe's default segment count, or the cap's rim would not meet the wall.
    const int segments = 24;
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      g.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n,
                            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = centre + 1 + s, b = a + 1;
      // Angles run from +X towards +Z, so centre, b, a faces up and centre, a, b faces down.
      if (y > 0) g.indices.insert(g.indices.end(), {centre, b, a});
      else g.indices.insert(g.indices.end(), {centre, a, b});
    }
  }
  return g;
}

}  // namespace

MeshGeometry PrimitiveGeometry(MeshShape shape) {
  MeshGeometry g;
  switch (shape) {
    case MeshShape::Box: return Box();
    case MeshShape::Sphere: return Sphere();
    case MeshShape::Capsule: return Capsule();
    case MeshShape::Cylinder: return Cylinder();
    // Lies flat and faces +Y, since X x -Z is +Y.
    case MeshShape::Plane: Quad(g, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}); return g;
    // Faces -Z, towards a viewer who looks along +Z.
    case MeshShape::Quad: Quad(g, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0}); return g;
    case MeshShape::Model: return Box();  // a model without its file shows as a box
  }
  return Box();
}

// Returns an empty string on success. After an error found in the faces, out may hold part of the
// model and must not be used; GlResources::ModelMesh replaces it with a box.
std::string LoadObjGeometry(const std::string& path, MeshGeometry& out) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(path, config)) return path + ": " + reader.Error();
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  out = {};
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    const auto& idx = shape.mesh.indices;
    // Triangulation is switched on above, so the indices come in threes, one triangle at a time.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      MeshVertex corner[3];
      for (size_t k = 0; k < 3; ++k) {
        const tinyobj::index_t v = idx[i + k];
        // Checked before the pointer is formed. With 8 vertices there are 24 floats: index 7
        // reaches float 23 and passes, while index 8 would reach float 26 and is refused.
        if (v.vertex_index < 0 || static_cast<size_t>(3 * v.vertex_index + 2) >= attrib.vertices.size())
          return path + ": a face names a vertex that does not exist";
        const float* p = &attrib.vertices[static_cast<size_t>(3 * v.vertex_index)];
        corner[k].position = {p[0], p[1], -p[2]};
        corner[k].uv = {0, 0};
        if (v.texcoord_index >= 0 && static_cast<size_t>(2 * v.texcoord_index + 1) < attrib.texcoords.size())
          corner[k].uv = {attrib.texcoords[static_cast<size_t>(2 * v.texcoord_index)],
                          attrib.texcoords[static_cast<size_t>(2 * v.texcoord_index + 1)]};
        corner[k].normal = {0, 0, 0};
        if (v.normal_index >= 0 && static_cast<size_t>(3 * v.normal_index + 2) < attrib.normals.size()) {
          const float* n = &attrib.normals[static_cast<size_t>(3 * v.normal_index)];
          corner[k].normal = {n[0], n[1], -n[2]};
        }
      }
      // OBJ files are right-handed and wind outward faces counter-clockwise; the game's space
      // is left-handed (z forward). Negating z (above) and reversing the corners keeps the
      // faces' outsides outside.
      std::swap(corner[1], corner[2]);
      // Taken after the swap, so that it points out of the face.
      const glm::vec3 flat = glm::cross(corner[1].position - corner[0].position, corner[2].position - corner[0].position);
      for (MeshVertex& c : corner) {
        // A missing or near-zero normal is replaced by the face's own, which gives flat shading. A
        // triangle without area has no direction either and gets straight up, which avoids
        // normalizing a zero vector.
        if (glm::dot(c.normal, c.normal) < 1e-8f) c.normal = glm::dot(flat, flat) > 0 ? glm::normalize(flat) : glm::vec3(0, 1, 0);
        // Corners are not shared between triangles, so the indices simply count up and
        // neighbouring faces can keep different normals.
        out.indices.push_back(static_cast<uint32_t>(out.vertices.size()));
        out.vertices.push_back(c);
      }
    }
  }
  if (out.vertices.empty()) return path + ": no faces";
  return {};
}

}  // namespace dm
