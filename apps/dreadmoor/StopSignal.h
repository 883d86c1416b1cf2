#pragma once
// SIGINT and SIGTERM ask the game to stop: every loop that advances frames (the free run, a
// script's waits) checks the request each frame, so the run ends within a frame, saving the
// preferences on the way out. A second signal while stopping ends the process at once.

namespace dm {

void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
const char* StopSignalName();

}  // namespace dm
