#pragma once
// A label that shows its text in the stored language: `text` holds one entry per language
// (0 Spanish, 1 English) and `id` says which one is shown.

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace dm {

class ChangeLanguaje : public Component {
  DM_COMPONENT(ChangeLanguaje)
 public:
  std::vector<std::string> text;
  int id = 0;

  void OnCreate() override;
  // Shows text[id] again, for the `id` set now (the store is not read again).
  void Changed();

 private:
  void ShowEntry();
};

}  // namespace dm
