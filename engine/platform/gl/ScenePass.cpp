#include "engine/platform/gl/ScenePass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/MathUtil.h"
#include "engine/world/World.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dm {
namespace {

constexpr int kMaxDirectional = 2;
constexpr int kMaxLocal = 8;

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

// Lambert light with a little highlight; local lights fade to nothing at their range, spot
// lights have a soft edge. Fog is the squared exponential of the distance.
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
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float Shadow() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - 0.0015));
  return lit / 9.0;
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
      float fade = clamp(1.0 - distance / uLocalPositionRange[i].w, 0.0, 1.0);
      float falloff = fade * fade / (1.0 + 0.02 * distance * distance);
      vec4 spot = uLocalSpot[i];
      if (spot.w > -1.5) falloff *= smoothstep(spot.w, mix(spot.w, 1.0, 0.35), dot(-l, spot.xyz));
      float diffuse = max(dot(n, l), 0.0);
      float highlight = pow(max(dot(n, normalize(l + toEye)), 0.0), 24.0) * 0.25;
      beam += uLocalColor[i] * (diffuse + highlight) * falloff;
    }
    // Lamps and the flashlight carry through the murk further than the sky's light: the fog
    // that makes a night black would otherwise swallow the beam as well.
    float f = uFogDensity * length(vWorld - uCameraPosition);
    float clear = uFog != 0 ? clamp(exp(-f * f), 0.0, 1.0) : 1.0;
    float beamClear = uFog != 0 ? clamp(exp(-0.25 * f * f), 0.0, 1.0) : 1.0;
    color = mix(uFogColor, color * light, clear) + color * beam * beamClear;
  } else if (uFog != 0 && uEmissive == vec3(0.0)) {
    // Unlit things with their own glow (the moon, eyes, lamps) show through the fog.
    float f = uFogDensity * length(vWorld - uCameraPosition);
    color = mix(uFogColor, color, clamp(exp(-f * f), 0.0, 1.0));
  }
  color += uEmissive;
  fragColor = vec4(color, albedo.a);
}
)";

// The sky: a gradient from the horizon (the fog's colour when there is fog) to the zenith,
// by the direction each pixel looks.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = clamp(dir.y * 2.5, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, up), 1.0);
}
)";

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

glm::vec3 Rgb(const glm::vec4& c) { return glm::vec3(c); }

}  // namespace

glm::mat4 ViewMatrix(const Camera& camera) {
  // Cameras look along their +Z; OpenGL's eye looks along -Z.
  const SceneObject& o = camera.object();
  const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
  return glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(rigid);
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect) {
  return glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect,
                          std::max(camera.nearClipPlane, 0.001f), std::max(camera.farClipPlane, camera.nearClipPlane + 0.01f));
}

ScenePass::ScenePass(GlResources& resources, ShaderDialect dialect) : resources_(resources) {
  for (auto [program, name, vs, fs] : {std::tuple{&lit_, "lit", kLitVertex, kLitFragment},
                                       std::tuple{&sky_, "sky", kSkyVertex, kSkyFragment},
                                       std::tuple{&depth_, "depth", kDepthVertex, kDepthFragment}}) {
    if (std::string e = program->Build(name, vs, fs, dialect); !e.empty() && error_.empty()) error_ = e;
  }
  glGenVertexArrays(1, &emptyVao_);
}

