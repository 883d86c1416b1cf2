#pragma once
// One settings page, the same in the first-run panel, Options and both pause menus: the
// window (size from the shared resolution list, windowed / borderless / full screen, vsync,
// frame-rate cap), the look (brightness, field of view), comfort (invert-Y, head bob, hurt
// effect, screen shake, subtitle size, the gamepad's look) and sound (volumes, headphones). A page shows whichever
// of these widgets its level data gives it.
//
// Every change previews at once: the window follows, and the preference key that the system
// concerned reads is written. `Save` keeps what the page shows; `Discard` (the page's Back)
// puts back what was kept when the page opened. The page always shows the window's real size.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class Dropdown;
class Slider;
class Text;
class Toggle;
class World;

class SettingsPanel : public Component {
  DM_COMPONENT(SettingsPanel)
 public:
  Ref<Dropdown> resolution, windowMode, frameRateCap;
  Ref<Toggle> vsync;
  Ref<Text> windowSize;  // "Ventana: 1280 x 720" as the window really is
  Ref<Slider> brightness, fieldOfView, hurtEffect, screenShake, subtitleSize, padSensitivity;
  Ref<Toggle> invertY, headBob, padInvertY;
  Ref<Slider> masterVolume, musicVolume, effectsVolume, voicesVolume;
  Ref<Toggle> hrtf;
  std::vector<int> frameRateCaps{0, 30, 60, 120, 144};  // the cap dropdown's entries; 0 none

  void OnFrame() override;

  void Save();
  void Discard();

  // The stored window settings, applied once as a run starts (the window is open by then).
  static void ApplyStored(World& world);

 private:
  struct Kept {
    std::string key;
    std::optional<float> number;  // absent: the key was not stored
    bool isInt = false;
  };
  struct KeptDisplay {
    glm::ivec2 size{0};
    bool fullScreen = false, exclusive = false, vsync = true;
    int cap = 0;
  };

  void Open();
  void ShowStoredValues();
  void PreviewChanges();
  void PreviewDisplay();
  void ShowWindow();
  void KeepSnapshot();
  int CapIndex(int cap) const;  // the cap dropdown's entry for a cap, or -1

  std::vector<Kept> kept_;
  KeptDisplay keptDisplay_;
  glm::ivec2 chosenSize_{0};  // the windowed size chosen, kept while full screen covers it
  int64_t lastFrame_ = -2;
};

}  // namespace dm
