// The small town the host tests start the navigation window on, 20 map dots a
// character, the map centred on b:
//
//   a-------b-------c
//           |
//           d
#pragma once

#include "tools/fixture/window_device.h"

namespace quen::test {

inline fixture::WindowDeviceOptions TownDevice() {
  fixture::WindowDeviceOptions options;
  options.sourceDir = QUEN_SOURCE_DIR;
  options.drawing =
      "a-------b-------c\n"
      "        |        \n"
      "        d        \n";
  options.roads = {{"ab"}, {"bc"}, {"bd"}};
  options.scale = 20;
  options.settings.Scale = 50;
  options.centreOn = 'b';
  return options;
}

}  // namespace quen::test
