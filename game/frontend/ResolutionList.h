#pragma once
// The one list of window sizes every settings page offers: the display's own modes (or, with
// no display to ask, the usual sizes) plus the window's current size, smallest first. Also
// where the chosen size is stored, how a stored size that the display cannot show falls back,
// and what older preference files' "Resolution" index meant.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace dm {

class Display;
class PreferenceStore;

namespace ResolutionList {

using Size = glm::ivec2;

std::vector<Size> Build(const Display& display);
// The wanted size if the screen can show it, else the nearest entry of the list that fits.
Size FitToScreen(Size wanted, const Display& display);
// The size an older file's index meant in the menu that wrote it.
Size FromLegacyIndex(int index);
// The stored choice ("ScreenWidth"/"ScreenHeight", else an older "Resolution"), if any.
std::optional<Size> Stored(const PreferenceStore& prefs);
void Store(PreferenceStore& prefs, Size size);
std::string Label(Size size);  // "1280 x 720"
// The entry of `list` that is `size`, or -1.
int IndexOf(const std::vector<Size>& list, Size size);

}  // namespace ResolutionList
}  // namespace dm
