// The command line of quendemo.
#pragma once

#include <string>
#include <vector>

#include "host/demo/drive.h"

namespace quen::demo {

extern const char kUsage[];

// Fills `options` from the arguments (without the program name). False with
// `error` set for a bad or missing argument; `help` set for --help.
bool ParseArguments(const std::vector<std::string>& args, DriveOptions& options, bool& help, std::string& error);

}  // namespace quen::demo
