#pragma once
// What the screen shows beyond the objects: screen size and mode, the cursor, the quality
// level and the active scene's render settings. The headless backend keeps exactly this
// state; the window backend acts on it.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ErrorText.h"

namespace dm {

struct RenderSettingsSpec;

struct RenderSettings {
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  std::string skybox;  // material asset name
  float ambientIntensity = 1.0f;  // scales the ambient light

  static RenderSettings From(const RenderSettingsSpec& spec);
};

// One engine quality level, as assets/quality.json defines it.
struct QualityLevel {
  std::string name;
  int pixelLightCount = 1;
  bool shadows = true;
  float shadowDistance = 40.0f;
  int antiAliasing = 0;
  float lodBias = 1.0f;
  int textureQuality = 0;  // 0 full resolution, 1 half, 2 quarter
};

enum class CursorLock { None, Locked, Confined };

class Display {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleep = -2;

  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  // Full screen either covers the desktop borderless (the desktop's own mode, no switch) or,
  // when exclusive, switches the display to the mode nearest `width` x `height`.
  bool exclusiveFullScreen = false;
  bool vsync = true;      // wait for the screen's refresh between frames
  int frameRateCap = 0;   // at most this many frames a second; 0 leaves the pace alone
  // What the screen can show, as the window backend found it when it opened: the display's
  // modes (distinct sizes, smallest first) and the desktop's size. Empty and 0 headless.
  std::vector<glm::ivec2> displayModes;
  glm::ivec2 desktopSize{0, 0};
  int sleepTimeout = kSystemSleep;
  CursorLock cursorLock = CursorLock::None;
  bool cursorVisible = true;
  RenderSettings renderSettings;

  void SetResolution(int newWidth, int newHeight, bool full);

  // Reads the quality levels; returns an error text or empty.
  ErrorText LoadQualityLevels(const std::string& path);
  const std::vector<QualityLevel>& QualityLevels() const { return levels_; }
  int QualityLevelIndex() const { return qualityLevel_; }
  const QualityLevel& CurrentQuality() const { return levels_[static_cast<size_t>(qualityLevel_)]; }
  // Out-of-range levels are clamped to the defined ones.
  void SetQualityLevel(int level);

 private:
  std::vector<QualityLevel> levels_{QualityLevel{"Default"}};
  int qualityLevel_ = 0;
};

}  // namespace dm
