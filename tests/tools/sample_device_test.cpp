// The sample device as the system finds it: the installation through the
// registry, the map through "\MapsFolders.ini" and the settings, a map folder
// that opens; and a second layout that keeps what did not change.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "foundation/ini_settings.h"
#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "platform/base/textconv.h"
#include "tools/fixture/installation.h"
#include "tools/osm/sample_device.h"
#include "tests/support/data_file.h"

namespace quen::osm {
namespace {

TEST(SampleDevice, TheSystemFindsItsInstallationAndOpensTheMap) {
  fixture::TemporaryDevice device;
  SampleDeviceOptions options;
  options.root = device.root();
  // A broken extract beside it is reported, and does not stop the good one.
  const std::filesystem::path broken = device.root() / "broken.osm.pbf";
  std::ofstream(broken) << "not an extract";
  options.extracts = {broken, quen::test::DataFile("osm/monaco.osm.pbf")};
  options.sourceDir = QUEN_SOURCE_DIR;
  options.voice = false;  // espeak-ng and sox are the voice script's own business
  const SampleDevice first = LayOutSampleDevice(options);
  ASSERT_EQ(first.maps.size(), 2u);
  EXPECT_FALSE(first.maps[0].built);
  EXPECT_NE(first.maps[0].error.find("broken.osm.pbf"), std::string::npos) << first.maps[0].error;
  EXPECT_TRUE(first.maps[1].built);
  EXPECT_TRUE(first.maps[1].error.empty());
  EXPECT_EQ(first.maps[1].name, "Monaco");
  EXPECT_GT(first.maps[1].report.links, 1000u);
  EXPECT_GT(first.maps[1].report.graphBytes, 0u);

  CString install, current, mapPath, tabPath, interfaceFolder;
  IniSettings::GetInstallFolder(install);
  EXPECT_EQ(install, CString(u"\\Velmora\\Quenlo"));
  IniSettings::GetCurrentMapName(current);
  EXPECT_EQ(current, CString(u"Monaco"));
  IniSettings::GetInterfaceFolder(interfaceFolder);
  EXPECT_FALSE(fixture::ReadDeviceFile(interfaceFolder.str() + u"\\QuenloMSG.Inf").empty());
  EXPECT_FALSE(fixture::ReadDeviceFile(interfaceFolder.str() + u"\\Quenlo.Inf").empty());
  CString windowsFolder;
  IniSettings::GetWindowsFolder(windowsFolder);
  EXPECT_FALSE(fixture::ReadDeviceFile(windowsFolder.str() + u"\\quenlo.htm").empty()) << "the help page where HELP looks";
  std::vector<CString> names, titles;
  int count = 0;
  IniSettings::GetInstalledMaps(names, titles, count, 8);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(titles[0].ToUtf8(), "Monaco (OpenStreetMap contributors, ODbL)");
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 0);

  IniSettings::GetMapFilePath(mapPath);
  IniSettings::GetTabFilePath(tabPath);
  EXPECT_EQ(mapPath, CString(u"\\Maps\\Monaco\\WCE_A.MAP"));
  CEKrMap map;
  EXPECT_TRUE(map.OpenForQuery(mapPath, tabPath));
  EXPECT_GE(map.LinkPageCount(), 1u);
  // Its points of interest open with it, fuel stations among them.
  CString poiPath;
  IniSettings::GetPoiFilePath(poiPath);
  CEKrPoi poi;
  ASSERT_TRUE(poi.LoadPoi(poiPath, nullptr, nullptr));
  LoadInterfaceStrings();  // the texts of the list lines
  EXPECT_GT(first.maps[1].report.pois, 100u);
  int32_t* values = nullptr;
  CString** lines = nullptr;
  int32_t fuel = 0;
  poi.SearchPoi(1, -1, 0, values, lines, fuel, 0, 0, 0, &map);
  EXPECT_GT(fuel, 0);
  FreePoiLines(lines, values, fuel);
  FreeInterfaceStrings();
  poi.PoiClose();
  map.MapClose();

  // Nothing changed: the map is kept as it is.
  const std::string before = fixture::ReadDeviceFile(u"\\Maps\\Monaco\\WCE_A.MAP");
  const SampleDevice second = LayOutSampleDevice(options);
  ASSERT_EQ(second.maps.size(), 2u);
  EXPECT_FALSE(second.maps[1].built);
  EXPECT_EQ(fixture::ReadDeviceFile(u"\\Maps\\Monaco\\WCE_A.MAP"), before);
}

}  // namespace
}  // namespace quen::osm
