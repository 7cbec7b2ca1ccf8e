/*
 * Builds real maps as in-memory seeds and lets a test substitute its own. BuildRealMaps builds
 * each extract into DeviceFolder()/RealMaps/<name>, reads its four files whole and removes the
 * folder. RealMaps returns the vector of the live ChosenRealMaps if there is one. Otherwise it
 * returns a static that is built once when QUEN_FUZZ_REAL_MAPS is set, or else stays empty.
 * ChosenRealMaps stores the previous choice and puts it back on destruction, so nested scopes
 * unwind in order.
 */
#include "tests/fuzz/real_map_seeds.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/fuzz/fuzz_support.h"
#include "tools/osm/sample_map.h"

namespace quen::fuzz {

namespace {

// Not owned: it points at the vector passed to the innermost live ChosenRealMaps, which must
// outlive that object.
const std::vector<RealMapFiles>* g_chosen = nullptr;

// A file that cannot be opened reads as an empty Input.
Input ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<RealMapFiles> BuildRealMaps(const std::vector<std::string>& names) {
  std::vector<RealMapFiles> maps;
  for (const std::string& name : names) {
    const std::filesystem::path extract = std::filesystem::path(QUEN_DATA_DIR) / "osm" / (name + ".osm.pbf");
    if (!std::filesystem::exists(extract)) {
      std::fprintf(stderr, "real map seeds: %s is missing\n", extract.c_str());
      continue;
    }
    // The map is written into the device folder, then taken in whole and removed.
    const std::filesystem::path built = DeviceFolder() / "RealMaps" / name;
    try {
      osm::BuildSampleMap(extract, u"\\RealMaps\\" + std::u16string(name.begin(), name.end()));
      maps.push_back(RealMapFiles{ReadWhole(built / "WCE_A.MAP"), ReadWhole(built / "WCE_A.TAB"),
                                  ReadWhole(built / "WCE_A.DAT"), ReadWhole(built / "WCE_A.POI")});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "real map seeds: %s not built: %s\n", name.c_str(), e.what());
    }
    std::error_code ec;
    // The build folder is removed after failures too; ec absorbs the case where it was never made.
    std::filesystem::remove_all(built, ec);
  }
  return maps;
}

const std::vector<RealMapFiles>& RealMaps() {
  // The override is checked first, so a chosen set never triggers the static build.
  if (g_chosen) return *g_chosen;
#if QUEN_FUZZ_REAL_MAPS
  static const std::vector<RealMapFiles> maps = BuildRealMaps({"monaco", "liechtenstein"});
  return maps;
#else
  static const std::vector<RealMapFiles> none;
  return none;
#endif
}

// The previous pointer is kept so the destructor restores it rather than clearing it.
ChosenRealMaps::ChosenRealMaps(const std::vector<RealMapFiles>& maps) : m_before(g_chosen) { g_chosen = &maps; }
ChosenRealMaps::~ChosenRealMaps() { g_chosen = m_before; }

}  // namespace quen::fuzz
