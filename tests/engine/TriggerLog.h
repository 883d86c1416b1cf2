#pragma once
// A test component that writes down the trigger events its object hears.

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {

class TriggerLog : public Component {
  DM_COMPONENT(TriggerLog)
 public:
  std::vector<std::string>* journal = nullptr;

  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerLeave(Collider& other) override { Note("leave", other); }

 private:
  void Note(const char* what, Collider& other) {
    if (journal) journal->push_back(object().name + ":" + what + ":" + other.object().name);
  }
};

}  // namespace dm::test
