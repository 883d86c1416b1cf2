#pragma once
// The Controls page: every control of the input map with the keys it is bound to, in the
// chosen language. A row's button listens for the next key or mouse button and binds it in
// place of the row's first key (Escape gives up); a key bound to two controls shows both rows
// in red with a line saying so. "Reset" brings back the shipped map; Save keeps the changes in
// the player's controls file, Back puts back what the page had when it opened.
//
// A control is a virtual button ("Jump") or one direction of a key axis ("Horizontal-",
// "Horizontal+").

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Text;

class ControlsPanel : public Component {
  DM_COMPONENT(ControlsPanel)
 public:
  std::vector<std::string> controls;
  std::vector<std::string> spanish, english;  // each control's name
  std::vector<Ref<Text>> rows;                // each control's label
  Ref<Text> status;
  Color normal{1.0f, 1.0f, 1.0f, 1.0f};
  Color conflict{1.0f, 0.3f, 0.3f, 1.0f};
  int listening = -1;  // the row waiting for a key

  void OnFrame() override;

  void Listen(int row);
  void ResetToDefaults();
  void Save();
  void Discard();

 private:
  struct Binding {
    std::string button;  // a virtual button, or the axis of a direction
    int direction = 0;   // 0 a button, -1 or +1 an axis direction
  };
  static Binding Parse(const std::string& control);
  std::vector<std::string> KeysOf(const std::string& control) const;
  void Bind(const std::string& control, const std::string& key);
  void Show();
  void Snapshot();
  std::string Name(size_t row) const;

  int64_t lastFrame_ = -2;
  int64_t listenFrom_ = 0;  // keys count from this frame on (not the click that asked)
  std::map<std::string, std::vector<std::string>> kept_;
};

}  // namespace dm
