// Writes a small sample map and tab file pair into a device folder:
//   write_sample_map DEVICE_ROOT [FOLDER]     (FOLDER defaults to \Maps\Sample)
// Three streets around a junction in Monaco, one link page in fixed records.
#include <cstdio>
#include <exception>

#include "platform/base/cstring.h"
#include "platform/fs/files.h"
#include "tools/fixture/map_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DEVICE_ROOT [FOLDER]\n", argv[0]);
    return 2;
  }
  quen::fs::SetDeviceRoot(argv[1]);
  const CString folder = argc == 3 ? CString::FromUtf8(argv[2]) : CString(u"\\Maps\\Sample");
  quen::fixture::MapDescription d;
  d.roads = {
      {{{7.4200, 43.7300}, {7.4230, 43.7310}}},
      {{{7.4230, 43.7310}, {7.4260, 43.7305}}},
      {{{7.4230, 43.7310}, {7.4235, 43.7335}}},
  };
  try {
    const auto written = quen::fixture::WriteMapFiles(d, folder.str());
    std::printf("%s\n%s\n", CString(written.mapPath).ToUtf8().c_str(), CString(written.tabPath).ToUtf8().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
