/*
 * Draws the world of one FrameView with four shader programs. Draw is the entry: it renders the
 * shadow map if shadows are on, clears, paints the sky, then draws opaque batches, snow and
 * see-through batches, each step relying on the depth, blend and culling state the one before it
 * left. DrawShadowMap hands its light matrix and depth texture to the lit shader through
 * shadowMatrix_ and shadowTexture_. DrawBatch serves both the shadow and the lit pass, uploading a
 * batch's matrices and drawing all its instances in one call.
 */
#include "engine/platform/gl/ScenePass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/gl/GlResources.h"

namespace dm {
namespace {

// The model matrix arrives per instance as four column vectors, matching the glm::mat4 array that
// DrawBatch uploads. Normals go through the inverse transpose so that uneven scale keeps them at
// right angles to the surface: with scale (2,1,1) a normal (1,1,0) becomes (0.5,1,0) before the
// fragment shader normalizes it.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv * uTiling;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

// The tone curve, not a clamp: straight up to the knee (the dark and the middle keep their
// values, so a night stays as dark as it was lit) and a long shoulder above it that
// approaches white without reaching it, so a wall or a face close in the flashlight's beam
// keeps its shading. Shared by the lit surfaces and the sky.
constexpr const char* kToneCurve = R"(
vec3 ToneCurve(vec3 c) {
  const float knee = 0.5;
  vec3 over = max(c - knee, 0.0);
  vec3 shoulder = knee + over / (1.0 + over / (1.0 - knee));
  return mix(c, shoulder, step(knee, c));
}
)";

// Lambert light with a little highlight. Lamps, muzzle flashes and the flashlight fall off
// with distance as a torch does (half at kReach, gone at their range) and wrap a little
// round what they light, so the ground far down the beam still catches it; spot lights have
// a soft edge and a hot centre. Fog is the squared exponential of the distance, drifting.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform int uUnlit;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uDirectionalCount;
uniform vec3 uDirectionalToward[2];
uniform vec3 uDirectionalColor[2];
uniform int uLocalCount;
uniform vec4 uLocalPositionRange[8];
uniform vec3 uLocalColor[8];
uniform vec4 uLocalSpot[8];
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uTime;
layout(location = 0) out vec4 fragColor;

const float kReach = 10.0;  // metres at which a local light has fallen to half


float Shadow() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - 0.0015));
  return mix(1.0, lit / 9.0, uShadowStrength);
}

// The fog drifts: banks a few tens of metres across, thicker and thinner by a fifth, moving
// slowly with the wind.
float Drift() {
  vec2 p = vWorld.xz * 0.04 + vec2(uTime * 0.05, uTime * 0.02);
  return 0.9 + 0.1 * sin(p.x * 1.7 + sin(p.y * 1.3)) + 0.1 * sin(p.y * 2.1 - p.x * 0.7);
}

// How much of a spot light reaches this direction: a generated cookie, brightest on the
// axis and soft to nothing at the edge of the cone.
float Cookie(vec4 spot, vec3 fromLight) {
  float c = dot(fromLight, spot.xyz);
  float t = clamp((1.0 - c) / max(1.0 - spot.w, 0.0001), 0.0, 1.0);  // 0 on the axis, 1 at the edge
  return (1.0 - smoothstep(0.45, 1.0, t)) * (0.75 + 0.25 * exp(-t * t * 10.0));
}

