#include "engine/platform/gl/GlResources.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "engine/scene/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/gl/MeshGeometry.h"

namespace dm {
namespace {

std::unique_ptr<GlMesh> Upload(const MeshGeometry& g) {
  auto mesh = std::make_unique<GlMesh>();
  glGenVertexArrays(1, &mesh->vao);
  glBindVertexArray(mesh->vao);
  glGenBuffers(1, &mesh->vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)), g.vertices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glGenBuffers(1, &mesh->indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)), g.indices.data(),
               GL_STATIC_DRAW);
  mesh->indexCount = static_cast<GLsizei>(g.indices.size());
  // Instance transforms: four vec4 columns, one step per instance.
  glGenBuffers(1, &mesh->instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->instanceBuffer);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kInstanceModelLocation + c);
    glVertexAttribPointer(kInstanceModelLocation + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(c * 4 * sizeof(float))));
    glVertexAttribDivisor(kInstanceModelLocation + c, 1);
  }
  glBindVertexArray(0);
  return mesh;
}

GlTexture MakeTexture(const unsigned char* rgba, int w, int h, bool mipmaps) {
  GlTexture t{0, w, h};
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Tiled surfaces repeat mirrored: a picture whose opposite edges do not match (the ground's
  // did not) then still tiles without a step at every edge. The worst of those edges ran
  // down the middle of the view, where the ground's texture coordinates reach a whole number
  // under a player standing on the map's centre line.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

}  // namespace

GlResources::GlResources(std::string assetsDir, Log& log) : assetsDir_(std::move(assetsDir)), log_(log) {
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(white, 1, 1, false);
}

GlResources::~GlResources() {
  auto free = [](GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[] = {m.vertexBuffer, m.indexBuffer, m.instanceBuffer};
    glDeleteBuffers(3, buffers);
  };
  for (auto& [shape, mesh] : primitives_) free(*mesh);
  for (auto& [name, mesh] : models_) free(*mesh);
  for (auto& [name, texture] : pictures_)
    if (texture.id != white_.id) glDeleteTextures(1, &texture.id);
  glDeleteTextures(1, &white_.id);
}

GlMesh& GlResources::Primitive(MeshShape shape) {
  auto& slot = primitives_[shape];
  if (!slot) slot = Upload(PrimitiveGeometry(shape));
  return *slot;
}

GlMesh& GlResources::ModelMesh(const Asset& model) {
  auto& slot = models_[model.name];
  if (!slot) {
    MeshGeometry g;
    if (std::string error = LoadObjGeometry(assetsDir_ + "/" + model.file, g); !error.empty()) {
      log_.Line("Render error: model \"" + model.name + "\": " + error);
      g = PrimitiveGeometry(MeshShape::Box);
    }
    slot = Upload(g);
  }
  return *slot;
}

const GlTexture& GlResources::Picture(const Asset* picture, int textureQuality) {
  if (!picture || picture->file.empty()) return white_;
  // Each quality level keeps its own copy, so that changing the level in the options shows.
  const std::string key = picture->name + "@" + std::to_string(textureQuality);
  auto it = pictures_.find(key);
  if (it != pictures_.end()) return it->second;
  int w = 0, h = 0, channels = 0;
  const std::string path = assetsDir_ + "/" + picture->file;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  GlTexture texture = white_;
  if (!pixels) {
    log_.Line("Render error: picture \"" + picture->name + "\": cannot read " + path);
  } else {
    texture = MakeTexture(pixels, w, h, true);
    // Lower quality levels start from a smaller mipmap: less memory read, the same picture.
    const int base = std::clamp(textureQuality, 0, 2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min(base, static_cast<int>(std::log2(std::max(w, h)))));
    stbi_image_free(pixels);
  }
  return pictures_.emplace(key, texture).first->second;
}

}  // namespace dm
