// A small town map drawn into a map view, with helpers that read the canvas.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "map/map_view.h"
#include "map_test_support.h"
#include "platform/gdi/surface.h"
#include "platform/sync/sync.h"

namespace quen::maptest {

using fixture::LabelStyleDescription;
using fixture::LayerDescription;
using fixture::ObjectStyleDescription;
using fixture::Pen;
using fixture::ScaleDescription;

constexpr COLORREF kDayBackground = RGB(255, 255, 255);
constexpr COLORREF kNightBackground = RGB(0, 0, 64);
constexpr COLORREF kRoadDay = RGB(255, 0, 0);
constexpr COLORREF kRoadNight = RGB(255, 255, 0);
constexpr COLORREF kLabelColour = RGB(0, 160, 0);
constexpr uint32_t kRoadPage = 100;
constexpr int kCanvas = 200;
constexpr int32_t kCentre = 2000;  // the canvas centre in dots, both axes
// With a dot of 1 m, the scale value 42 shows one dot per pixel.
constexpr uint32_t kOnePixelPerDot = 42;

// Two roads near the centre (2000, 2000): "Main Street" across at y 2030
// (canvas row 70, columns 50..150) and "Exit 4" down at x 1960 (column 60,
// rows 110..180). One layer draws them with a pen of width 5, red by day and
// yellow by night, and their labels in green.
inline MapDescription TownMap(PointEncoding encoding = PointEncoding::Fixed, int linksPerBlock = 0) {
  MapDescription d;
  LinkPageDescription page;
  page.code = kRoadPage;
  page.encoding = encoding;
  page.linksPerBlock = linksPerBlock;
  page.labelGate = 1;
  d.linkPages = {page};
  RoadDescription main;
  main.dots = {{1950, 2030}, {2050, 2030}};
  main.name = "Main Street";
  RoadDescription exit;
  exit.dots = {{1960, 1920}, {1960, 1990}};
  exit.name = "Exit 4";
  d.roads = {main, exit};
  ObjectStyleDescription day, night;
  day.pens[0] = Pen(5, kRoadDay);
  night.pens[0] = Pen(5, kRoadNight);
  d.objectStyles = {day, night};
  LabelStyleDescription label;
  label.textColor = kLabelColour;
  label.fontHeight = 12;
  d.labelStyles = {label};
  d.scales = {ScaleDescription{0, kDayBackground, kNightBackground, {LayerDescription{kRoadPage, 1, 1, 0, 1, 0, 0}}}};
  return d;
}

class MapViewTest : public MapFilesTest {
 protected:
  void TearDown() override {
    view_.reset();
    MapFilesTest::TearDown();
  }

  // Writes the map and loads it into a new view with a square canvas, centred
  // on (centreX, centreY) dots at one pixel per dot.
  fixture::WrittenMap Load(const MapDescription& d, int canvas = kCanvas, int32_t centreX = kCentre,
                           int32_t centreY = kCentre) {
    written_ = Write(d);
    description_ = d;
    view_ = std::make_unique<CEKrMapView>();
    EXPECT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, canvas, canvas, 0, 0))
        << LastBox();
    view_->m_viewport = {0, 0, canvas, canvas};
    CentreOn(centreX, centreY);
    view_->SetScale(kOnePixelPerDot);
    return written_;
  }
  void CentreOn(int32_t x, int32_t y) {
    const fixture::GeoPoint g = fixture::DotsToDegrees(description_, x, y);
    view_->m_centreLon = g.longitude;
    view_->m_centreLat = g.latitude;
  }
  // Render calls until one reports nothing more; their number.
  int RenderAll() {
    int calls = 0;
    while (view_->RenderMap() && calls < 100) ++calls;
    return calls + 1;
  }
  COLORREF Pixel(int x, int y) const { return view_->m_pCanvasDC->GetPixel(x, y); }
  // The link page and the index of road `road` in it.
  const MapPage* RoadPage() const { return &view_->m_pPages[view_->FindPageIndex(kRoadPage)]; }
  int32_t IndexOfRoad(int road) const { return written_.files.links[written_.files.linkOfRoad[road]].indexInPage; }

  std::unique_ptr<CEKrMapView> view_;
  fixture::WrittenMap written_;
  MapDescription description_;
};

// A clock that moves on by `step` milliseconds each time it is read.
class SteppingClock : public quen::Clock {
 public:
  explicit SteppingClock(DWORD step) : m_step(step) { quen::SetClock(this); }
  ~SteppingClock() override { quen::SetClock(nullptr); }
  DWORD TickCount() override { return m_now += m_step; }
  void SleepFor(DWORD ms) override { m_now += ms; }
  bool WaitFor(const std::function<bool()>& ready, DWORD, const std::function<void(DWORD)>&) override {
    return ready();
  }

 private:
  DWORD m_step;
  DWORD m_now = 1000;
};

}  // namespace quen::maptest
