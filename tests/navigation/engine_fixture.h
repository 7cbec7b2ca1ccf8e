// The engine objects the main window holds, on a drawn fixture map: the map
// view with its canvas, the query map and the road graph, written from one
// description so that line numbers are link numbers. One character of the
// drawing is `scale` map dots (metres).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "tests/navigation/navigation_test_support.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/track_writer.h"

namespace quen::navtest {

// The interface texts of the sample installation.
inline bool LoadSampleMessages() {
  std::ifstream in(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseInterfaceStrings(bytes.data(), bytes.size());
}

class EngineTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    ResetSettingsState();
    // The receiver reads its port from the settings and finds no such port:
    // only track playback gives fixes.
    fixture::Installation installation;
    installation.maps = {u"Map"};
    ASSERT_TRUE(fixture::LayOutInstallation(installation));
    IniData settings = fixture::DefaultSettings();
    std::memset(settings.PortName, 0, sizeof settings.PortName);
    std::memcpy(settings.PortName, u"COM1:", 10);
    ASSERT_TRUE(fixture::WriteSettingsFile(settings));
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  }
  void TearDown() override {
    FreeInterfaceStrings();
    view_.reset();
    map_.MapClose();
    graph_.UnloadGraph();
    ResetSettingsState();
    NavigationTest::TearDown();
  }

  void Build(std::string_view drawing, std::vector<fixture::AsciiRoad> roads, int scale,
             std::u16string folder = u"\\Maps\\E", std::optional<double> referenceLatitude = {}) {
    roads_ = std::move(roads);
    ascii_ = fixture::MapFromAscii(drawing, roads_, scale);
    ascii_.description.referenceLatitude = referenceLatitude;
    written_ = fixture::WriteMapFiles(ascii_.description, folder);
    ASSERT_TRUE(map_.OpenForQuery(written_.mapPath.c_str(), written_.tabPath.c_str()));
    Load(graph_, fixture::GraphFromMap(ascii_.description, written_.files), 12, false, folder);
    view_ = std::make_unique<CEKrMapView>();
    ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, 200, 200, 120, 160));
    view_->m_viewport = {0, 0, 200, 200};
  }

  // A fix as a SiRF binary receiver gives it, from its velocity east and north.
  static fixture::TrackFix TrackPoint(double longitude, double latitude, double east, double north, float time,
                                      int quality = -1) {
    fixture::TrackFix f;
    f.longitude = longitude;
    f.latitude = latitude;
    f.speed = std::hypot(east, north);
    f.course = std::atan2(east, north) * 180.0 / M_PI;
    f.nmea = false;
    f.date = 1500;
    f.time = time;
    f.quality = quality;
    return f;
  }
  // Writes a track file in the device root; its device path.
  std::u16string WriteTrack(const std::string& name, const std::vector<fixture::TrackFix>& fixes) {
    const std::vector<uint8_t> bytes = fixture::BuildTrackFile(fixes);
    PutFile(name, std::string(bytes.begin(), bytes.end()));
    return u"\\" + std::u16string(name.begin(), name.end());
  }

  int Line(const std::string& places) const {
    for (size_t r = 0; r < roads_.size(); ++r)
      if (roads_[r].places == places) return written_.files.linkOfRoad[r];
    ADD_FAILURE() << "no road " << places;
    return -1;
  }
  DotPoint Place(char c) const { return ascii_.places.at(c); }
  fixture::GeoPoint Degrees(double x, double y) const { return fixture::DotsToDegrees(ascii_.description, x, y); }
  DotPoint Dots(double longitude, double latitude) {
    DWORD x = 0, y = 0;
    map_.DegToDot(longitude, latitude, x, y);
    return DotPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  // The roads as polylines in dots.
  std::vector<std::vector<DotPoint>> Polylines() const {
    std::vector<std::vector<DotPoint>> lines;
    for (const auto& road : ascii_.description.roads) lines.push_back(road.dots);
    return lines;
  }

  std::vector<fixture::AsciiRoad> roads_;
  fixture::AsciiMap ascii_;
  fixture::WrittenMap written_;
  CEKrMap map_;
  RoadGraph graph_;
  std::unique_ptr<CEKrMapView> view_;
};

}  // namespace quen::navtest
