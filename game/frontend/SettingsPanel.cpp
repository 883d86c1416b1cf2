/*
 * Keeps a settings page's widgets, the stored preferences and the live `Display` in step. When the
 * page opens it takes a snapshot and loads the sliders and tabled toggles from the preferences;
 * after that each frame first carries the player's changes outward, then refreshes the window
 * widgets from the display. Sliders and tabled toggles write straight to their preference keys,
 * while window settings change only the display until `Save` stores them. `Discard` writes the
 * snapshot back, and `ApplyStored` brings saved window settings to the display without a page.
 */
#include "game/frontend/SettingsPanel.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/frontend/ResolutionList.h"

namespace dm {

void SettingsPanel::Reflect(TypeBuilder<SettingsPanel>& type) {
  type.Field("resolution", &SettingsPanel::resolution)
      .Field("windowMode", &SettingsPanel::windowMode)
      .Field("frameRateCap", &SettingsPanel::frameRateCap)
      .Field("vsync", &SettingsPanel::vsync)
      .Field("windowSize", &SettingsPanel::windowSize)
      .Field("brightness", &SettingsPanel::brightness)
      .Field("fieldOfView", &SettingsPanel::fieldOfView)
      .Field("hurtEffect", &SettingsPanel::hurtEffect)
      .Field("screenShake", &SettingsPanel::screenShake)
      .Field("subtitleSize", &SettingsPanel::subtitleSize)
      .Field("invertY", &SettingsPanel::invertY)
      .Field("headBob", &SettingsPanel::headBob)
      .Field("padSensitivity", &SettingsPanel::padSensitivity)
      .Field("padInvertY", &SettingsPanel::padInvertY)
      .Field("masterVolume", &SettingsPanel::masterVolume)
      .Field("musicVolume", &SettingsPanel::musicVolume)
      .Field("effectsVolume", &SettingsPanel::effectsVolume)
      .Field("voicesVolume", &SettingsPanel::voicesVolume)
      .Field("hrtf", &SettingsPanel::hrtf)
      .Field("frameRateCaps", &SettingsPanel::frameRateCaps)
      .Method("Save", &SettingsPanel::Save)
      .Method("Discard", &SettingsPanel::Discard);
}

namespace {

// The preference each slider and toggle writes, and its value when none is stored.
struct SliderPref {
  // A pointer to member lets one loop serve any page: `this->*` joins it to the page, and the Ref
  // it yields is empty where the page lacks that widget.
  Ref<Slider> SettingsPanel::*widget;
  const char* key;
  float fallback;
};
// A row here is what gets a slider shown, previewed, kept and put back; the loops below pass over
// a field that has none.
const SliderPref kSliders[] = {
    {&SettingsPanel::brightness, PrefKeys::Brightness, 1.0f},
    {&SettingsPanel::fieldOfView, PrefKeys::FieldOfView, 60.0f},
    {&SettingsPanel::hurtEffect, PrefKeys::HurtEffect, 1.0f},
    {&SettingsPanel::screenShake, PrefKeys::ScreenShake, 1.0f},
    {&SettingsPanel::subtitleSize, PrefKeys::SubtitleSize, 1.0f},
    {&SettingsPanel::padSensitivity, PrefKeys::PadSensitivity, 1.0f},
    {&SettingsPanel::masterVolume, PrefKeys::MasterVolume, 1.0f},
    {&SettingsPanel::musicVolume, PrefKeys::MusicVolume, 1.0f},
    {&SettingsPanel::effectsVolume, PrefKeys::EffectsVolume, 1.0f},
    {&SettingsPanel::voicesVolume, PrefKeys::VoicesVolume, 1.0f},
};

// Toggles are stored as integers: any value but 0 is on, and a change writes 1 or 0.
struct TogglePref {
  Ref<Toggle> SettingsPanel::*widget;
  const char* key;
  int fallback;
};
const TogglePref kToggles[] = {
    {&SettingsPanel::invertY, PrefKeys::InvertY, 0},
    {&SettingsPanel::headBob, PrefKeys::HeadBob, 1},
    {&SettingsPanel::padInvertY, PrefKeys::PadInvertY, 0},
    {&SettingsPanel::hrtf, PrefKeys::Hrtf, 0},
};

// These numbers are the dropdown's entries, the stored WindowMode and the indexes of the suffixes
// in ShowWindow, so changing them would alter what saved preferences mean.
enum Mode { kWindowed = 0, kBorderless = 1, kFullScreen = 2 };

// The exclusive flag counts only while fullScreen is set, so a window with that flag left on still
// reads as windowed.
int ModeOf(const Display& d) { return !d.fullScreen ? kWindowed : d.exclusiveFullScreen ? kFullScreen : kBorderless; }

void SetMode(Display& d, int mode) {
  d.fullScreen = mode != kWindowed;
  d.exclusiveFullScreen = mode == kFullScreen;
}

// ShowWindow passes a freshly built list each frame; the options are replaced only when a label
// differs.
void SetOptions(Dropdown& dropdown, std::vector<std::string> options) {
  if (dropdown.options != options) dropdown.options = std::move(options);
}

}  // namespace

// ----- Opening: what is kept, and the widgets showing it --------------------------------------

void SettingsPanel::OnFrame() {
  // A page that was not shown last frame has just been opened.
  const int64_t frame = world().time().frameCount;
  // lastFrame_ starts at -2, so even frame 0 differs from -1 and opens the page. A page that last
  // ran on frame 100 and runs next on 250 opens again. This comes before the previews, which would
  // otherwise write old widget values over preferences changed in the meantime.
  if (frame != lastFrame_ + 1) Open();
  lastFrame_ = frame;
  PreviewChanges();
  PreviewDisplay();
  // Last, because it overwrites the window widgets with the display's state: run before
  // PreviewDisplay, it would erase the player's choice unread.
  ShowWindow();
}

void SettingsPanel::Open() {
  KeepSnapshot();
  ShowStoredValues();
  const Display& d = world().display();
  chosenSize_ = {d.width, d.height};
}

// Only keys whose widget this page has are kept, so Discard leaves all other preferences alone.
void SettingsPanel::KeepSnapshot() {
  const PreferenceStore& prefs = world().prefs();
  kept_.clear();
  auto keep = [&](const char* key, bool isInt) {
    Kept k{key, std::nullopt, isInt};
    // A key that is not stored keeps an empty number, which tells Discard to delete it instead of
    // storing a fallback. Integers pass through a float, which is exact for the 0 and 1 a toggle
    // writes.
    if (prefs.HasKey(key)) k.number = isInt ? static_cast<float>(prefs.GetInt(key)) : prefs.GetFloat(key);
    kept_.push_back(k);
  };
  for (const SliderPref& s : kSliders)
    if (this->*s.widget) keep(s.key, false);
  for (const TogglePref& t : kToggles)
    if (this->*t.widget) keep(t.key, true);
  const Display& d = world().display();
  keptDisplay_ = {{d.width, d.height}, d.fullScreen, d.exclusiveFullScreen, d.vsync, d.frameRateCap};
}

void SettingsPanel::ShowStoredValues() {
  const PreferenceStore& prefs = world().prefs();
  for (const SliderPref& s : kSliders)
    if (Slider* slider = (this->*s.widget).get()) slider->SetValueWithoutNotify(GetFloatOr(prefs, s.key, s.fallback));
  for (const TogglePref& t : kToggles)
    if (Toggle* toggle = (this->*t.widget).get()) toggle->isOn = GetIntOr(prefs, t.key, t.fallback) != 0;
}

// ----- Each frame: the player's changes, previewed -----------------------------------------------

void SettingsPanel::PreviewChanges() {
  PreferenceStore& prefs = world().prefs();
  // With no stored key, a slider still at its fallback writes nothing: Brightness stays absent
  // while its slider shows 1.0.
  for (const SliderPref& s : kSliders)
    if (const Slider* slider = (this->*s.widget).get(); slider && slider->value != GetFloatOr(prefs, s.key, s.fallback))
      prefs.SetFloat(s.key, slider->value);
  // Compared as on or off, so a stored 2 is not rewritten as 1 while the toggle stays on.
  for (const TogglePref& t : kToggles)
    if (const Toggle* toggle = (this->*t.widget).get(); toggle && toggle->isOn != (GetIntOr(prefs, t.key, t.fallback) != 0))
      prefs.SetInt(t.key, toggle->isOn ? 1 : 0);
}

void SettingsPanel::PreviewDisplay() {
  Display& d = world().display();
  if (Dropdown* r = resolution.get()) {
    // The dropdown's value is an index into the labels of an earlier frame. If the list has
    // changed length since, that index may mean another size and is ignored, as is the -1 shown
    // for an unlisted size.
    const std::vector<ResolutionList::Size> list = ResolutionList::Build(d);
    // The dropdown shows the window's size (ShowWindow); another entry is the player's choice.
    if (r->options.size() == list.size() && r->value != ResolutionList::IndexOf(list, {d.width, d.height}) &&
        r->value >= 0 && r->value < static_cast<int>(list.size())) {
      chosenSize_ = list[static_cast<size_t>(r->value)];
      d.width = chosenSize_.x;
      d.height = chosenSize_.y;
    }
  }
  if (Dropdown* m = windowMode.get(); m && m->value != ModeOf(d)) SetMode(d, std::clamp(m->value, 0, 2));
  if (Toggle* v = vsync.get(); v && v->isOn != d.vsync) d.vsync = v->isOn;
  // A cap outside the list gives -1 on both sides, so it is left alone until the player picks an
  // entry.
  if (Dropdown* c = frameRateCap.get(); c && c->value != CapIndex(d.frameRateCap) && c->value >= 0 &&
                                         c->value < static_cast<int>(frameRateCaps.size()))
    d.frameRateCap = frameRateCaps[static_cast<size_t>(c->value)];
}

void SettingsPanel::ShowWindow() {
  const Display& d = world().display();
  const ResolutionList::Size size{d.width, d.height};
  if (Dropdown* r = resolution.get()) {
    const std::vector<ResolutionList::Size> list = ResolutionList::Build(d);
    std::vector<std::string> labels;
    for (const ResolutionList::Size& s : list) labels.push_back(ResolutionList::Label(s));
    SetOptions(*r, std::move(labels));
    r->value = ResolutionList::IndexOf(list, size);
  }
  if (Dropdown* m = windowMode.get()) m->value = ModeOf(d);
  if (Toggle* v = vsync.get()) v->isOn = d.vsync;
  if (Dropdown* c = frameRateCap.get()) c->value = CapIndex(d.frameRateCap);
  if (Text* label = windowSize.get()) {
    const std::string shown = ResolutionList::Label(size);
    static const char* kSpanish[] = {"", " (sin bordes)", " (pantalla completa)"};
    static const char* kEnglish[] = {"", " (borderless)", " (full screen)"};
    // At 1280 by 720 in borderless mode, ModeOf gives 1 and the English label reads "Window: 1280
    // x 720 (borderless)".
    SetBilingual(label, world().prefs(), "Ventana: " + shown + kSpanish[ModeOf(d)], "Window: " + shown + kEnglish[ModeOf(d)]);
  }
}

// With the default caps, 60 gives 2 and 75 gives -1.
int SettingsPanel::CapIndex(int cap) const {
  auto it = std::find(frameRateCaps.begin(), frameRateCaps.end(), cap);
  return it == frameRateCaps.end() ? -1 : static_cast<int>(it - frameRateCaps.begin());
}

// ----- Save and Back ----------------------------------------------------------------------------

void SettingsPanel::Save() {
  PreferenceStore& prefs = world().prefs();
  const Display& d = world().display();
  // Takes in widget changes made since the last preview, so that they are stored and enter the new
  // snapshot.
  PreviewChanges();
  // Full screen stores the size last picked on this page, or the one it opened with; a window
  // stores its present size, which may differ from that pick.
  if (resolution) ResolutionList::Store(prefs, d.fullScreen ? chosenSize_ : ResolutionList::Size{d.width, d.height});
  if (windowMode) prefs.SetInt(PrefKeys::WindowMode, ModeOf(d));
  if (vsync) prefs.SetInt(PrefKeys::Vsync, d.vsync ? 1 : 0);
  if (frameRateCap) prefs.SetInt(PrefKeys::FrameRateCap, d.frameRateCap);
  // From here on Discard returns to the values just saved, not to those found at opening.
  KeepSnapshot();
}

// The page must have opened once before this is called, since keptDisplay_ starts at 0 by 0. The
// snapshot is not used up, so a second call restores the same values.
void SettingsPanel::Discard() {
  PreferenceStore& prefs = world().prefs();
  for (const Kept& k : kept_) {
    if (!k.number) prefs.DeleteKey(k.key);
    else if (k.isInt) prefs.SetInt(k.key, static_cast<int>(*k.number));
    else prefs.SetFloat(k.key, *k.number);
  }
  Display& d = world().display();
  if (resolution) {
    d.width = keptDisplay_.size.x;
    d.height = keptDisplay_.size.y;
  }
  if (windowMode) {
    d.fullScreen = keptDisplay_.fullScreen;
    d.exclusiveFullScreen = keptDisplay_.exclusive;
  }
  if (vsync) d.vsync = keptDisplay_.vsync;
  if (frameRateCap) d.frameRateCap = keptDisplay_.cap;
  // The widgets have to follow at once: on another frame with the old values, the previews would
  // take them for new choices and undo the restore.
  ShowStoredValues();
  ShowWindow();
}

// Each setting without a stored value leaves the display as it is. Numbers out of range are pulled
// in: a WindowMode of 5 becomes 2, and a cap of -30 becomes 0, no cap.
void SettingsPanel::ApplyStored(World& world) {
  const PreferenceStore& prefs = world.prefs();
  Display& d = world.display();
  if (auto stored = ResolutionList::Stored(prefs)) {
    const ResolutionList::Size fit = ResolutionList::FitToScreen(*stored, d);
    d.width = fit.x;
    d.height = fit.y;
  }
  if (prefs.HasKey(PrefKeys::WindowMode)) SetMode(d, std::clamp(prefs.GetInt(PrefKeys::WindowMode), 0, 2));
  if (prefs.HasKey(PrefKeys::Vsync)) d.vsync = prefs.GetInt(PrefKeys::Vsync) != 0;
  if (prefs.HasKey(PrefKeys::FrameRateCap)) d.frameRateCap = std::max(0, prefs.GetInt(PrefKeys::FrameRateCap));
}

DM_REGISTER_COMPONENT(SettingsPanel)

}  // namespace dm
