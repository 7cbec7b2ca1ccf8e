// Drives in processes of their own. The module keeps its settings (the
// receiver's protocol among them) and the receiver's first time stamp for the
// life of the process that loads it: each group of drives runs in a process
// forked for it, before anything of the module is loaded here, so that every
// group starts the module afresh with the settings its drives write.
#pragma once

#include <vector>

#include "tools/arrival/window_drive.h"

namespace quen::arrival {

// The outcomes of each group's drives, in order. A group whose process ends
// before its drives have run has the error of each drive left set.
std::vector<std::vector<DriveOutcome>> DriveGroups(const std::vector<std::vector<WindowDrive>>& groups);

}  // namespace quen::arrival
