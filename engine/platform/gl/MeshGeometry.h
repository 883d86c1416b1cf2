#pragma once
// Vertex data of the primitive shapes and of OBJ models, on the CPU. Primitives follow the
// sizes level designers know: the box and sphere fill the unit cube, the capsule and cylinder
// are one wide and two tall, the plane is 1 x 1 facing up, the quad 1 x 1 facing -Z.
// Outward faces wind clockwise as seen from outside (the world is left-handed: x right, y up,
// z forward), and the numeric cross product of two edges points out.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"

namespace dm {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

MeshGeometry PrimitiveGeometry(MeshShape shape);
// Reads a Wavefront OBJ file (triangulated; missing normals are made flat) into the game's
// left-handed space; returns an error text or empty.
std::string LoadObjGeometry(const std::string& path, MeshGeometry& out);

}  // namespace dm
