/*
 * Lays a sample device out under a Linux folder set as the device root, in order: the registry
 * entry, the installation folder with its optional voice set, one map per extract, the map-folder
 * list, then the settings. A map folder is rebuilt only when one of its four files is missing or
 * its stamp under root/.build differs from the stamp of the extract and builder now. A failed
 * build goes into the map's entry instead of being thrown, and WriteSettings then chooses among
 * the maps without error. TemporarySampleDevice does the same in a temporary folder without the
 * voice set.
 */
#include "tools/osm/sample_device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/ini_settings.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tools/fixture/installation.h"

extern char** environ;

namespace quen::osm {

namespace {

// Bumped when the builder makes different maps from the same extract.
constexpr char kBuilderVersion[] = "sample map builder 2";

void Log(const SampleDeviceOptions& o, const std::string& line) {
  if (o.log) o.log(line);
}

// A device path that resolves outside the root throws, naming the path.
std::filesystem::path Resolve(const std::u16string& devicePath) {
  auto p = quen::fs::ResolveDevicePath(devicePath);
  if (!p) throw std::runtime_error("device path outside the device: " + Utf16ToUtf8(devicePath));
  return *p;
}

// What a map was built from: the extract's path, size and time, the builder.
std::string StampOf(const std::filesystem::path& extract) {
  // The error_code overloads never throw: a value they cannot read enters the stamp as the
  // library's error value, so the stamp still changes when the extract or the builder does.
  std::error_code ec;
  std::ostringstream s;
  s << kBuilderVersion << '\n' << std::filesystem::absolute(extract, ec).string() << '\n';
  s << std::filesystem::file_size(extract, ec) << '\n';
  s << std::filesystem::last_write_time(extract, ec).time_since_epoch().count() << '\n';
  // The builder itself: this program's file.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // This program's modification time joins the stamp, so a rebuilt builder rebuilds the maps; it
  // is left out when the link cannot be read.
  if (!ec) s << std::filesystem::last_write_time(self, ec).time_since_epoch().count() << '\n';
  return s.str();
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  // A missing file reads as empty text, which differs from any stamp, so a missing stamp means a
  // build.
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream state is checked after writing, so a failed open or write throws.
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Runs a program with an argument vector (no shell); true when it exits with 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // argv borrows the strings' buffers, so args must outlive the spawn; posix_spawn takes no search
  // path, so argv[0] must be a path to the program.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // The wait is retried when a signal interrupts it; a child killed by a signal counts as failing.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void LayOutInstallationFolder(const SampleDeviceOptions& o) {
  fixture::Installation inst;
  inst.folder = kSampleInstallFolder;
  if (!fixture::LayOutInstallation(inst)) throw std::runtime_error("cannot lay out the installation folder");
  fixture::LayOutInterfaceFiles(o.sourceDir, kSampleInstallFolder);
  const std::u16string common = std::u16string(kSampleInstallFolder) + u"\\COMMON";
  if (o.voice) {
    Log(o, "voice set: " + Resolve(common + u"\\WAV").string());
    const std::string script = (o.sourceDir / "scripts" / "make-voice").string();
    // A failing voice script throws before any map is built.
    if (!Run({script, Resolve(common + u"\\WAV").string()}))
      throw std::runtime_error("scripts/make-voice failed (are espeak-ng and sox installed?)");
  }
}

// "\Quenlo.ini" is kept as the user left it, unless its map is not installed.
void WriteSettings(const SampleDeviceOptions& o, const SampleDevice& device) {
  const std::u16string path = std::u16string(kSampleInstallFolder) + u"\\Quenlo.ini";
  const std::string bytes = fixture::ReadDeviceFile(path);
  // Only a file of exactly IniData's size is read as kept settings; any other size is rewritten.
  if (bytes.size() == sizeof(IniData)) {
    IniData kept;
    std::memcpy(&kept, bytes.data(), sizeof kept);
    // The map name ends at the first NUL, or after 256 units when there is none.
    const std::u16string name(kept.MapName, std::find(kept.MapName, kept.MapName + 256, u'\0'));
    for (const SampleMapEntry& m : device.maps)
      if (m.error.empty() && Utf8ToUtf16(m.name) == name) return;
  }
  std::u16string first;
  for (const SampleMapEntry& m : device.maps)
    if (m.error.empty() && first.empty()) first = Utf8ToUtf16(m.name);
  // In kilometres: the sample maps are European.
  if (!fixture::WriteSettingsFile(fixture::SettingsForMap(first), kSampleInstallFolder))
    throw std::runtime_error("cannot write Quenlo.ini");
  Log(o, "settings: " + Resolve(path).string());
}

}  // namespace

SampleDevice LayOutSampleDevice(const SampleDeviceOptions& o) {
  std::filesystem::create_directories(o.root);
  // The root must be set before the registry reloads and before any device path is resolved or
  // written below.
  quen::fs::SetDeviceRoot(o.root);
  quen::registry::Reload();
  if (!fixture::RegisterInstallFolder(kSampleInstallFolder)) throw std::runtime_error("cannot write the registry");
  LayOutInstallationFolder(o);

  SampleDevice device;
  for (const auto& extract : o.extracts) {
    SampleMapEntry entry;
    entry.name = MapNameFor(extract);
    // An extract without a map name throws and stops the whole layout, unlike a failed build.
    if (entry.name.empty()) throw std::runtime_error("no map name in " + extract.string());
    entry.folder = std::u16string(kSampleMapsFolder) + u"\\" + Utf8ToUtf16(entry.name);
    const std::filesystem::path folder = Resolve(entry.folder);
    const std::filesystem::path stampFile = o.root / ".build" / (entry.name + ".stamp");
    const std::string stamp = StampOf(extract);
    const bool present = std::filesystem::exists(folder / "WCE_A.MAP") && std::filesystem::exists(folder / "WCE_A.TAB") &&
                         std::filesystem::exists(folder / "WCE_A.DAT") &&
                         std::filesystem::exists(folder / "WCE_A.POI");
    if (present && ReadText(stampFile) == stamp) {
      Log(o, "map " + entry.name + ": kept (" + folder.string() + ")");
    } else {
      Log(o, "map " + entry.name + ": building from " + extract.string());
      // The stamp goes before building, so a build that fails or is interrupted leaves none and
      // the next run rebuilds even if the map files exist.
      std::filesystem::remove(stampFile);
      try {
        entry.report = BuildSampleMap(extract, entry.folder, o.progress);
        entry.built = true;
        // The stamp is written only after a build that succeeds.
        WriteText(stampFile, stamp);
      } catch (const std::exception& e) {
        entry.error = e.what();
        Log(o, "map " + entry.name + ": not built: " + entry.error);
      }
    }
    device.maps.push_back(std::move(entry));
  }
  if (!fixture::WriteMapsFoldersList(kSampleInstallFolder, {Utf16ToAnsi(kSampleMapsFolder)}))
    throw std::runtime_error("cannot write MapsFolders.ini");
  WriteSettings(o, device);
  return device;
}

TemporarySampleDevice::TemporarySampleDevice(const std::vector<std::filesystem::path>& extracts,
                                             const std::filesystem::path& sourceDir) {
  // An empty root means the temporary folder could not be made.
  if (m_temporary.root().empty()) throw std::runtime_error("cannot make a temporary folder");
  SampleDeviceOptions o;
  o.root = m_temporary.root();
  o.sourceDir = sourceDir;
  o.voice = false;
  o.extracts = extracts;
  m_device = LayOutSampleDevice(o);
}

void TemporarySampleDevice::Choose(const std::string& map) {
  quen::ResetSettingsState();
  // Overwrites the settings whatever they held, with no check that the map was built and no check
  // of the write's result.
  fixture::WriteSettingsFile(fixture::SettingsForMap(Utf8ToUtf16(map)), kSampleInstallFolder);
}

}  // namespace quen::osm