void main() {
  vec4 albedo = uColor * texture(uTexture, vUv);
  vec3 color = albedo.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    vec3 light = uAmbient;
    vec3 beam = vec3(0.0);
    for (int i = 0; i < uDirectionalCount; ++i) {
      float d = max(dot(n, uDirectionalToward[i]), 0.0);
      light += uDirectionalColor[i] * d * (i == 0 ? Shadow() : 1.0);
    }
    for (int i = 0; i < uLocalCount; ++i) {
      vec3 toLight = uLocalPositionRange[i].xyz - vWorld;
      float distance = length(toLight);
      vec3 l = toLight / max(distance, 0.0001);
      float window = clamp(1.0 - pow(distance / uLocalPositionRange[i].w, 4.0), 0.0, 1.0);
      float falloff = window * window / (1.0 + distance * distance / (kReach * kReach));
      vec4 spot = uLocalSpot[i];
      if (spot.w > -1.5) falloff *= Cookie(spot, -l);
      float diffuse = max((dot(n, l) + 0.5) / 1.5, 0.0);
      float highlight = pow(max(dot(n, normalize(l + toEye)), 0.0), 24.0) * 0.25;
      beam += uLocalColor[i] * (diffuse + highlight) * falloff;
    }
    // Lamps and the flashlight carry through the murk further than the sky's light: the fog
    // that makes a night black would otherwise swallow the beam as well.
    float f = uFogDensity * length(vWorld - uCameraPosition) * Drift();
    float clear = uFog != 0 ? clamp(exp(-f * f), 0.0, 1.0) : 1.0;
    float beamClear = uFog != 0 ? clamp(exp(-0.12 * f * f), 0.0, 1.0) : 1.0;
    color = mix(uFogColor, color * light, clear) + color * beam * beamClear;
  } else if (uFog != 0 && uEmissive == vec3(0.0)) {
    // Unlit things with their own glow (the moon, eyes, lamps) show through the fog.
    float f = uFogDensity * length(vWorld - uCameraPosition);
    color = mix(uFogColor, color, clamp(exp(-f * f), 0.0, 1.0));
  }
  color += uEmissive;
  fragColor = vec4(uUnlit == 0 ? ToneCurve(color) : color, albedo.a);
}
)";

// The sky, by the direction each pixel looks: a gradient from the horizon to the zenith, a
// glow low on the side of the sun or moon (the dusk and dawn band), the moon's disc at night,
// drifting clouds, and stars where the sky is dark. The horizon stays a little lighter than the fog
// the far ground fades into, so what stands on it reads as a silhouette.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";
// Each pixel is unprojected at the near and far planes, and the difference gives its view
// direction. The gradient reaches the zenith colour early: dir.y = 0.1 gives up = 0.25 and, after
// the square root, is already halfway, and from 0.4 upward it is all zenith. Clouds sums four
// octaves of noise with weights 0.5 to 0.0625, so it stays below 0.9375, and cover starts at 0.45.
// The 0.15 added to dir.y keeps the cloud plane's division finite at the horizon. ToneCurve is not
// defined here; the constructor puts it in front.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uLightToward;
uniform vec3 uLightColor;
uniform float uStars;
uniform float uClouds;
uniform float uTime;
layout(location = 0) out vec4 fragColor;


float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float a = Hash(vec3(i, 1.0)), b = Hash(vec3(i + vec2(1.0, 0.0), 1.0));
  float c = Hash(vec3(i + vec2(0.0, 1.0), 1.0)), d = Hash(vec3(i + vec2(1.0, 1.0), 1.0));
  return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}
float Clouds(vec2 p) {
  float v = 0.0, w = 0.5;
  for (int i = 0; i < 4; ++i) {
    v += w * Noise(p);
    p = p * 2.03 + vec2(1.7, 9.2);
    w *= 0.5;
  }
  return v;
}

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = clamp(dir.y * 2.5, 0.0, 1.0);
  vec3 sky = mix(uHorizon, uZenith, sqrt(up));
  float facing = max(dot(dir, uLightToward), 0.0);
  // The band of light low on the sun's or moon's side, and the disc with its halo.
  sky += uLightColor * 0.18 * pow(facing, 3.0) * (1.0 - up);
  // The disc only at night (the moon); by day and at dusk the scene's own sun or moon shapes
  // are the disc, and the sky gives the glow.
  sky += uLightColor * (smoothstep(0.9993, 0.9996, facing) * 1.2 * uStars + pow(facing, 400.0) * 0.25);
  if (dir.y > 0.0) {
    vec2 plane = dir.xz / (dir.y + 0.15) * 1.6 + vec2(uTime * 0.02, uTime * 0.007);
    float cover = smoothstep(0.45, 0.8, Clouds(plane)) * uClouds * smoothstep(0.0, 0.25, dir.y);
    vec3 lit = mix(uHorizon, uLightColor * 0.35 + uHorizon, pow(facing, 4.0));
    // Stars: a few bright points fixed to the sky, hidden by the clouds.
    vec3 cell = floor(dir * 320.0);
    float star = step(0.998, Hash(cell)) * uStars * smoothstep(0.05, 0.3, dir.y);
    sky += vec3(0.75, 0.8, 0.9) * star * (0.5 + 0.5 * Hash(cell + 7.0)) * (1.0 - cover);
    sky = mix(sky, lit * 1.1, cover * 0.85);
  }
  fragColor = vec4(ToneCurve(sky), 1.0);
}
)";

