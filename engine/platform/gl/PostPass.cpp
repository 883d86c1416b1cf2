/*
 * Turns the finished scene picture into the frame on screen. BeginScene notes the framebuffer
 * bound at that moment and redirects drawing into a half-float colour target with depth. Finish
 * runs the composite shader over that picture into the noted framebuffer, after Blur has filled
 * the half-size targets if the settings ask for blur. Each frame therefore needs BeginScene, the
 * scene's own drawing, then Finish, in that order. Resize changes the targets and the stored size
 * together, and the later steps take their viewports from that size.
 */
#include "engine/platform/gl/PostPass.h"

#include <glm/gtc/type_ptr.hpp>


namespace dm {
namespace {

// One triangle that covers the whole picture, built from gl_VertexID with no vertex buffer.
// Vertices 0, 1 and 2 give p = (0,0), (2,0), (0,2), so clip positions (-1,-1), (3,-1), (-1,3);
// after clipping, vUv runs from 0 to 1 across the visible part.
constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Nine taps of a Gaussian along one direction, weights for sigma of about two texels.
constexpr const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
layout(location = 0) out vec4 fragColor;
void main() {
  float w[5] = float[](0.227, 0.194, 0.122, 0.054, 0.016);
  vec3 c = texture(uSource, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    c += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
    c += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
  }
  fragColor = vec4(c, 1.0);
}
)";

// The scene arrives already through its tone curve (the lit and sky shaders bend light above
// the knee toward white). The player's brightness is a gamma on the result, and a dither of
// under one step of 255 keeps the night's gradients from banding; pure black and pure white
// are left exact.
constexpr const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBlurred;
uniform float uBlur;
uniform int uGrade;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uTint;
uniform float uVignette;
uniform float uGamma;
uniform float uGrain;
uniform float uTime;
layout(location = 0) out vec4 fragColor;

void main() {
  vec3 c = mix(texture(uScene, vUv).rgb, texture(uBlurred, vUv).rgb, uBlur);
  c = max(c, 0.0);
  if (uGrade != 0) {
    c *= uExposure * uTint;
    // Contrast bends the curve about mid-grey and keeps black black: a straight line through
    // mid-grey sends every value under a few percent to black, which is all of a night.
    c = 0.5 * pow(c * 2.0, vec3(uContrast));
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = max(mix(vec3(luma), c, uSaturation), 0.0);
  }
  // The vignette is the graded profile's or a Vignette effect's (the pause screen's), so it
  // darkens the edges whether or not the camera grades.
  float edge = length(vUv - 0.5) * 1.4142;
  c *= 1.0 - uVignette * smoothstep(0.35, 1.0, edge);
  c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / uGamma));
  vec2 cell = floor(gl_FragCoord.xy);
  if (uGrain > 0.0) {
    // Film grain: a new speckle every frame, strongest in the middle tones.
    float g = fract(sin(dot(cell + fract(uTime * 13.7) * 97.0, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c += g * uGrain * 4.0 * luma * (1.0 - luma);
  }
  float noise = fract(52.9829189 * fract(dot(cell, vec2(0.06711056, 0.00583715))));
  vec3 room = clamp(min(c, 1.0 - c) * 255.0, 0.0, 1.0);
  c += (noise - 0.5) / 255.0 * room;
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Makes the names on the first call and only gives the texture new storage on later ones, so a
// resize keeps the same ids. The old contents are lost, and fbo is left bound, which Resize relies
// on.
void MakeColorTarget(GLuint& fbo, GLuint& color, int w, int h) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (!color) glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  // Half floats: light above 1 survives until the tone curve.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  // The texture has a single level, while GL's default minifying filter wants mipmaps and would
  // leave it incomplete. Linear sampling also serves the blur, whose fractional steps fall between
  // texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Blur taps that reach past the border repeat the edge texel instead of bringing in the opposite
  // side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
}

}  // namespace

// error_ keeps the first failure; the blur program is not built once the composite one has failed.
PostPass::PostPass(ShaderDialect dialect) {
  error_ = composite_.Build("composite", kFullScreenVertex, kCompositeFragment, dialect);
  if (error_.empty()) error_ = blur_.Build("blur", kFullScreenVertex, kBlurFragment, dialect);
  glGenVertexArrays(1, &vao_);
}

PostPass::~PostPass() {
  glDeleteVertexArrays(1, &vao_);
  for (Target* t : {&scene_, &half_[0], &half_[1]}) {
    if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
    if (t->color) glDeleteTextures(1, &t->color);
    if (t->depth) glDeleteRenderbuffers(1, &t->depth);
  }
}

void PostPass::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  MakeColorTarget(scene_.fbo, scene_.color, width, height);
  if (!scene_.depth) glGenRenderbuffers(1, &scene_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  // Goes to scene_.fbo, which MakeColorTarget has just left bound, so this must come before the
  // loop below binds the half-size targets.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);
  for (Target& t : half_) MakeColorTarget(t.fbo, t.color, std::max(width / 2, 1), std::max(height / 2, 1));
}

void PostPass::BeginScene(int width, int height) {
  // Read before Resize, which may bind framebuffers of its own; Finish draws back into this one.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo_);
  Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, width, height);
}

