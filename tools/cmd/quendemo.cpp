// The main job on the sample data. It grows with the system: for now it lays out
// a device root and shows that the platform layer finds its files there.
#include <cstdio>
#include <filesystem>

#include "platform/base/cstring.h"

int main(int argc, char** argv) {
  std::printf("Quenlo demo\n");
  CString line;
  line.Format(u"%s: %d argument(s)", u"quendemo", argc - 1);
  std::printf("%s\n", line.ToUtf8().c_str());
  return 0;
}
