// The host's side of the window framework's message loop.
#pragma once

namespace quen::host {

// Handles the messages waiting in the user-interface thread's queue, so that the
// object's windows, timers and posted events run between the host's calls. The
// host calls it after every call and for the script command "pump".
void PumpMessages();

}  // namespace quen::host
