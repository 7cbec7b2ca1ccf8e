// The side files of a map folder, "*.CUT" and "*.PNT". Input: the CUT file,
// then the PNT file.
#include "map/ekr_map.h"
#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

void RunSideFiles(const uint8_t* data, size_t size) {
  const std::vector<Input> files = SplitInput(data, size, 2);
  PutDeviceFile(u"\\Maps\\S\\WCE_A.CUT", files[0]);
  PutDeviceFile(u"\\Maps\\S\\WCE_A.PNT", files[1]);
  CEKrMap map;
  map.LoadCutFile(u"\\Maps\\S\\WCE_A.CUT");
  map.LoadPntFile(u"\\Maps\\S\\WCE_A.PNT");
  // What a reader of the records would touch: all of them.
  volatile uint64_t sum = 0;
  for (uint32_t i = 0; i < 8 * map.m_cutNarrowCount; ++i) sum = sum + map.m_pCutNarrow[i];
  for (uint32_t i = 0; i < 16 * map.m_cutWideCount; ++i) sum = sum + map.m_pCutWide[i];
  for (uint32_t i = 0; i < 2 * map.m_pntCount; ++i) sum = sum + static_cast<uint64_t>(map.m_pPntPoints[i] != 0);
}

std::vector<Input> SideFileSeeds() {
  // CUT: a 56-byte header (narrow count and offset, value, wide count and
  // offset), then 8-byte narrow and 16-byte wide records.
  Input cut(56 + 2 * 8 + 16, 0);
  auto put = [&cut](size_t at, uint32_t v) { std::memcpy(cut.data() + at, &v, 4); };
  put(4, 2), put(8, 56), put(12, 7), put(16, 1), put(20, 56 + 16);
  for (size_t i = 56; i < cut.size(); ++i) cut[i] = static_cast<uint8_t>(i);
  // PNT: 8 bytes, then (longitude, latitude) doubles of an open outline.
  Input pnt(8, 0);
  for (double v : {7.40, 43.70, 7.46, 43.70, 7.46, 43.76, 7.40, 43.76}) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    pnt.insert(pnt.end(), p, p + 8);
  }
  return {JoinParts({cut, pnt})};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(side_files, quen::fuzz::RunSideFiles, quen::fuzz::SideFileSeeds);
