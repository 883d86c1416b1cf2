/*
 * Rebuilds the prompt's text every frame from the control's current bindings, the last used device
 * and the stored language. Nothing is cached, so a rebind or a change of device shows at the next
 * frame.
 */
#include "game/frontend/InputPrompt.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"
#include "game/frontend/KeyLabels.h"

namespace dm {

void InputPrompt::Reflect(TypeBuilder<InputPrompt>& type) {
  type.Field("button", &InputPrompt::button).Field("spanish", &InputPrompt::spanish).Field("english", &InputPrompt::english);
}

void InputPrompt::OnFrame() {
  Text* text = object().GetComponent<Text>();
  if (!text) return;
  const Input& input = world().input();
  const std::vector<std::string> keys = input.ButtonKeys(button);
  const bool pad = input.LastDevice() == InputDevice::Gamepad;
  std::string key = KeyLabels::First(keys, pad);
  // With a pad in use and only "e" bound, the prompt still names "E".
  if (key.empty()) key = KeyLabels::First(keys, !pad);  // a control the device has no key for
  std::string line = Bilingual(world().prefs(), spanish, english);
  // Replaces the first "{key}" only; 5 is its length. If the control has no key at all, the
  // placeholder is replaced by nothing.
  if (auto at = line.find("{key}"); at != std::string::npos) line.replace(at, 5, key);
  text->text = line;
}

DM_REGISTER_COMPONENT(InputPrompt)

}  // namespace dm
