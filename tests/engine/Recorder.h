/*
 * Hooks and Ping append "label:what" to a list the test supplies, so one list shared by several
 * recorders shows their relative order. Take only keeps its argument.
 */
#pragma once
// A component for engine tests that records every hook call and by-name method it receives.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm::test {

class Recorder : public Component {
  DM_COMPONENT(Recorder)
 public:
  std::string label;
  // Not owned. It must outlive the component, since OnDestroy still writes to it; while null,
  // nothing is recorded.
  std::vector<std::string>* journal = nullptr;
  int pings = 0;
  int lastArgument = 0;

  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnInput() override { Note("input"); }
  void OnFrame() override { Note("frame"); }
  void OnFixedStep() override { Note("fixed"); }
  void OnGui() override { Note("gui"); }
  void OnDestroy() override { Note("destroy"); }

  void Ping() {
    ++pings;
    Note("ping");
  }
  void Take(int value) { lastArgument = value; }

 private:
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

}  // namespace dm::test
