#pragma once
// Where the game's assets are: --assets or DREADMOOR_ASSETS when given; otherwise beside the
// program, as installed (PREFIX/bin/dreadmoor reads PREFIX/share/dreadmoor/assets) or as
// unpacked (a folder "assets" next to the program); last, the source tree of this build.

#include <string>

namespace dm {

// The asset folder to use, or empty (and *error) when none of the places holds one.
std::string LocateAssets(const std::string& given, std::string* error);

}  // namespace dm
