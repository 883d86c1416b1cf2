#pragma once
// What the GPU holds for the scene: one vertex array per mesh (primitives and OBJ models)
// with room for per-instance transforms, and the textures of pictures. Each is made on first
// use and kept; a file that cannot be read is logged once and drawn with a stand-in.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl/GlApi.h"
#include "engine/render/MeshRenderer.h"

namespace dm {

class Log;

struct GlMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
  GLsizei indexCount = 0;
  size_t instanceCapacity = 0;
};

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
};

class GlResources {
 public:
  GlResources(std::string assetsDir, Log& log);
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  GlMesh& Primitive(MeshShape shape);
  GlMesh& ModelMesh(const Asset& model);
  // A picture by its asset, at the quality level's texture size (0 full, 1 half, 2 quarter).
  const GlTexture& Picture(const Asset* picture, int textureQuality);
  const GlTexture& White() const { return white_; }
  const std::string& assetsDir() const { return assetsDir_; }

 private:
  std::string assetsDir_;
  Log& log_;
  std::map<MeshShape, std::unique_ptr<GlMesh>> primitives_;
  std::map<std::string, std::unique_ptr<GlMesh>> models_;
  std::map<std::string, GlTexture> pictures_;
  GlTexture white_;
};

// The per-instance attribute locations (a mat4 takes four).
inline constexpr GLuint kInstanceModelLocation = 3;

}  // namespace dm
