/*
 * Entering the volume only sets a flag; the action itself runs from OnFrame, or is replaced by
 * Settle() when progress is caught up.
 */
#include "game/campaign/CampaignTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void CampaignTrigger::Reflect(TypeBuilder<CampaignTrigger>& type) {
  type.Field("isActive", &CampaignTrigger::isActive)
      .Field("use", &CampaignTrigger::use)
      .Field("colTag", &CampaignTrigger::colTag);
}

void CampaignTrigger::OnStart() {
  if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void CampaignTrigger::OnTriggerEnter(Collider& other) {
  if (other.object().tag == colTag) isActive = true;
}

void CampaignTrigger::OnFrame() {
  // Fire() must set `use` itself, or it is called again every frame.
  if (isActive && !use) Fire();
}

void CampaignTrigger::CatchUp() {
  // Both flags are set before Settle(), so OnFrame will not fire this trigger afterwards.
  isActive = true;
  use = true;
  Settle();
}

DM_REGISTER_COMPONENT(CampaignTrigger)

}  // namespace dm