ScenePass::~ScenePass() {
  glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

const MaterialLook& ScenePass::Look(World& world, const Asset* material) {
  auto it = looks_.find(material);
  if (it != looks_.end()) return it->second;
  MaterialLook look;
  if (material) {
    if (std::string error = ReadMaterialLook(world.assets(), *material, look); !error.empty()) {
      world.log().Line("Render error: " + error);
      look = MaterialLook{};
      look.color = {1.0f, 0.0f, 1.0f, 1.0f};  // a wrong material shows, it does not hide
    }
  }
  return looks_.emplace(material, look).first->second;
}

void ScenePass::Prepare(World& world, Camera& camera, float aspect) {
  camera_ = &camera;
  view_ = ViewMatrix(camera);
  projection_ = ProjectionMatrix(camera, aspect);
  cameraPosition_ = camera.object().Position();
  for (auto& [key, batch] : batches_) batch.instances.clear();
  const float farClip = camera.farClipPlane;
  // A camera does not see the body that carries it (the avatar's own figure would fill the
  // view from inside); what hangs under the camera itself, the hands and weapons, it does see.
  const SceneObject* carrier = camera.object().Root();
  auto ownBody = [&](const SceneObject& o) {
    if (carrier == &camera.object()) return false;
    for (const SceneObject* p = &o; p; p = p->Parent()) {
      if (p == &camera.object()) return false;
      if (p == carrier) return true;
    }
    return false;
  };
  for (Component* c : world.FindComponents(MeshRenderer::StaticType())) {
    auto* renderer = static_cast<MeshRenderer*>(c);
    if (!renderer->IsActiveAndEnabled() || renderer->object().IsStaged()) continue;
    const SceneObject& o = renderer->object();
    if (ownBody(o)) continue;
    const glm::mat4 model = o.LocalToWorld() * glm::translate(glm::mat4(1.0f), renderer->center) *
                            glm::mat4_cast(EulerToQuat(renderer->rotation)) * glm::scale(glm::mat4(1.0f), renderer->size);
    const glm::vec3 at(model[3]);
    const float distance = glm::length(at - cameraPosition_);
    // Far beyond the far clip there is nothing to draw (shapes are a few units across).
    if (distance > farClip + 200.0f) continue;
    GlMesh* mesh = renderer->mesh == MeshShape::Model && renderer->model ? &resources_.ModelMesh(*renderer->model.asset)
                                                                         : &resources_.Primitive(renderer->mesh);
    Batch& batch = batches_[{mesh, renderer->material.asset}];
    if (batch.instances.empty()) batch.distance = distance;
    batch.mesh = mesh;
    batch.material = renderer->material.asset;
    batch.castShadows = batch.castShadows || renderer->castShadows;
    batch.distance = std::min(batch.distance, distance);
    batch.instances.push_back(model);
  }
}

void ScenePass::Draw(World& world, int width, int height, GlStats& stats) {
  const Display& display = world.display();
  const QualityLevel& quality = display.CurrentQuality();
  shadowsOn_ = quality.shadows && quality.shadowDistance > 0.0f;
  if (shadowsOn_) DrawShadowMap(world, stats);
  glViewport(0, 0, width, height);

  const Camera& camera = *camera_;
  const glm::vec4 clear = camera.clearFlags == Camera::Clear::SolidColor ? camera.backgroundColor
                          : display.renderSettings.fog                  ? display.renderSettings.fogColor
                                                                        : glm::vec4(0, 0, 0, 1);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  const bool clearColor = camera.clearFlags == Camera::Clear::SolidColor || camera.clearFlags == Camera::Clear::Skybox;
  glClear(GL_DEPTH_BUFFER_BIT | (clearColor ? GL_COLOR_BUFFER_BIT : 0));
  if (camera.clearFlags == Camera::Clear::Skybox) DrawSky(world, stats);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed (x right, y up, z forward): outward faces wind clockwise on screen
  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(projection_ * view_));
  glUniformMatrix4fv(lit_.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  glUniform3fv(lit_.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition_));
  const RenderSettings& rs = display.renderSettings;
  glUniform3fv(lit_.Uniform("uAmbient"), 1, glm::value_ptr(Rgb(rs.ambientLight)));
  glUniform1i(lit_.Uniform("uFog"), rs.fog ? 1 : 0);
  glUniform3fv(lit_.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(rs.fogColor)));
  glUniform1f(lit_.Uniform("uFogDensity"), rs.fogDensity);
  glUniform1i(lit_.Uniform("uTexture"), 0);
  glUniform1i(lit_.Uniform("uShadowMap"), 1);
  glUniform1i(lit_.Uniform("uShadows"), shadowsOn_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTexture_ : 0);
  glActiveTexture(GL_TEXTURE0);
  SetLights(world, lit_);

  std::vector<Batch*> see_through;
  for (auto& [key, batch] : batches_) {
    if (batch.instances.empty()) continue;
    if (Look(world, batch.material).Transparent()) see_through.push_back(&batch);
    else DrawBatch(batch, lit_, stats);
  }
  std::sort(see_through.begin(), see_through.end(), [](const Batch* a, const Batch* b) { return a->distance > b->distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (Batch* batch : see_through) DrawBatch(*batch, lit_, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void ScenePass::DrawBatch(Batch& batch, GlProgram& program, GlStats& stats) {
  GlMesh& mesh = *batch.mesh;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(batch.instances.size() * sizeof(glm::mat4));
  if (batch.instances.size() > mesh.instanceCapacity) {
    mesh.instanceCapacity = batch.instances.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.instanceCapacity * sizeof(glm::mat4)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.instances.data());
  if (&program == &lit_) {
    const MaterialLook& look = looks_.at(batch.material);
    glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(look.color));
    glUniform3fv(program.Uniform("uEmissive"), 1, glm::value_ptr(Rgb(look.emissive)));
    glUniform2fv(program.Uniform("uTiling"), 1, glm::value_ptr(look.tiling));
    glUniform1i(program.Uniform("uUnlit"), look.unlit ? 1 : 0);
    const Asset* picture = look.texture.empty() ? nullptr : camera_->world().assets().Find("picture", look.texture);
    glBindTexture(GL_TEXTURE_2D, resources_.Picture(picture, camera_->world().display().CurrentQuality().textureQuality).id);
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(batch.instances.size()));
  ++stats.drawCalls;
  ++stats.batches;
  stats.instances += batch.instances.size();
}

void ScenePass::SetLights(World& world, GlProgram& program) {
  struct Local {
    glm::vec4 positionRange;
    glm::vec3 color;
    glm::vec4 spot;
    float priority;
  };
  std::vector<Light*> directional;
  std::vector<Local> locals;
  for (Component* c : world.FindComponents(Light::StaticType())) {
    auto* light = static_cast<Light*>(c);
    if (!light->IsActiveAndEnabled() || light->intensity <= 0.0f) continue;
    const SceneObject& o = light->object();
    const glm::vec3 color = Rgb(light->color) * light->intensity;
    if (light->kind == Light::Kind::Directional) {
      directional.push_back(light);
      continue;
    }
    const glm::vec3 p = o.Position();
    const bool spot = light->kind == Light::Kind::Spot;
    const float cosHalf = std::cos(glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f));
    // The flashlight and the lights nearest the eye matter most; the rest wait their turn.
    const float priority = glm::length(p - cameraPosition_) - (spot ? 1000.0f : 0.0f);
    locals.push_back({glm::vec4(p, std::max(light->range, 0.01f)), color,
                      spot ? glm::vec4(glm::normalize(o.Forward()), cosHalf) : glm::vec4(0, 0, 0, -2.0f), priority});
  }
  std::sort(directional.begin(), directional.end(), [](Light* a, Light* b) { return a->intensity > b->intensity; });
  std::sort(locals.begin(), locals.end(), [](const Local& a, const Local& b) { return a.priority < b.priority; });
  glm::vec3 toward[kMaxDirectional], dcolor[kMaxDirectional];
  const int dn = std::min(static_cast<int>(directional.size()), kMaxDirectional);
  for (int i = 0; i < dn; ++i) {
    toward[i] = -glm::normalize(directional[static_cast<size_t>(i)]->object().Forward());
    dcolor[i] = Rgb(directional[static_cast<size_t>(i)]->color) * directional[static_cast<size_t>(i)]->intensity;
  }
  glUniform1i(program.Uniform("uDirectionalCount"), dn);
  if (dn > 0) {
    glUniform3fv(program.Uniform("uDirectionalToward"), dn, glm::value_ptr(toward[0]));
    glUniform3fv(program.Uniform("uDirectionalColor"), dn, glm::value_ptr(dcolor[0]));
  }
  const int ln = std::min(static_cast<int>(locals.size()), kMaxLocal);
  glm::vec4 positions[kMaxLocal], spots[kMaxLocal];
  glm::vec3 colors[kMaxLocal];
  for (int i = 0; i < ln; ++i) {
    positions[i] = locals[static_cast<size_t>(i)].positionRange;
    colors[i] = locals[static_cast<size_t>(i)].color;
    spots[i] = locals[static_cast<size_t>(i)].spot;
  }
  glUniform1i(program.Uniform("uLocalCount"), ln);
  if (ln > 0) {
    glUniform4fv(program.Uniform("uLocalPositionRange"), ln, glm::value_ptr(positions[0]));
    glUniform3fv(program.Uniform("uLocalColor"), ln, glm::value_ptr(colors[0]));
    glUniform4fv(program.Uniform("uLocalSpot"), ln, glm::value_ptr(spots[0]));
  }
}

void ScenePass::DrawSky(World& world, GlStats& stats) {
  const RenderSettings& rs = world.display().renderSettings;
  MaterialLook zenith;
  zenith.color = {0.05f, 0.07f, 0.12f, 1.0f};
  if (const Asset* sky = world.assets().Find("material", rs.skybox)) zenith = Look(world, sky);
  const glm::vec3 horizon = rs.fog ? Rgb(rs.fogColor) : Rgb(zenith.color) * 1.6f;
  sky_.Use();
  glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(projection_ * view_)));
  glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(Rgb(zenith.color)));
  glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  shadowSize_ = size;
}

