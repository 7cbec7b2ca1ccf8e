/*
 * Builds the sample device's real maps once per build of the program, into "<program>.real-maps"
 * beside the executable, and lets later processes reuse them. RealMapFolders caches BuildAll's
 * result, so BuildAll runs at most once per process. BuildAll holds an exclusive file lock across
 * all extracts, so processes started together build once and the rest wait. For each extract it
 * calls Ensure with a stamp made from the program's and the extract's size and write time. Ensure
 * keeps a folder whose map file exists and whose stamp file matches; otherwise it builds afresh
 * into a ".building" folder and renames the result into place.
 */
#include "tests/fuzz/real_map_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tools/osm/sample_map.h"

namespace quen::fuzz {

namespace {

namespace fsys = std::filesystem;

// What a built map came from: the program (which holds the builder) and the extract.
std::string StampOf(const fsys::path& program, const fsys::path& extract) {
  // Errors go into ec and are not checked, so a stamp is always produced even for a path that
  // cannot be read.
  std::error_code ec;
  std::ostringstream s;
  for (const fsys::path& p : {program, extract})
    s << p.string() << ' ' << fsys::file_size(p, ec) << ' ' << fsys::last_write_time(p, ec).time_since_epoch().count()
      << '\n';
  return s.str();
}

std::string ReadText(const fsys::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds the map of `extract` into `folder` (through a device rooted beside
// it), unless the stamp says it is there already.
bool Ensure(const fsys::path& extract, const fsys::path& folder, const std::string& stamp) {
  // The stamp sits beside the folder as "<folder>.stamp", so removing the folder does not remove
  // it.
  const fsys::path stampFile = folder.string() + ".stamp";
  std::error_code ec;
  // Reuse needs both the map file and an exact stamp match; rebuilding or touching the program or
  // the extract changes size or time and forces a rebuild.
  if (fsys::exists(folder / "WCE_A.MAP", ec) && ReadText(stampFile) == stamp) return true;
  fsys::remove(stampFile, ec);
  fsys::remove_all(folder, ec);
  const fsys::path building = folder.string() + ".building";
  fsys::remove_all(building, ec);
  fsys::create_directories(building, ec);
  // BuildSampleMap writes under the device root, so the root is pointed at the building folder and
  // its output lands in building/<folder name>.
  const fsys::path before = quen::fs::DeviceRoot();
  quen::fs::SetDeviceRoot(building);
  bool built = false;
  try {
    osm::BuildSampleMap(extract, u"\\" + Utf8ToUtf16(folder.filename().string()));
    built = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "real map folders: %s not built: %s\n", extract.c_str(), e.what());
  }
  // Restored after the try, so the root comes back whether or not the build threw.
  quen::fs::SetDeviceRoot(before);
  // The registry is read again once the previous root is back, so it does not keep what was loaded
  // under the building root.
  quen::registry::Reload();
  if (built) {
    fsys::rename(building / folder.filename(), folder, ec);
    built = !ec;
    std::ofstream(stampFile, std::ios::binary) << stamp;
  }
  fsys::remove_all(building, ec);
  return built;
}

std::vector<RealMapFolder> BuildAll() {
  std::error_code ec;
  // The program path comes from /proc/self/exe; if it cannot be read, no maps are returned.
  const fsys::path program = fsys::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fsys::path root = program.string() + ".real-maps";
  fsys::create_directories(root, ec);
  // One process builds; the others wait for it and take what it built.
  const int lock = ::open((root / "lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  // This blocks until the building process closes its descriptor; if the lock file cannot be
  // opened, the process builds without waiting.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  std::vector<RealMapFolder> folders;
  for (const char* name : {"monaco", "liechtenstein"}) {
    const fsys::path extract = fsys::path(QUEN_DATA_DIR) / "osm" / (std::string(name) + ".osm.pbf");
    if (!fsys::exists(extract, ec)) {
      std::fprintf(stderr, "real map folders: %s is missing\n", extract.c_str());
      continue;
    }
    const std::string mapName = osm::MapNameFor(extract);
    const fsys::path folder = root / mapName;
    if (Ensure(extract, folder, StampOf(program, extract))) folders.push_back({Utf8ToUtf16(mapName), folder});
  }
  // Closing the descriptor releases the flock and lets waiting processes go on, and they find the
  // stamps just written.
  if (lock >= 0) ::close(lock);
  return folders;
}

}  // namespace

const std::vector<RealMapFolder>& RealMapFolders() {
  // A function-local static is initialised once, even with concurrent callers, so BuildAll runs
  // once per process.
  static const std::vector<RealMapFolder> folders = BuildAll();
  return folders;
}

}  // namespace quen::fuzz
