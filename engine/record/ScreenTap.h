#pragma once
// The screen as a recording keeps it: read from the display the window keeps up to date, and
// put back in a replay before the frame's components see it.

#include "engine/record/RecordingFile.h"

namespace dm {

class Display;

namespace record {

ScreenFrame ScreenOf(const Display& display);
// A frame recorded before the screen was known (width 0) leaves the display as it is.
void ApplyScreen(const ScreenFrame& screen, Display& display);

}  // namespace record
}  // namespace dm