// Bounces between the half-size targets: scene to half_[0], then half_[1], half_[0], half_[1]. No
// pass reads the texture it writes, and the even count of passes leaves the result in half_[1],
// where Finish looks for it. Finish must already have bound the vertex array and made texture unit
// 0 active.
void PostPass::Blur(GlStats& stats) {
  // Half size, then horizontal and vertical passes twice: a wide, cheap blur.
  const int hw = std::max(width_ / 2, 1), hh = std::max(height_ / 2, 1);
  glViewport(0, 0, hw, hh);
  blur_.Use();
  glUniform1i(blur_.Uniform("uSource"), 0);
  GLuint source = scene_.color;
  for (int pass = 0; pass < 4; ++pass) {
    Target& out = half_[pass % 2];
    glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
    glBindTexture(GL_TEXTURE_2D, source);
    // The shader reaches four steps each way, so the first pair of passes covers 6 half-size
    // texels and the second pair 12.
    const float spread = pass < 2 ? 1.5f : 3.0f;
    const glm::vec2 step = pass % 2 == 0 ? glm::vec2(spread / static_cast<float>(hw), 0.0f)
                                         : glm::vec2(0.0f, spread / static_cast<float>(hh));
    glUniform2fv(blur_.Uniform("uStep"), 1, glm::value_ptr(step));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    source = out.color;
  }
}

void PostPass::Finish(const PostSettings& settings, GlStats& stats) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
  if (settings.blur > 0.0f) Blur(stats);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
  glViewport(0, 0, width_, height_);
  composite_.Use();
  glUniform1i(composite_.Uniform("uScene"), 0);
  glUniform1i(composite_.Uniform("uBlurred"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, half_[1].color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glUniform1f(composite_.Uniform("uBlur"), settings.blur);
  glUniform1i(composite_.Uniform("uGrade"), settings.grade ? 1 : 0);
  const ProfileLook& p = settings.look;
  glUniform1f(composite_.Uniform("uExposure"), p.exposure);
  // Contrast 2.0 takes 0.25 to 0.5 * 0.5^2 = 0.125 and leaves 0.5 where it is.
  glUniform1f(composite_.Uniform("uContrast"), p.contrast);
  glUniform1f(composite_.Uniform("uSaturation"), p.saturation);
  glUniform3fv(composite_.Uniform("uTint"), 1, glm::value_ptr(glm::vec3(p.tint)));
  glUniform1f(composite_.Uniform("uVignette"), settings.vignette);
  // The shader raises the colour to 1 / brightness, so 2.0 lifts 0.25 to 0.5 and 1.0 changes
  // nothing; the value must be above zero.
  glUniform1f(composite_.Uniform("uGamma"), settings.brightness);
  glUniform1f(composite_.Uniform("uGrain"), settings.grain);
  glUniform1f(composite_.Uniform("uTime"), settings.time);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

}  // namespace dm