void ScenePass::DrawShadowMap(World& world, GlStats& stats) {
  Light* sun = nullptr;
  for (Component* c : world.FindComponents(Light::StaticType())) {
    auto* light = static_cast<Light*>(c);
    if (light->IsActiveAndEnabled() && light->kind == Light::Kind::Directional &&
        (!sun || light->intensity > sun->intensity))
      sun = light;
  }
  if (!sun) {
    shadowsOn_ = false;
    return;
  }
  const QualityLevel& quality = world.display().CurrentQuality();
  const float reach = quality.shadowDistance;
  EnsureShadowTarget(quality.shadowDistance > 60.0f ? 2048 : 1024);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  const glm::vec3 dir = glm::normalize(sun->object().Forward());
  const glm::vec3 centre = cameraPosition_ + glm::normalize(camera_->object().Forward()) * (reach * 0.4f);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAt(centre - dir * reach * 2.0f, centre, up);
  const glm::mat4 lightProjection = glm::ortho(-reach, reach, -reach, reach, 0.1f, reach * 4.0f);
  shadowMatrix_ = lightProjection * lightView;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  for (auto& [key, batch] : batches_)
    if (!batch.instances.empty() && batch.castShadows && !Look(world, batch.material).Transparent())
      DrawBatch(batch, depth_, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace dm
