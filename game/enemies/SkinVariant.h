#pragma once
// One body, several kinds of pogrel: on its first frame the body picks one entry of its
// variant lists and re-dresses every shape of its limbs that wears the first entry's skin or
// cloth. A networked body picks by its network id, so every client of a room sees the same
// kind; a local one picks by where it appears (a spawn point keeps its kind).

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace dm {

class SkinVariant : public Component {
  DM_COMPONENT(SkinVariant)
 public:
  std::vector<Material> skins;   // the first is what the level data dresses the limbs in
  std::vector<Material> cloths;  // paired with the skins by index
  int chosen = -1;               // the variant worn, once picked

  void OnStart() override;
  // Dresses the body in variant `index` (wrapped into the lists).
  void Wear(int index);
};

}  // namespace dm
