// A temporary device root for map tests, and small helpers over the fixture writer.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/device_root_test.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "map/ekr_map.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tools/fixture/map_writer.h"

namespace quen::maptest {

using fixture::GeoPoint;
using fixture::LinkPageDescription;
using fixture::MapDescription;
using fixture::PointEncoding;
using fixture::RoadDescription;

// Test fixture over DeviceRootTest whose helpers write a map and tab pair under the test's device
// root and read back the message boxes recorded during the test.
class MapFilesTest : public DeviceRootTest {
 protected:

  fixture::WrittenMap Write(const MapDescription& d, std::u16string folder = u"\\Maps\\Test") {
    return fixture::WriteMapFiles(d, folder);
  }
  // Writes and opens the pair for queries; fails the test when it does not open.
  fixture::WrittenMap Open(CEKrMap& map, const MapDescription& d, std::u16string folder = u"\\Maps\\Test") {
    // The pair is written first and the paths are returned even when OpenForQuery fails; the
    // failure is nonfatal and carries the newest message box.
    fixture::WrittenMap w = Write(d, folder);
    EXPECT_TRUE(map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str())) << LastBox();
    return w;
  }

  static std::vector<quen::ui::MessageBoxRecord> Boxes() { return quen::ui::RecordedMessageBoxes(); }
  // Formats the newest recorded box as caption, a space, then text in UTF-8, or "(no message)"
  // when nothing was recorded, so it can be streamed after any failed expectation.
  static std::string LastBox() {
    auto boxes = Boxes();
    if (boxes.empty()) return "(no message)";
    return CString(boxes.back().caption).ToUtf8() + " " + CString(boxes.back().text).ToUtf8();
  }

};

// Returns the link's points copied into a vector: empty when FindPageForLink finds no page for the
// link, otherwise the n points that GetLineForLink gives.
inline std::vector<DotPoint> LineOf(CEKrMap& map, int32_t link) {
  const MapPage* page = nullptr;
  int32_t index = 0;
  if (!map.FindPageForLink(link, page, index, 0)) return {};
  int32_t n = 0;
  const DotPoint* p = map.GetLineForLink(page, index, n);
  return std::vector<DotPoint>(p, p + n);
}

}  // namespace quen::maptest

// Lets gtest print a DotPoint as (x,y) in failure messages instead of its raw bytes.
inline std::ostream& operator<<(std::ostream& os, const DotPoint& p) { return os << "(" << p.x << "," << p.y << ")"; }
