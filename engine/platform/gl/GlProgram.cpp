/*
 * Builds a shader program from two bodies that share one dialect header, and caches its uniform
 * locations. Build compiles both stages, links only when neither reported an error, and hands back
 * the driver's log under the program's name. Like the rest of the class, it needs a current OpenGL
 * context.
 */
#include "engine/platform/gl/GlProgram.h"

#include <vector>

namespace dm {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The length is 0 when there is no log; one zeroed byte then still makes a valid empty string.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(GLenum stage, std::string_view header, std::string_view body, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* parts[] = {header.data(), body.data()};
  // Explicit lengths are passed because a string_view need not end in a zero byte.
  const GLint lengths[] = {static_cast<GLint>(header.size()), static_cast<GLint>(body.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) error = InfoLog(shader, false);
  return shader;
}

}  // namespace

// GLSL wants #version ahead of any other code, so Compile passes this as the first source part.
std::string_view ShaderHeader(ShaderDialect dialect) {
  if (dialect == ShaderDialect::Es300)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

std::string GlProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                             ShaderDialect dialect) {
  std::string vError, fError;
  const std::string_view header = ShaderHeader(dialect);
  const GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexBody, vError);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragmentBody, fError);
  std::string error;
  if (!vError.empty()) error = std::string(name) + " vertex shader: " + vError;
  else if (!fError.empty()) error = std::string(name) + " fragment shader: " + fError;
  if (error.empty()) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // id_ is kept after a failed link, and the destructor frees it.
    if (!ok) error = std::string(name) + " program: " + InfoLog(id_, true);
  }
  // Shaders attached to a program are only marked here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return error;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  // A name the program lacks gives -1, which is cached too and which glUniform calls ignore.
  if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
  return it->second;
}

}  // namespace dm
