#include "engine/render/FrameViewBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Assets.h"
#include "engine/core/MathUtil.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/WorldServices.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/ScreenBlur.h"
#include "engine/render/SnowFall.h"
#include "engine/render/Vignette.h"
#include "engine/scene/SceneObject.h"

namespace dm {
namespace {

// The stored preference the game's settings write; 1 neutral, 0.5 to 2.
constexpr const char* kBrightnessKey = "Brightness";

glm::vec3 Rgb(const glm::vec4& c) { return glm::vec3(c); }

// The six planes of a view-projection, each as (normal, offset) with the inside positive.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
      row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

bool SphereInside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

// Shapes smaller than this are props (bodies, crates, pick-ups) that the quality level's draw
// distance leaves out; the ground, walls and houses are always drawn to the far plane.
constexpr float kPropSize = 6.0f;

// How far props are drawn: 60 m at the "High" level's bias of 1, scaled by the level's bias,
// but never nearer than where the fog has all but swallowed them even in the flashlight's
// beam (which the fog dims least: 3 % left at 5.4 / density), so nothing pops in the beam.
float PropDrawDistance(const Display& display) {
  const float byQuality = 60.0f * std::max(display.CurrentQuality().lodBias, 0.1f);
  const RenderSettings& rs = display.renderSettings;
  const float fogged = rs.fog && rs.fogDensity > 0.0f ? 5.4f / rs.fogDensity : 0.0f;
  return std::max(byQuality, fogged);
}

// The lamps, flashes and fires a frame is lit by at each quality level (its pixel light
// count): the flashlight's beam and glow always, more of the nearest lamps above.
size_t LocalLightBudget(const QualityLevel& quality) {
  return static_cast<size_t>(std::clamp(2 + 2 * quality.pixelLightCount, 2, kMaxLocalLights));
}

// A camera does not see the body that carries it (the avatar's own figure would fill the
// view from inside); what hangs under the camera itself, the hands and weapons, it does see.
bool OwnBody(const SceneObject& o, const SceneObject& eye, const SceneObject* carrier) {
  if (carrier == &eye) return false;
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    if (p == &eye) return false;
    if (p == carrier) return true;
  }
  return false;
}

}  // namespace

FrameViewBuilder::FrameViewBuilder(const std::string& fontFile, std::unique_ptr<InterfaceSource> interface)
    : interface_(std::move(interface)) {
  error_ = font_.Bake(fontFile);
  view_.font = &font_;
}

const FrameView& FrameViewBuilder::Build(WorldServices& world, int width, int height) {
  view_.width = width;
  view_.height = height;
  view_.opaque.clear();
  view_.seeThrough.clear();
  view_.directional.clear();
  view_.local.clear();
  view_.shadow = {};
  view_.snow = {};
  view_.post = {};
  const Camera* camera = Camera::Main(world);  // the active, enabled camera of highest depth draws
  view_.hasCamera = camera != nullptr;
  ReadEnvironment(world);
  if (camera) {
    ChooseCamera(world, *camera);
    CollectMeshes(world, *camera);
    CollectLights(world);
    ReadSnow(world);
    ReadPost(world, *camera);
  }
  view_.caption = caption;
  if (interface_) interface_->Paint(world, font_, view_);
  return view_;
}

void FrameViewBuilder::ChooseCamera(WorldServices& world, const Camera& camera) {
  ViewCamera& c = view_.camera;
  c.view = camera.ViewMatrix();
  c.projection = camera.ProjectionMatrix(static_cast<float>(view_.width) / static_cast<float>(std::max(view_.height, 1)));
  c.position = camera.object().Position();
  c.forward = glm::normalize(camera.object().Forward());
  if (freeCamera.active) {
    // The same convention as Camera::ViewMatrix: the eye looks along its +Z.
    const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), freeCamera.position) * glm::mat4_cast(freeCamera.rotation);
    c.view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(rigid);
    c.position = freeCamera.position;
    c.forward = glm::normalize(freeCamera.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
  }
  c.clear = camera.clearFlags;
  c.farPlane = camera.FarPlane();
  const RenderSettings& rs = world.display().renderSettings;
  c.clearColor = camera.clearFlags == Camera::Clear::SolidColor ? Rgb(camera.backgroundColor)
                 : rs.fog                                      ? Rgb(rs.fogColor)
                                                               : glm::vec3(0.0f);
}

const MeshBatch& FrameViewBuilder::Look(WorldServices& world, const Asset* material) {
  auto it = looks_.find(material);
  if (it != looks_.end()) return it->second;
  MeshBatch look;
  if (material) {
    if (std::string error = ReadMaterialLook(world.assets(), *material, look.look); !error.empty()) {
      world.log().Line("Render error: " + error);
      look.look = MaterialLook{};
      look.look.color = {1.0f, 0.0f, 1.0f, 1.0f};  // a wrong material shows, it does not hide
    }
  }
  look.material = material;
  look.picture = look.look.texture.empty() ? nullptr : world.assets().Find("picture", look.look.texture);
  return looks_.emplace(material, look).first->second;
}