// Snow: each flake's place comes from its instance number and the time, in a column of the
// world wrapped round the snowfall's point (so the flakes stay put as the player walks and
// new ones come in at the edges). A flake is a small round quad facing the camera, lit by the
// ambient light, the sky and the flashlight's beam, and fading into the fog.
constexpr const char* kSnowVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uTop;
uniform float uRadius;
uniform float uHeight;
uniform float uFall;
uniform float uSize;
uniform float uTime;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec3 vWorld;
out vec2 vCorner;
out float vFade;
float Hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
  float id = float(gl_InstanceID);
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 seed = vec3(Hash(id * 1.37 + 0.5), Hash(id * 7.13 + 1.0), Hash(id * 3.71 + 2.0));
  vec2 span = vec2(uRadius * 2.0);
  vec2 xz = uTop.xz + mod(seed.xy * span - uTop.xz + uRadius, span) - uRadius;
  float fallen = mod(seed.z * uHeight + uTime * uFall * (0.75 + 0.5 * seed.x), uHeight);
  xz += vec2(sin(uTime * 1.3 + id), cos(uTime * 1.1 + id * 0.7)) * 0.3;
  vec3 p = vec3(xz.x, uTop.y - fallen, xz.y) + (uCameraRight * corner.x + uCameraUp * corner.y) * uSize * 0.5;
  vWorld = p;
  vCorner = corner;
  float t = fallen / uHeight;
  vFade = smoothstep(0.0, 0.1, t) * (1.0 - smoothstep(0.85, 1.0, t));
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";
// Here r is the squared distance from the flake's centre, so corners beyond 1 are dropped and the
// alpha thins toward the rim: r = 0.5 leaves 0.75 of it. The beam rises from nothing at the cone's
// edge to full 40 percent of the way to the axis in cosine, for example from 0.90 to 0.94. The fog
// exponent is halved, so at f = 1 a flake keeps about 0.61 of its colour where a surface's sky-lit
// part, without drift, keeps 0.37.
constexpr const char* kSnowFragment = R"(
in vec3 vWorld;
in vec2 vCorner;
in float vFade;
uniform vec4 uColor;
uniform vec3 uLight;
uniform vec3 uCameraPosition;
uniform int uBeam;
uniform vec4 uBeamPositionRange;
uniform vec4 uBeamSpot;
uniform vec3 uBeamColor;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 fragColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  vec3 light = uLight;
  if (uBeam != 0) {
    vec3 fromLight = vWorld - uBeamPositionRange.xyz;
    float d = length(fromLight);
    float cone = smoothstep(uBeamSpot.w, mix(uBeamSpot.w, 1.0, 0.4), dot(fromLight / max(d, 0.0001), uBeamSpot.xyz));
    light += uBeamColor * cone / (1.0 + d * d / 100.0) * clamp(1.0 - d / uBeamPositionRange.w, 0.0, 1.0);
  }
  vec3 color = uColor.rgb * light;
  float f = uFogDensity * length(vWorld - uCameraPosition);
  if (uFog != 0) color = mix(uFogColor, color, clamp(exp(-0.5 * f * f), 0.0, 1.0));
  fragColor = vec4(color, uColor.a * (1.0 - r * r) * vFade);
}
)";

