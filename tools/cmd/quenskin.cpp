// Makes the interface files from a skin description: "Quenlo.Inf" and its five
// bitmaps, written into a folder.
//   quenskin OUTPUT_FOLDER [DESCRIPTION]
// Without a description, the sample installation's data/skin/quenlo.skin.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/fs/files.h"
#include "tools/skin/skin_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [DESCRIPTION]\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    quen::fs::SetDeviceRoot(out);
    const std::filesystem::path description =
        argc == 3 ? std::filesystem::path(argv[2]) : quen::skin::SampleSkinDescription(QUEN_SOURCE_DIR);
    quen::skin::WriteInterfaceSkin(description, u"");
    std::printf("interface files of %s written to %s\n", description.c_str(), out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenskin: %s\n", e.what());
    return 1;
  }
  return 0;
}