void FrameViewBuilder::CollectMeshes(WorldServices& world, const Camera& camera) {
  for (auto& [key, batch] : batches_) batch.instances.clear();
  const glm::vec3 eye = view_.camera.position;
  const float farClip = camera.farClipPlane;
  const float propReach = PropDrawDistance(world.display());
  const std::array<glm::vec4, 6> planes = FrustumPlanes(view_.camera.projection * view_.camera.view);
  const SceneObject* carrier = camera.object().Root();
  for (Component* c : world.FindComponents(MeshRenderer::StaticType())) {
    auto* renderer = static_cast<MeshRenderer*>(c);
    if (!renderer->IsActiveAndEnabled() || renderer->object().IsStaged()) continue;
    const SceneObject& o = renderer->object();
    if (!freeCamera.active && OwnBody(o, camera.object(), carrier)) continue;
    const glm::mat4 model = o.LocalToWorld() * glm::translate(glm::mat4(1.0f), renderer->center) *
                            glm::mat4_cast(EulerToQuat(renderer->rotation)) * glm::scale(glm::mat4(1.0f), renderer->size);
    const glm::vec3 at(model[3]);
    const float distance = glm::length(at - eye);
    // Far beyond the far clip there is nothing to draw (shapes are a few units across).
    if (distance > farClip + 200.0f) continue;
    const bool isModel = renderer->mesh == MeshShape::Model && renderer->model;
    // A primitive out of view is left out; a shadow caster only well out of view, since its
    // shadow may still fall into it. Models are of any size, so they are always drawn.
    if (!isModel) {
      const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
      if (scale < kPropSize && distance > propReach) continue;
      const float margin = renderer->castShadows ? 10.0f : 0.0f;
      if (!SphereInside(planes, at, 1.25f * scale + margin)) continue;
    }
    const BatchKey key{isModel ? MeshShape::Model : renderer->mesh, isModel ? renderer->model.asset : nullptr,
                       renderer->material.asset};
    auto found = batches_.find(key);
    if (found == batches_.end()) {
      MeshBatch fresh = Look(world, renderer->material.asset);
      fresh.shape = std::get<0>(key);
      fresh.model = std::get<1>(key);
      found = batches_.emplace(key, std::move(fresh)).first;
    }
    MeshBatch& batch = found->second;
    if (batch.instances.empty()) {
      batch.distance = distance;
      batch.castShadows = false;
    }
    batch.castShadows = batch.castShadows || renderer->castShadows;
    batch.distance = std::min(batch.distance, distance);
    batch.instances.push_back(model);
  }
  for (const auto& [key, batch] : batches_) {
    if (batch.instances.empty()) continue;
    (batch.look.Transparent() ? view_.seeThrough : view_.opaque).push_back(&batch);
  }
  std::sort(view_.seeThrough.begin(), view_.seeThrough.end(),
            [](const MeshBatch* a, const MeshBatch* b) { return a->distance > b->distance; });
}

void FrameViewBuilder::CollectLights(WorldServices& world) {
  struct Ranked {
    ViewLight light;
    float priority;
  };
  std::vector<std::pair<float, const Light*>> directional;
  std::vector<Ranked> locals;
  const glm::vec3 eye = view_.camera.position;
  for (Component* c : world.FindComponents(Light::StaticType())) {
    const auto* light = static_cast<const Light*>(c);
    if (!light->IsActiveAndEnabled() || light->intensity <= 0.0f) continue;
    if (light->kind == Light::Kind::Directional) {
      directional.emplace_back(light->intensity, light);
      continue;
    }
    const SceneObject& o = light->object();
    ViewLight v;
    v.position = o.Position();
    v.direction = glm::normalize(o.Forward());
    v.color = Rgb(light->color) * light->intensity;
    v.range = std::max(light->range, 0.01f);
    const bool spot = light->kind == Light::Kind::Spot;
    if (spot) v.cosHalfAngle = std::cos(glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f));
    // The flashlight and the lights nearest the eye matter most; the rest wait their turn.
    locals.push_back({v, glm::length(v.position - eye) - (spot ? 1000.0f : 0.0f)});
  }
  std::stable_sort(directional.begin(), directional.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::stable_sort(locals.begin(), locals.end(), [](const Ranked& a, const Ranked& b) { return a.priority < b.priority; });
  for (size_t i = 0; i < directional.size() && i < static_cast<size_t>(kMaxDirectionalLights); ++i) {
    const Light& light = *directional[i].second;
    ViewLight v;
    v.direction = glm::normalize(light.object().Forward());
    v.color = Rgb(light.color) * light.intensity;
    view_.directional.push_back(v);
  }
  const size_t budget = LocalLightBudget(world.display().CurrentQuality());
  for (size_t i = 0; i < locals.size() && i < budget; ++i)
    view_.local.push_back(locals[i].light);
  ChooseShadow(world, directional.empty() ? nullptr : directional.front().second);
  if (!view_.directional.empty()) {
    const ViewLight& sky = view_.directional.front();
    view_.environment.skyLightToward = -sky.direction;
    view_.environment.skyLightColor = sky.color / std::max({sky.color.r, sky.color.g, sky.color.b, 1.0f});
  }
}

