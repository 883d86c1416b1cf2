/*
 * Streams the frame's interface vertices into one buffer and draws them as alpha-blended triangles
 * placed in pixels. The constructor builds the program and records the vertex layout once. Each
 * Draw then refreshes the font texture if it is out of date, refills the buffer, sets the GL state
 * it relies on and walks the runs in order, so a later run paints over an earlier one.
 * Construction, drawing and destruction all need the GL context to be current.
 */
#include "engine/platform/gl/UiPass.h"

#include <cstddef>

#include "engine/platform/gl/GlResources.h"
#include "engine/render/FontAtlas.h"

namespace dm {
namespace {

// Turns pixel positions, with the origin at the top left, into clip space, flipping y. On an 800
// by 600 screen (200, 150) becomes (200 / 800 * 2 - 1, 1 - 150 / 600 * 2) = (-0.5, 0.5).
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

UiPass::UiPass(GlResources& resources, ShaderDialect dialect) : resources_(resources) {
  error_ = program_.Build("interface", kVertex, kFragment, dialect);
  glGenTextures(1, &fontTexture_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the attribute pointers are set, since each pointer call stores
  // the current buffer in the vertex array. Draw may later resize the storage, but the buffer name
  // stays the same, so this layout remains valid.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(InterfaceVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, color)));
  glBindVertexArray(0);
}

UiPass::~UiPass() {
  glDeleteTextures(1, &fontTexture_);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

void UiPass::UploadFont(const FontAtlas& font) {
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  const std::vector<uint8_t>& rgba = font.Rgba();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.empty() ? nullptr : rgba.data());
  // Comes before glGenerateMipmap, which makes no levels beyond this maximum.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, FontAtlas::kMipLevels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  uploaded_ = &font;
  uploadedVersion_ = font.Version();
}

void UiPass::Draw(const FrameView& view, GlStats& stats) {
  const InterfaceQuads& quads = view.interface;
  if (quads.vertices.empty()) return;
  // A glyph added since the last upload (a letter first seen this frame) sends the texture again.
  if (view.font && (view.font != uploaded_ || view.font->Version() != uploadedVersion_)) UploadFont(*view.font);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = quads.vertices.size() * sizeof(InterfaceVertex);
  // Growing to twice the need avoids a reallocation for each small increase: a frame of 1000 bytes
  // reserves 2000, so a later one of 1500 fits. The storage never shrinks.
  if (bytes > bufferCapacity_) {
    bufferCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.vertices.data());
  glViewport(0, 0, view.width, view.height);
  // Without a depth test the order of the runs alone decides what is on top, and without culling
  // the winding of the triangles does not matter.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(view.width), static_cast<float>(view.height));
  glUniform1i(program_.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  for (const InterfaceRun& run : quads.runs) {
    glBindTexture(GL_TEXTURE_2D, run.font ? fontTexture_
                                          : resources_.Picture(run.picture, view.environment.textureQuality).id);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace dm