// Uses the same attribute locations as the lit vertex shader for position and model matrix, so one
// mesh vertex array works for both passes. Changing a location in one means changing it in the
// other.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0); }
)";
constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

}  // namespace

// The lit and sky fragment shaders call ToneCurve, and GLSL needs a function declared before its
// use, so its source is joined on in front. The resources are held by reference and must outlive
// this pass.
ScenePass::ScenePass(GlResources& resources, ShaderDialect dialect) : resources_(resources) {
  const std::string lit = std::string(kToneCurve) + kLitFragment, sky = std::string(kToneCurve) + kSkyFragment;
  for (auto [program, name, vs, fs] : {std::tuple{&lit_, "lit", kLitVertex, lit.c_str()},
                                       std::tuple{&sky_, "sky", kSkyVertex, sky.c_str()},
                                       std::tuple{&depth_, "depth", kDepthVertex, kDepthFragment},
                                       std::tuple{&snow_, "snow", kSnowVertex, kSnowFragment}}) {
    // The remaining programs are still built after a failure, but error_ keeps only the first
    // message.
    if (std::string e = program->Build(name, vs, fs, dialect); !e.empty() && error_.empty()) error_ = e;
  }
  // A core profile draws nothing without a bound vertex array, so the sky and the snow, which have
  // no vertex buffers, use this empty one.
  glGenVertexArrays(1, &emptyVao_);
}

