#include "tests/fuzz/real_map_seeds.h"

#if QUEN_FUZZ_REAL_MAPS
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/fuzz/fuzz_support.h"
#include "tools/osm/sample_map.h"
#endif

namespace quen::fuzz {

#if QUEN_FUZZ_REAL_MAPS
namespace {

Input ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<RealMapFiles> BuildRealMaps() {
  std::vector<RealMapFiles> maps;
  for (const char* name : {"monaco", "liechtenstein"}) {
    const std::filesystem::path extract = std::filesystem::path(QUEN_DATA_DIR) / "osm" / (std::string(name) + ".osm.pbf");
    if (!std::filesystem::exists(extract)) continue;
    const std::u16string folder = u"\\RealMaps\\" + std::u16string(name, name + std::char_traits<char>::length(name));
    try {
      osm::BuildSampleMap(extract, folder);
    } catch (const std::runtime_error&) {
      continue;
    }
    const std::filesystem::path built = DeviceFolder() / "RealMaps" / name;
    maps.push_back(RealMapFiles{ReadWhole(built / "WCE_A.MAP"), ReadWhole(built / "WCE_A.TAB"),
                                ReadWhole(built / "WCE_A.DAT"), ReadWhole(built / "WCE_A.POI")});
  }
  return maps;
}

}  // namespace

const std::vector<RealMapFiles>& RealMaps() {
  static const std::vector<RealMapFiles> maps = BuildRealMaps();
  return maps;
}
#else
const std::vector<RealMapFiles>& RealMaps() {
  static const std::vector<RealMapFiles> none;
  return none;
}
#endif

}  // namespace quen::fuzz
