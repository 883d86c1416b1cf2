/*
 * Puts the entry of `text` for the stored language on the Text of its own object. OnCreate reads
 * the language once into `id`; code that changes `id` afterwards calls Changed to redraw. Both go
 * through ShowEntry, which checks the index.
 */
#include "game/frontend/ChangeLanguaje.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void ChangeLanguaje::Reflect(TypeBuilder<ChangeLanguaje>& type) {
  type.Field("text", &ChangeLanguaje::text).Field("id", &ChangeLanguaje::id).Method("Changed", &ChangeLanguaje::Changed);
}

void ChangeLanguaje::OnCreate() {
  // With no stored language the label uses entry 0.
  id = GetIntOr(world().prefs(), PrefKeys::LanguajeID, 0);
  ShowEntry();
}

void ChangeLanguaje::Changed() {
  // A negative `id` is ignored here, without the log line ShowEntry would write.
  if (id >= 0) ShowEntry();
}

void ChangeLanguaje::ShowEntry() {
  Text* label = object().GetComponent<Text>();
  // The range test below runs before the cast to size_t, since a negative `id` would turn into a
  // huge index.
  if (!label) return;
  // A language the list has no entry for leaves the label as it is, and says so.
  if (id < 0 || static_cast<size_t>(id) >= text.size()) {
    world().log().Line("ChangeLanguaje on '" + object().name + "': no text for language " + std::to_string(id));
    return;
  }
  label->text = text[static_cast<size_t>(id)];
}

DM_REGISTER_COMPONENT(ChangeLanguaje)

}  // namespace dm
