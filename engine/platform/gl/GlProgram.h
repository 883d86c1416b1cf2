#pragma once
// A linked shader program with its uniform locations looked up once.
//
// Shader bodies are written for GLSL 3.30 core and OpenGL ES 3.00 at once: `in`/`out`,
// texture(), explicit vertex input locations, int switches rather than bools, and no
// implicit int-to-float conversions. Only the first lines (the version and the default
// precisions) differ, and ShaderHeader() gives them.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/gl/GlApi.h"

namespace dm {

enum class ShaderDialect { Desktop330, Es300 };
std::string_view ShaderHeader(ShaderDialect dialect);

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; returns an error with the compiler's log, or empty.
  std::string Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                    ShaderDialect dialect = ShaderDialect::Desktop330);
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dm
