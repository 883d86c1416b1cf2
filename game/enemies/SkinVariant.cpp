/*
 * Turns a network id or a place into a variant number at start, then swaps the materials of the
 * body's shapes by comparing asset pointers.
 */
#include "game/enemies/SkinVariant.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/world/World.h"

namespace dm {

void SkinVariant::Reflect(TypeBuilder<SkinVariant>& type) {
  type.Field("skins", &SkinVariant::skins).Field("cloths", &SkinVariant::cloths).Field("chosen", &SkinVariant::chosen);
}

void SkinVariant::OnStart() {
  const int kinds = static_cast<int>(std::max(skins.size(), cloths.size()));
  if (kinds == 0) return;
  // The pick draws nothing from the world's random numbers, so a seeded match plays as before.
  const int32_t id = object().viewId;
  const glm::vec3 at = object().Position();
  // Spots in the same cell give the same number: x = 3, z = -5 has floors 2 and -4, so 14 - 52 =
  // -38, made 38; with three kinds that is variant 2. The absolute value matters because Wear
  // ignores negative numbers.
  const int local = static_cast<int>(std::abs(std::floor(at.x * 0.7f) * 7.0f + std::floor(at.z * 0.7f) * 13.0f));
  Wear((id > 0 ? id : local) % kinds);
}

namespace {

// The list's entry for `index`, or none for an empty list.
const Asset* Entry(const std::vector<Material>& list, int index) {
  return list.empty() ? nullptr : list[static_cast<size_t>(index) % list.size()].asset;
}

}  // namespace

void SkinVariant::Wear(int index) {
  if (index < 0) return;
  // Until a first pick the body counts as wearing entry 0; later calls look for the entry worn
  // last, so the body can be dressed again.
  const int worn = std::max(chosen, 0);
  chosen = index;
  const Asset* baseSkin = Entry(skins, worn);
  const Asset* baseCloth = Entry(cloths, worn);
  const Asset* skin = Entry(skins, index);
  const Asset* cloth = Entry(cloths, index);
  for (MeshRenderer* shape : object().GetComponentsInChildren<MeshRenderer>(true)) {
    if (baseSkin && shape->material.asset == baseSkin) shape->material.asset = skin;
    else if (baseCloth && shape->material.asset == baseCloth) shape->material.asset = cloth;
  }
}

DM_REGISTER_COMPONENT(SkinVariant)

}  // namespace dm
