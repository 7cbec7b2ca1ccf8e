// Lays out a sample device in a Linux folder: the registry with "InstlDir", the
// installation folder "\Velmora\Quenlo" with its program file, the interface
// files (COMMON\INTERFACE) and the voice set (COMMON\WAV), the settings
// "\Quenlo.ini", the map-folder list "\MapsFolders.ini" naming "\Maps", and a
// map folder "\Maps\<Name>" built from each OpenStreetMap extract.
//
// The device is kept between runs: a map is built again only when its extract
// or the builder changed, the voice set only where its prompt list changed, and
// the settings file is left as the user left it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"

namespace quen::osm {

inline constexpr char16_t kSampleInstallFolder[] = u"\\Velmora\\Quenlo";
inline constexpr char16_t kSampleMapsFolder[] = u"\\Maps";

struct SampleDeviceOptions {
  std::filesystem::path root;                   // the Linux folder that stands for the device's root
  std::vector<std::filesystem::path> extracts;  // one map each
  std::filesystem::path sourceDir;              // the repository: data/ and scripts/make-voice
  bool voice = true;                            // make the voice set (needs espeak-ng and sox)
  Progress progress;                            // build progress of the maps
  std::function<void(const std::string&)> log;  // one line per step
};

struct SampleMapEntry {
  std::string name;           // the map subfolder, e.g. "Liechtenstein"
  std::u16string folder;      // its device path
  bool built = false;         // built in this run (else kept)
  SampleMapReport report;     // of the build in this run
  std::string error;          // why it could not be built; the other maps are built all the same
};

struct SampleDevice {
  std::vector<SampleMapEntry> maps;
};

// Sets the device root to `options.root` (and reloads the registry) and lays
// the device out. A map that cannot be built is reported in its entry; any
// other failure throws std::runtime_error.
SampleDevice LayOutSampleDevice(const SampleDeviceOptions& options);

// A sample device in a new temporary folder, without the voice set, for the
// tests and benchmarks that start the window on real maps; the folder goes
// with the object.
class TemporarySampleDevice {
 public:
  TemporarySampleDevice(const std::vector<std::filesystem::path>& extracts, const std::filesystem::path& sourceDir);
  TemporarySampleDevice(const TemporarySampleDevice&) = delete;
  TemporarySampleDevice& operator=(const TemporarySampleDevice&) = delete;

  // Writes settings that name the map (a subfolder of "\Maps"), in kilometres,
  // so that the next window starts on it at its own centre.
  void Choose(const std::string& map);
  const SampleDevice& Device() const { return m_device; }
  const std::filesystem::path& Root() const { return m_temporary.root(); }

 private:
  fixture::TemporaryDevice m_temporary;
  SampleDevice m_device;
};

}  // namespace quen::osm