ScenePass::~ScenePass() {
  glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

// Needs a current context. Blending, culling and the depth test are switched off again at the end,
// and depth writes are back on.
void ScenePass::Draw(const FrameView& view, GlStats& stats) {
  shadowOn_ = view.shadow.on;
  // Comes before everything else because it changes the viewport, which the next line sets back,
  // and computes the shadowMatrix_ that the lit shader receives below.
  if (shadowOn_) DrawShadowMap(view, stats);
  glViewport(0, 0, view.width, view.height);

  const ViewCamera& camera = view.camera;
  glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
  // With the other clear modes the colour already in the picture stays and only the depth is
  // reset.
  const bool clearColor = camera.clear == Camera::Clear::SolidColor || camera.clear == Camera::Clear::Skybox;
  glClear(GL_DEPTH_BUFFER_BIT | (clearColor ? GL_COLOR_BUFFER_BIT : 0));
  // Must come before culling is enabled: the sky's triangle winds counter-clockwise on screen, so
  // with clockwise fronts and back faces culled it would vanish.
  if (camera.clear == Camera::Clear::Skybox) DrawSky(view, stats);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed (x right, y up, z forward): outward faces wind clockwise on screen
  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(camera.projection * camera.view));
  glUniformMatrix4fv(lit_.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  glUniform3fv(lit_.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  const ViewEnvironment& e = view.environment;
  glUniform3fv(lit_.Uniform("uAmbient"), 1, glm::value_ptr(e.ambient));
  glUniform1i(lit_.Uniform("uFog"), e.fog ? 1 : 0);
  glUniform3fv(lit_.Uniform("uFogColor"), 1, glm::value_ptr(e.fogColor));
  glUniform1f(lit_.Uniform("uFogDensity"), e.fogDensity);
  glUniform1f(lit_.Uniform("uTime"), e.time);
  glUniform1i(lit_.Uniform("uTexture"), 0);
  // Set even with shadows off. Both samplers would otherwise share unit 0, and GL refuses to draw
  // when a plain and a shadow sampler of one program point at the same unit.
  glUniform1i(lit_.Uniform("uShadowMap"), 1);
  // With 0 the shader returns full light before it touches the map, so an unbound texture or a
  // shadowMatrix_ from an earlier frame does no harm to the picture.
  glUniform1i(lit_.Uniform("uShadows"), shadowOn_ ? 1 : 0);
  glUniform1f(lit_.Uniform("uShadowStrength"), view.shadow.strength);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTexture_ : 0);
  glActiveTexture(GL_TEXTURE0);
  // Uniforms go to the program in use, so this has to follow lit_.Use(). DrawBatch later adds only
  // the values that differ from batch to batch.
  SetLights(view, lit_);

  // Opaque batches go first and fill the depth buffer. What follows is tested against that depth
  // but does not write it, so one see-through surface cannot hide another; they blend in the order
  // of the list, which is therefore the caller's to choose.
  for (const MeshBatch* batch : view.opaque) DrawBatch(*batch, true, view.environment.textureQuality, stats);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (view.snow.count > 0) DrawSnow(view, stats);
  // DrawSnow leaves its own program in use, and the material uniforms DrawBatch sets would
  // otherwise go to the wrong one. The frame-wide values set earlier are still stored in lit_.
  lit_.Use();
  for (const MeshBatch* batch : view.seeThrough) DrawBatch(*batch, true, view.environment.textureQuality, stats);
  // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from being
  // cleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // A full-screen triangle that winds counter-clockwise, such as the sky's in the next frame,
  // would be culled if this stayed on, since the clockwise front-face setting remains.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// The model is used only when the shape says Model and the pointer is set; in all other cases the
// shape itself goes to Primitive.
GlMesh& ScenePass::MeshOf(const MeshBatch& batch) {
  return batch.shape == MeshShape::Model && batch.model ? resources_.ModelMesh(*batch.model)
                                                        : resources_.Primitive(batch.shape);
}

// Uploads the batch's matrices into the mesh's own instance buffer and draws them all at once. The
// buffer belongs to the mesh, not the batch, so batches sharing a mesh overwrite each other's
// matrices, and upload and draw must stay together. The caller has the right program in use: lit_
// when lit is true, depth_ otherwise.
void ScenePass::DrawBatch(const MeshBatch& batch, bool lit, int textureQuality, GlStats& stats) {
  GlMesh& mesh = MeshOf(batch);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(batch.instances.size() * sizeof(glm::mat4));
  // Capacity counts matrices, not bytes, and does not shrink here. A batch of 30 on a mesh with
  // room for 20 raises it to 60, which is 60 * 64 = 3840 bytes. The buffer keeps its name, so the
  // vertex array's attribute setup stays valid.
  if (batch.instances.size() > mesh.instanceCapacity) {
    mesh.instanceCapacity = batch.instances.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.instanceCapacity * sizeof(glm::mat4)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.instances.data());
  // The depth program has no material uniforms, so the shadow pass skips them, and textureQuality
  // with them. The texture bind goes to the active unit, which Draw leaves at 0 for uTexture.
  if (lit) {
    const MaterialLook& look = batch.look;
    glUniform4fv(lit_.Uniform("uColor"), 1, glm::value_ptr(look.color));
    glUniform3fv(lit_.Uniform("uEmissive"), 1, glm::value_ptr(glm::vec3(look.emissive)));
    glUniform2fv(lit_.Uniform("uTiling"), 1, glm::value_ptr(look.tiling));
    glUniform1i(lit_.Uniform("uUnlit"), look.unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, resources_.Picture(batch.picture, textureQuality).id);
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(batch.instances.size()));
  ++stats.drawCalls;
  ++stats.batches;
  stats.instances += batch.instances.size();
}

// Copies the lights into plain arrays, because each uniform array is sent as one contiguous block.
// Lights beyond the limits are dropped from the end of the list, so the important ones belong at
// the front. The shader declares 2 directional and 8 local entries, and the two constants must not
// exceed those. Index 0 of the directional list is the one that receives the shadow.
void ScenePass::SetLights(const FrameView& view, GlProgram& program) {
  glm::vec3 toward[kMaxDirectionalLights], dcolor[kMaxDirectionalLights];
  const int dn = std::min(static_cast<int>(view.directional.size()), kMaxDirectionalLights);
  for (int i = 0; i < dn; ++i) {
    // The view stores the way the light travels; the shader's dot product wants the way back
    // toward it.
    toward[i] = -view.directional[static_cast<size_t>(i)].direction;
    dcolor[i] = view.directional[static_cast<size_t>(i)].color;
  }
  glUniform1i(program.Uniform("uDirectionalCount"), dn);
  if (dn > 0) {
    glUniform3fv(program.Uniform("uDirectionalToward"), dn, glm::value_ptr(toward[0]));
    glUniform3fv(program.Uniform("uDirectionalColor"), dn, glm::value_ptr(dcolor[0]));
  }
  const int ln = std::min(static_cast<int>(view.local.size()), kMaxLocalLights);
  glm::vec4 positions[kMaxLocalLights], spots[kMaxLocalLights];
  glm::vec3 colors[kMaxLocalLights];
  for (int i = 0; i < ln; ++i) {
    const ViewLight& l = view.local[static_cast<size_t>(i)];
    // The range is the divisor in the shader's cut-off window, so it must not be zero. With a
    // range of 20, a light 10 away gets window 1 - 0.5^4 = 0.9375, squared about 0.88, then halved
    // by the distance term to about 0.44.
    positions[i] = glm::vec4(l.position, l.range);
    colors[i] = l.color;
    // No cosine is below -1, so -2 marks a light without a cone, and the shader skips Cookie for
    // anything not above -1.5. For a spot with cosHalfAngle 0.9, a direction at cosine 0.95 lies
    // at t = 0.5 and receives about 0.75 of the light.
    spots[i] = l.IsSpot() ? glm::vec4(l.direction, l.cosHalfAngle) : glm::vec4(0, 0, 0, -2.0f);
  }
  glUniform1i(program.Uniform("uLocalCount"), ln);
  if (ln > 0) {
    glUniform4fv(program.Uniform("uLocalPositionRange"), ln, glm::value_ptr(positions[0]));
    glUniform3fv(program.Uniform("uLocalColor"), ln, glm::value_ptr(colors[0]));
    glUniform4fv(program.Uniform("uLocalSpot"), ln, glm::value_ptr(spots[0]));
  }
}

// The shader places flakes from their instance number and wraps them round snow.top. With radius
// 10 the span is 20: a flake whose seed puts it at x = 5 stays at 5 while top.x goes from 0 to 12,
// and at top.x = 16 it reappears at 25, on the far side. Radius and height are divisors in that
// wrapping and must be above zero. Blending and the depth mask are already set by Draw.
void ScenePass::DrawSnow(const FrameView& view, GlStats& stats) {
  const ViewCamera& camera = view.camera;
  const ViewSnow& snow = view.snow;
  const ViewEnvironment& e = view.environment;
  snow_.Use();
  glUniformMatrix4fv(snow_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(camera.projection * camera.view));
  glUniform3fv(snow_.Uniform("uTop"), 1, glm::value_ptr(snow.top));
  glUniform1f(snow_.Uniform("uRadius"), snow.radius);
  glUniform1f(snow_.Uniform("uHeight"), snow.height);
  glUniform1f(snow_.Uniform("uFall"), snow.fallSpeed);
  glUniform1f(snow_.Uniform("uSize"), snow.flakeSize);
  glUniform1f(snow_.Uniform("uTime"), e.time);
  // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes the
  // column first, so row 0 is view[0][0], view[1][0], view[2][0].
  const glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
  const glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
  glUniform3fv(snow_.Uniform("uCameraRight"), 1, glm::value_ptr(right));
  glUniform3fv(snow_.Uniform("uCameraUp"), 1, glm::value_ptr(up));
  glUniform4fv(snow_.Uniform("uColor"), 1, glm::value_ptr(snow.color));
  // A flake faces every way at once: the ambient light and half the sky's.
  glm::vec3 light = e.ambient;
  for (const ViewLight& d : view.directional) light += d.color * 0.5f;
  glUniform3fv(snow_.Uniform("uLight"), 1, glm::value_ptr(light));
  glUniform3fv(snow_.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  // Only the first local light can light the snow, and only if it is a spot, so the flashlight has
  // to lead the list to show in the flakes.
  const bool beam = !view.local.empty() && view.local.front().IsSpot();
  glUniform1i(snow_.Uniform("uBeam"), beam ? 1 : 0);
  if (beam) {
    const ViewLight& l = view.local.front();
    glUniform4fv(snow_.Uniform("uBeamPositionRange"), 1, glm::value_ptr(glm::vec4(l.position, l.range)));
    glUniform4fv(snow_.Uniform("uBeamSpot"), 1, glm::value_ptr(glm::vec4(l.direction, l.cosHalfAngle)));
    glUniform3fv(snow_.Uniform("uBeamColor"), 1, glm::value_ptr(l.color));
  }
  glUniform1i(snow_.Uniform("uFog"), e.fog ? 1 : 0);
  glUniform3fv(snow_.Uniform("uFogColor"), 1, glm::value_ptr(e.fogColor));
  glUniform1f(snow_.Uniform("uFogDensity"), e.fogDensity);
  // Flakes are flat quads that must show whichever way they wind. Culling goes back on for the
  // see-through batches that follow.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, snow.count);
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
  stats.instances += static_cast<size_t>(snow.count);
}

// Sends the inverse of the same matrix the meshes use, so the directions the shader recovers line
// up with the drawn world.
void ScenePass::DrawSky(const FrameView& view, GlStats& stats) {
  const ViewCamera& camera = view.camera;
  sky_.Use();
  glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(camera.projection * camera.view)));
  glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(view.environment.zenith));
  glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(view.environment.horizon));
  glUniform3fv(sky_.Uniform("uLightToward"), 1, glm::value_ptr(view.environment.skyLightToward));
  glUniform3fv(sky_.Uniform("uLightColor"), 1, glm::value_ptr(view.environment.skyLightColor));
  glUniform1f(sky_.Uniform("uStars"), view.environment.stars);
  glUniform1f(sky_.Uniform("uClouds"), view.environment.clouds);
  glUniform1f(sky_.Uniform("uTime"), view.environment.time);
  // The sky lies at depth 0.9999 in clip space, just inside the cleared value, so it passes
  // GL_LESS if the shadow pass left the test on. Without writes, even the farthest geometry can
  // still draw over it.
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

