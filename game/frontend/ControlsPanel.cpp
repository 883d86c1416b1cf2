/*
 * Lists the input map's controls, rebinds them live and can undo the changes. A button calls
 * Listen with its row; OnFrame then waits for a key, hands it to Bind and redraws the rows through
 * Show. Bindings live in the world's Input and are changed there at once, so Save only writes them
 * out, while Discard restores the copy in `kept_`. That copy is taken when the page opens and
 * again after a successful Save.
 */
#include "game/frontend/ControlsPanel.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"
#include "game/frontend/KeyLabels.h"

namespace dm {

void ControlsPanel::Reflect(TypeBuilder<ControlsPanel>& type) {
  type.Field("controls", &ControlsPanel::controls)
      .Field("spanish", &ControlsPanel::spanish)
      .Field("english", &ControlsPanel::english)
      .Field("rows", &ControlsPanel::rows)
      .Field("status", &ControlsPanel::status)
      .Field("normal", &ControlsPanel::normal)
      .Field("conflict", &ControlsPanel::conflict)
      .Field("listening", &ControlsPanel::listening)
      .Method("Listen", &ControlsPanel::Listen)
      .Method("ResetToDefaults", &ControlsPanel::ResetToDefaults)
      .Method("Save", &ControlsPanel::Save)
      .Method("Discard", &ControlsPanel::Discard);
}

namespace {
constexpr const char* kGiveUp = "escape";
using KeyLabels::IsPad;

// The keys of one kind, joined for a row.
std::string Joined(const std::vector<std::string>& keys, bool pad) {
  // Keeps the order of the bindings: {"w", "up", "pad a"} gives "w, up" for the keyboard and "A"
  // for the pad.
  std::string out;
  for (const std::string& k : keys)
    if (IsPad(k) == pad) out += (out.empty() ? "" : ", ") + (pad ? KeyLabels::PadLabel(k) : k);
  return out;
}
}  // namespace

ControlsPanel::Binding ControlsPanel::Parse(const std::string& control) {
  // The last character alone tells an axis direction from a button: "Horizontal-" gives
  // {"Horizontal", -1}, "Horizontal+" gives {"Horizontal", 1} and "Jump" gives {"Jump", 0}. A
  // virtual button's name must therefore not end in either sign.
  if (!control.empty() && (control.back() == '-' || control.back() == '+'))
    return {control.substr(0, control.size() - 1), control.back() == '+' ? 1 : -1};
  return {control, 0};
}

std::vector<std::string> ControlsPanel::KeysOf(const std::string& control) const {
  const Binding b = Parse(control);
  const Input& input = world().input();
  return b.direction == 0 ? input.ButtonKeys(b.button) : input.AxisKeys(b.button, b.direction > 0);
}

void ControlsPanel::Bind(const std::string& control, const std::string& key) {
  // Works on a copy of the whole list and binds it back as one, because the Input calls replace
  // the list. Binding "e" over {"w", "up", "pad a"} gives {"e", "up", "pad a"}.
  std::vector<std::string> keys = KeysOf(control);
  // The new key takes the first key's place; a second binding (the arrows beside WASD) and
  // the gamepad's stay.
  std::erase(keys, key);
  auto first = std::find_if(keys.begin(), keys.end(), [](const std::string& k) { return !IsPad(k); });
  // With no keyboard or mouse key left, the new one goes in front: {"pad a"} becomes {"e", "pad
  // a"}.
  if (first == keys.end()) keys.insert(keys.begin(), key);
  else *first = key;
  const Binding b = Parse(control);
  Input& input = world().input();
  if (b.direction == 0) input.BindButton(b.button, std::move(keys));
  else input.BindAxis(b.button, b.direction > 0, std::move(keys));
}

// ----- Each frame -------------------------------------------------------------------------------

void ControlsPanel::OnFrame() {
  const int64_t frame = world().time().frameCount;
  // A gap in the frame numbers means the page was not running last frame. `lastFrame_` starts at
  // -2 so that even frame 0 counts as an opening.
  if (frame != lastFrame_ + 1) {
    Snapshot();  // just opened
    listening = -1;
  }
  lastFrame_ = frame;
  // `listenFrom_` keeps the click that pressed the row's button from being taken as the new key.
  if (listening >= 0 && frame >= listenFrom_) {
    // The page binds keys and mouse buttons; a gamepad's buttons keep their places.
    std::string key = world().input().FirstKeyDown();
    // Giving up clears `listening`, and the test below then keeps the cancelling key from being
    // bound.
    if (key == kGiveUp || key == "pad b") listening = -1;
    // A gamepad button is dropped but the row goes on waiting.
    if (IsPad(key)) key.clear();
    if (listening >= 0 && !key.empty() && static_cast<size_t>(listening) < controls.size()) {
      Bind(controls[static_cast<size_t>(listening)], key);
      listening = -1;
    }
  }
  Show();
}

std::string ControlsPanel::Name(size_t row) const {
  const std::vector<std::string>& names = IsEnglish(world().prefs()) ? english : spanish;
  // A control with no name in the chosen language shows its identifier from `controls`.
  return row < names.size() ? names[row] : controls[row];
}

void ControlsPanel::Show() {
  // Which controls each key works, to show a key bound twice.
  std::map<std::string, std::vector<size_t>> users;
  // Goes over all controls, even those without a row, so a clash with an unlisted one is found
  // too. Gamepad keys are left out and never count as a clash.
  for (size_t i = 0; i < controls.size(); ++i)
    for (const std::string& key : KeysOf(controls[i]))
      if (!IsPad(key)) users[key].push_back(i);
  std::string clash;
  for (size_t i = 0; i < controls.size() && i < rows.size(); ++i) {
    Text* label = rows[i].get();
    if (!label) continue;
    const bool waiting = static_cast<int>(i) == listening;
    const std::vector<std::string> bound = KeysOf(controls[i]);
    // The waiting row shows the prompt in place of its keys, but its current bindings still count
    // in the clash check below.
    std::string keys = waiting ? Bilingual(world().prefs(), "pulsa una tecla...", "press a key...") : Joined(bound, false);
    if (keys.empty()) keys = "-";
    const std::string pad = Joined(bound, true);
    label->text = Name(i) + ": " + keys + (pad.empty() ? "" : Bilingual(world().prefs(), "  ·  mando: ", "  ·  pad: ") + pad);
    bool shared = false;
    for (const std::string& key : bound)
      if (!IsPad(key) && users[key].size() > 1) {
        shared = true;
        // The status line has room for one clash, so the first one found is kept, naming the first
        // two controls that share the key.
        if (clash.empty())
          clash = "\"" + key + "\": " + Name(users[key][0]) + " / " + Name(users[key][1]);
      }
    label->color = shared ? conflict : normal;
  }
  // A clash takes precedence over the cancel hint; with neither, the line is emptied.
  if (Text* line = status.get()) {
    if (!clash.empty()) line->text = Bilingual(world().prefs(), "Tecla repetida ", "Key bound twice ") + clash;
    else if (listening >= 0) line->text = Bilingual(world().prefs(), "Esc: cancelar", "Esc: cancel");
    else line->text.clear();
  }
}

// ----- The buttons ------------------------------------------------------------------------------

void ControlsPanel::Listen(int row) {
  if (row < 0 || static_cast<size_t>(row) >= controls.size()) return;
  listening = row;
  // A click in frame 100 makes keys count from frame 101.
  listenFrom_ = world().time().frameCount + 1;
}

void ControlsPanel::ResetToDefaults() {
  // `kept_` is left alone, so Discard can still undo a reset.
  world().input().ResetBindings();
  listening = -1;
}

void ControlsPanel::Snapshot() {
  kept_.clear();
  // Keyed by the control's full string, so the two directions of an axis are kept apart.
  for (const std::string& control : controls) kept_[control] = KeysOf(control);
}

void ControlsPanel::Save() {
  listening = -1;
  // An empty string means success. On failure the function returns before Snapshot, so Discard
  // still goes back to the earlier bindings.
  if (auto e = world().input().SaveOverrides(); !e.empty()) {
    world().log().Line("Controls: " + e);
    if (Text* line = status.get())
      line->text = Bilingual(world().prefs(), "No se pudieron guardar los controles", "The controls could not be saved");
    return;
  }
  Snapshot();
}

void ControlsPanel::Discard() {
  listening = -1;
  Input& input = world().input();
  // Rebinds every control in the snapshot, changed or not; the pad keys are in the lists too and
  // come back with them.
  for (const auto& [control, keys] : kept_) {
    const Binding b = Parse(control);
    if (b.direction == 0) input.BindButton(b.button, keys);
    else input.BindAxis(b.button, b.direction > 0, keys);
  }
}

DM_REGISTER_COMPONENT(ControlsPanel)

}  // namespace dm