void FrameViewBuilder::ChooseShadow(WorldServices& world, const Light* sun) {
  const QualityLevel& quality = world.display().CurrentQuality();
  ViewShadow& s = view_.shadow;
  // A light whose shadows are switched to nothing (maximum optimisation) casts none at all.
  s.on = sun && quality.shadows && quality.shadowDistance > 0.0f && sun->shadowStrength > 0.0f;
  if (!s.on) return;
  s.distance = quality.shadowDistance;
  // A longer shadow distance spreads the map's texels wider, so the finer levels get more.
  s.resolution = quality.shadowDistance >= 70.0f ? 4096 : quality.shadowDistance >= 40.0f ? 2048 : 1024;
  s.strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
  s.direction = glm::normalize(sun->object().Forward());
  s.centre = view_.camera.position + view_.camera.forward * (s.distance * 0.4f);
}

void FrameViewBuilder::ReadEnvironment(WorldServices& world) {
  const Display& display = world.display();
  const RenderSettings& rs = display.renderSettings;
  ViewEnvironment& e = view_.environment;
  e.ambient = Rgb(rs.ambientLight);
  e.fog = rs.fog;
  e.fogColor = Rgb(rs.fogColor);
  e.fogDensity = rs.fogDensity;
  e.textureQuality = display.CurrentQuality().textureQuality;
  e.zenith = {0.05f, 0.07f, 0.12f};
  if (const Asset* sky = world.assets().Find("material", rs.skybox)) e.zenith = Rgb(Look(world, sky).look.color);
  // The horizon a little lighter than the fog the far ground fades into, so that what stands
  // on it shows against the sky.
  e.horizon = rs.fog ? Rgb(rs.fogColor) * 1.5f + glm::vec3(0.03f) : e.zenith * 1.6f;
  e.skyLightToward = {0.0f, 1.0f, 0.0f};
  e.skyLightColor = glm::vec3(0.0f);
  const float zenithLuma = glm::dot(e.zenith, glm::vec3(0.299f, 0.587f, 0.114f));
  e.stars = 1.0f - std::clamp((zenithLuma - 0.04f) / 0.08f, 0.0f, 1.0f);
  e.time = static_cast<float>(world.time().time);
  view_.post.time = static_cast<float>(world.time().unscaledTime);
}

void FrameViewBuilder::ReadSnow(const WorldServices& world) {
  for (Component* c : world.FindComponents(SnowFall::StaticType())) {
    const auto* snow = static_cast<const SnowFall*>(c);
    if (!snow->IsActiveAndEnabled() || snow->count <= 0) continue;
    ViewSnow& v = view_.snow;
    v.count = std::min(snow->count, 20000);
    v.top = snow->object().Position();
    v.radius = std::max(snow->radius, 1.0f);
    v.height = std::max(snow->height, 1.0f);
    v.fallSpeed = snow->fallSpeed;
    v.flakeSize = snow->flakeSize;
    v.color = snow->color;
    return;  // one snowfall: the one round the player
  }
}

void FrameViewBuilder::ReadPost(WorldServices& world, const Camera& camera) {
  PostSettings& s = view_.post;
  // The player's brightness, read each frame so the settings page's slider shows at once.
  const PreferenceStore& prefs = world.prefs();
  if (prefs.HasKey(kBrightnessKey)) s.brightness = std::clamp(prefs.GetFloat(kBrightnessKey), 0.5f, 2.0f);
  const SceneObject& o = camera.object();
  if (const PostProcessing* effect = o.GetComponent<PostProcessing>(); effect && effect->IsEnabled() && effect->profile) {
    s.grade = true;
    s.grain = 0.01f;  // light, and only with the rest of the camera's grading
    if (std::string error = ReadProfileLook(*effect->profile.asset, s.look); !error.empty()) {
      world.log().Line("Render error: " + error);
      s.grade = false;
    }
  }
  s.vignette = s.grade ? s.look.vignette : 0.0f;
  AddScreenEffects(o, s);
  // A camera that hangs under the drawing one (the weapon camera under the eyes) is drawn over
  // the same picture: its blur and vignette apply to it too.
  for (size_t i = 0; i < o.ChildCount(); ++i)
    if (const SceneObject* child = o.Child(i); child && child->GetComponent<Camera>()) AddScreenEffects(*child, s);
}

void FrameViewBuilder::AddScreenEffects(const SceneObject& o, PostSettings& s) {
  if (const ScreenBlur* blur = o.GetComponent<ScreenBlur>(); blur && blur->IsEnabled())
    s.blur = std::max(s.blur, std::clamp(blur->strength, 0.0f, 1.0f));
  if (const Vignette* vignette = o.GetComponent<Vignette>(); vignette && vignette->IsEnabled())
    s.vignette = std::max(s.vignette, std::clamp(vignette->intensity, 0.0f, 1.0f));
}

}  // namespace dm
