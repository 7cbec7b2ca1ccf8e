// quendemo: the main job, a drive through QuenDLL on the sample device (see
// drive.h); the usage is in arguments.cpp.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "host/demo/arguments.h"
#include "host/demo/drive.h"

int main(int argc, char** argv) {
  quen::demo::DriveOptions options;
  bool help = false;
  std::string error;
  if (!quen::demo::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, help, error)) {
    std::cerr << "quendemo: " << error << "\n" << quen::demo::kUsage;
    return 2;
  }
  if (help) {
    std::cout << quen::demo::kUsage;
    return 0;
  }
  if (options.gpsSimulator.empty()) {
    // The build's simulator: BUILD/tools/quengps beside BUILD/host/demo/quendemo.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    options.gpsSimulator = self.parent_path().parent_path().parent_path() / "tools" / "quengps";
  }
  const quen::demo::DriveReport report = quen::demo::RunDrive(options, std::cout);
  if (!report.ok) std::cerr << "quendemo: " << report.error << std::endl;
  return report.ok ? 0 : 1;
}
