#pragma once
// Which twin of the sprint a component reads: the online player's or the campaign player's.

namespace dm {

enum class PlayerSide : int { online = 0, offline = 1 };

}  // namespace dm
