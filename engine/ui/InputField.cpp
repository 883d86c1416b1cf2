/*
 * Keeps the text of an entry field within its character limit and tells bound widget actions about
 * changes. SetText is also handed over with the reflected "text" field, next to its direct use as
 * a method.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void InputField::Reflect(TypeBuilder<InputField>& type) {
  type.Field("text", &InputField::text, &InputField::SetText)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("interactable", &InputField::interactable)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Method("SetText", &InputField::SetText)
      .Method("EndEdit", &InputField::EndEdit);
}

namespace {

// Cuts at a character boundary so a limit never splits a UTF-8 sequence.
std::string CapUtf8(const std::string& s, int limit) {
  // A limit of zero or below means no cap.
  if (limit <= 0) return s;
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Bytes of the form 10xxxxxx continue a character and are not counted. With limit 2, "aéb"
      // (4 bytes) is cut at byte 3 and gives "aé".
      if (count == static_cast<size_t>(limit)) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

}  // namespace

void InputField::SetText(const std::string& newText) {
  const std::string capped = CapUtf8(newText, characterLimit);
  // Compared after capping, so typing past a full field announces nothing.
  if (capped == text) return;
  text = capped;
  RunWidgetActions(services(), onValueChanged, Value(text));
}

void InputField::EndEdit() { RunWidgetActions(services(), onEndEdit, Value(text)); }

DM_REGISTER_COMPONENT(InputField)

}  // namespace dm
