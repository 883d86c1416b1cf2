#include "game/frontend/ResolutionList.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "game/common/PrefKeys.h"

namespace dm::ResolutionList {

namespace {

// Offered where no display reports its modes (headless runs, a backend that cannot tell).
constexpr std::array<Size, 6> kUsualSizes = {
    Size{640, 360}, Size{854, 480}, Size{1280, 720}, Size{1366, 768}, Size{1600, 900}, Size{1920, 1080}};

// The lists the menus had before they shared one. The first-run panel and the maps' pause
// menus used the first, and wrote the index that every later run read; only the Options
// page had entries past its third, so an index of 3 or 4 can only have come from there.
constexpr std::array<Size, 3> kOldFirstRunSizes = {Size{640, 360}, Size{854, 480}, Size{1280, 720}};
constexpr std::array<Size, 5> kOldOptionsSizes = {Size{640, 480}, Size{1280, 720}, Size{1366, 768}, Size{1600, 900},
                                                 Size{1920, 1080}};

bool Fits(Size size, Size screen) { return screen.x <= 0 || (size.x <= screen.x && size.y <= screen.y); }

bool Smaller(const Size& a, const Size& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

}  // namespace

std::vector<Size> Build(const Display& display) {
  std::vector<Size> list;
  if (!display.displayModes.empty()) {
    list = display.displayModes;
  } else {
    for (Size s : kUsualSizes)
      if (Fits(s, display.desktopSize)) list.push_back(s);
  }
  list.push_back({display.width, display.height});
  std::sort(list.begin(), list.end(), Smaller);
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

Size FitToScreen(Size wanted, const Display& display) {
  if (Fits(wanted, display.desktopSize)) return wanted;
  Size best{0, 0};
  long bestDistance = -1;
  for (Size s : Build(display)) {
    if (!Fits(s, display.desktopSize)) continue;
    const long distance = std::labs(static_cast<long>(s.x) * s.y - static_cast<long>(wanted.x) * wanted.y);
    if (bestDistance < 0 || distance < bestDistance) {
      best = s;
      bestDistance = distance;
    }
  }
  // Nothing fits (a screen smaller than any size offered): the screen itself.
  return bestDistance < 0 ? display.desktopSize : best;
}

Size FromLegacyIndex(int index) {
  if (index >= 0 && index < static_cast<int>(kOldFirstRunSizes.size())) return kOldFirstRunSizes[static_cast<size_t>(index)];
  if (index >= 0 && index < static_cast<int>(kOldOptionsSizes.size())) return kOldOptionsSizes[static_cast<size_t>(index)];
  return kOldFirstRunSizes[1];  // the menus' default entry
}

std::optional<Size> Stored(const PreferenceStore& prefs) {
  if (prefs.HasKey(PrefKeys::ScreenWidth) && prefs.HasKey(PrefKeys::ScreenHeight)) {
    const Size s{prefs.GetInt(PrefKeys::ScreenWidth), prefs.GetInt(PrefKeys::ScreenHeight)};
    if (s.x > 0 && s.y > 0) return s;
  }
  if (prefs.HasKey(PrefKeys::Resolution)) return FromLegacyIndex(prefs.GetInt(PrefKeys::Resolution));
  return std::nullopt;
}

void Store(PreferenceStore& prefs, Size size) {
  prefs.SetInt(PrefKeys::ScreenWidth, size.x);
  prefs.SetInt(PrefKeys::ScreenHeight, size.y);
}

std::string Label(Size size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

int IndexOf(const std::vector<Size>& list, Size size) {
  auto it = std::find(list.begin(), list.end(), size);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace dm::ResolutionList