// Gives the depth texture new storage only when the requested size differs from the current one;
// the names are made once and reused.
void ScenePass::EnsureShadowTarget(int size) {
  if (shadowSize_ == size) return;
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The lit shader reads this through a sampler2DShadow, which needs comparison mode for defined
  // results. GL_LEQUAL yields 1 where the surface is no farther from the light than the stored
  // depth, meaning lit; the shader averages nine such taps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  shadowSize_ = size;
}

// Renders the casters' depth as seen along the light, in a square box around shadow.centre that
// reaches shadow.distance to each side. Surfaces outside the box count as lit in the shader. The
// map has a fixed number of texels, so a longer distance spreads them thinner: 2048 texels over a
// distance of 40 make about 4 cm each.
void ScenePass::DrawShadowMap(const FrameView& view, GlStats& stats) {
  const ViewShadow& shadow = view.shadow;
  const float reach = shadow.distance;
  EnsureShadowTarget(shadow.resolution);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  const glm::vec3 dir = shadow.direction;
  // lookAt cannot build its axes when the up vector is parallel to the view direction, so a light
  // within about 8 degrees of vertical takes z as up instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye stands two reaches back from the centre and the box is four deep, which puts the
  // centre in the middle. With a reach of 40 the eye is 80 away and depths run from 0.1 to 160, so
  // casters up to almost 80 on the light's side are caught. This expects a direction of unit
  // length.
  const glm::mat4 lightView = glm::lookAt(shadow.centre - dir * reach * 2.0f, shadow.centre, up);
  const glm::mat4 lightProjection = glm::ortho(-reach, reach, -reach, reach, 0.1f, reach * 4.0f);
  shadowMatrix_ = lightProjection * lightView;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that a surface does not
  // shadow itself in stripes. The lit shader subtracts a further 0.0015 when it compares; larger
  // values detach shadows from their casters.
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  // See-through batches cast no shadow. Batches drawn here count in the stats as well, so a caster
  // is counted once for this pass and again when Draw lights it.
  for (const MeshBatch* batch : view.opaque)
    if (batch->castShadows) DrawBatch(*batch, false, 0, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace dm
