// The position tracker and the 3-D view on a generated map of about 10^5 links
// (a square grid of two-way streets 40 m apart) and on the sample maps built
// from the OpenStreetMap extracts (Monaco, Liechtenstein).
//
// A tracking step is what the main window's tick asks of the tracker without
// drawing the 2-D map: the fix read from a replayed track file, the road
// pieces within 100 m, their travel directions, the matcher's step and the
// view's centre, heading-up rotation and automatic zoom. Goal: under 100 us.
//
// A 3-D frame is one frame of the perspective view while the vehicle drives at
// 15 m/s (so the pieces around it are fetched again every 250 m), at 240 x 320
// and 480 x 640 pixels. Goal: under 10 ms at 480 x 640.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/grid_map.h"
#include "foundation/canvas.h"
#include "foundation/route_records.h"
#include "map/map_view.h"
#include "navigation/gps_sensor.h"
#include "navigation/road_graph.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/base/textconv.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/track_writer.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace {

constexpr int kSpacing = quen::bench::kGridSpacing;
constexpr int kOrigin = quen::bench::kGridOrigin;
constexpr double kSpeed = 15.0;  // m/s, one fix a second

const char* const kWorlds[] = {"grid of 99,904 links", "monaco.osm.pbf", "liechtenstein.osm.pbf"};

// A point of the drive in map dots with its velocity.
struct DrivePoint {
  double x, y, ve, vn;
};

// Points every 15 m along a polyline of dots, with a few metres of drifting noise.
std::vector<DrivePoint> Drive(const std::vector<DotPoint>& path, double dotSize) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  double bx = 0, by = 0;
  std::vector<DrivePoint> drive;
  const double step = kSpeed / dotSize;
  double carry = 0;
  for (size_t k = 1; k < path.size(); ++k) {
    const double dx = path[k].x - path[k - 1].x, dy = path[k].y - path[k - 1].y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    for (double s = carry; s < len; s += step) {
      bx = 0.95 * bx + 0.8 * noise(rng) / dotSize;
      by = 0.95 * by + 0.8 * noise(rng) / dotSize;
      drive.push_back(DrivePoint{path[k - 1].x + dx * s / len + bx, path[k - 1].y + dy * s / len + by,
                                 kSpeed * dx / len, kSpeed * dy / len});
      carry = s + step - len;
    }
  }
  return drive;
}

// One device with a map, its graph, the tracker replaying a drive, and the
// 3-D view's target. Only one device root exists at a time.
class World {
 public:
  explicit World(int which) {
    quen::fixture::Installation installation;
    installation.maps = {u"Map"};
    quen::fixture::LayOutInstallation(installation);
    IniData settings = quen::fixture::DefaultSettings();
    std::memset(settings.PortName, 0, sizeof settings.PortName);
    std::memcpy(settings.PortName, u"COM1:", 10);
    quen::fixture::WriteSettingsFile(settings);
    // No receiver is attached: the fixes come from the track file.
    quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, u"COM1:",
                                quen::Utf8ToUtf16((m_device.root() / "no-port").string()));
    std::vector<DotPoint> path;
    if (which == 0) {
      MakeGrid();
      const int32_t lo = kOrigin + 10 * kSpacing, hi = kOrigin + 200 * kSpacing;
      path = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    } else {
      path = MakeSample(which);
    }
    m_drive = Drive(path, m_view->m_pHeader->dotSize);
    WriteTrack();
    m_tracker = std::make_unique<CEKrAutoDriver>(m_view, m_query, m_graph);
    if (m_tracker->m_notReady || !m_tracker->m_pGPSSensor->OpenTrackForPlayback(u"\\drive.dat", u"drive")) std::abort();
  }
  ~World() {
    m_tracker.reset();
    m_ownView.reset();
    m_ownQuery.MapClose();
    m_session.reset();
  }

  CEKrAutoDriver& Tracker() { return *m_tracker; }
  CEKrMapView& View() { return *m_view; }
  const std::vector<DrivePoint>& DriveDots() const { return m_drive; }
  size_t Links() const { return m_links; }

 private:
  void MakeGrid() {
    const quen::fixture::MapDescription d = quen::bench::GridMapDescription();
    m_links = d.roads.size();
    const auto w = quen::fixture::WriteMapFiles(d, u"\\Maps\\Grid");
    const auto graph = quen::fixture::WriteGraphFile(quen::fixture::GraphFromMap(d, w.files), {}, u"\\Maps\\Grid");
    m_ownView = std::make_unique<CEKrMapView>();
    if (!m_ownView->LoadMap(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, 640, 640, 480, 640) ||
        !m_ownQuery.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str()) || !m_ownGraph.LoadGraph(graph.c_str()))
      std::abort();
    m_view = m_ownView.get();
    m_query = &m_ownQuery;
    m_graph = &m_ownGraph;
  }

  // The sample map of an extract, and the route between two of its far points.
  std::vector<DotPoint> MakeSample(int which) {
    const auto extract = std::filesystem::path(QUEN_DATA_DIR) / "osm" / kWorlds[which];
    quen::osm::BuildSampleMap(extract, u"\\Maps\\B");
    m_session = std::make_unique<quen::osm::SampleSession>();
    if (!m_session->Open(u"\\Maps\\B\\WCE_A.MAP", u"\\Maps\\B\\WCE_A.TAB", u"\\Maps\\B\\WCE_A.DAT", 640)) std::abort();
    m_view = &m_session->View();
    m_query = m_view;
    m_graph = &m_session->Graph();
    m_view->m_view3D.ResizeMapListCanvas(nullptr, 480, 640);
    m_links = static_cast<size_t>(m_graph->m_lineCount);
    // Across the town: Monaco from west to east, Vaduz to Schaan.
    const double ends[][4] = {{7.4160, 43.7310, 7.4340, 43.7480}, {9.5209, 47.1410, 9.5100, 47.1650}};
    const double* e = ends[which - 1];
    const auto from = m_session->Place(e[0], e[1]), to = m_session->Place(e[2], e[3]);
    const auto route = m_session->FindRoute(from, to, 0);
    std::vector<DotPoint> path;
    for (int i = static_cast<int>(route.items.size()) - 1; i >= 0; --i) {
      int32_t n = 0;
      DotPoint* line = m_view->CopyLineForLink(route.items[i].line, n, 1);
      if (route.items[i].direction == 1)
        path.insert(path.end(), line, line + n);
      else
        for (int32_t k = n - 1; k >= 0; --k) path.push_back(line[k]);
      std::free(line);
    }
    if (path.size() < 2) std::abort();
    return path;
  }

  void WriteTrack() {
    std::vector<quen::fixture::TrackFix> fixes;
    float time = 1000.0f;
    for (const DrivePoint& p : m_drive) {
      quen::fixture::TrackFix f;
      m_view->DotToDeg(p.x, p.y, f.longitude, f.latitude);
      f.speed = kSpeed;
      f.course = std::atan2(p.ve, p.vn) * 180.0 / M_PI;
      f.nmea = false;
      f.time = time;
      time += 1000.0f;
      fixes.push_back(f);
    }
    const std::vector<uint8_t> bytes = quen::fixture::BuildTrackFile(fixes);
    quen::fixture::WriteDeviceFile(u"\\drive.dat", std::string(bytes.begin(), bytes.end()));
  }

  quen::fixture::TemporaryDevice m_device;
  std::unique_ptr<CEKrMapView> m_ownView;
  CEKrMap m_ownQuery;
  RoadGraph m_ownGraph;
  std::unique_ptr<quen::osm::SampleSession> m_session;
  CEKrMapView* m_view = nullptr;
  CEKrMap* m_query = nullptr;
  RoadGraph* m_graph = nullptr;
  std::vector<DrivePoint> m_drive;
  std::unique_ptr<CEKrAutoDriver> m_tracker;
  size_t m_links = 0;
};

std::unique_ptr<World> g_world;
int g_which = -1;
World& WorldOf(int which) {
  if (g_which != which) {
    g_world.reset();
    g_world = std::make_unique<World>(which);
    g_which = which;
  }
  return *g_world;
}

void BM_TrackingStep(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  CEKrAutoDriver& tracker = w.Tracker();
  tracker.m_autoZoom = 1;
  size_t matched = 0;
  for (auto _ : state) {
    int32_t index = 0;
    MatchedPosition m;
    benchmark::DoNotOptimize(tracker.UpdatePosition(true, nullptr, 0, -1, index, m));
    matched += m.line >= 0;
  }
  state.SetLabel(kWorlds[state.range(0)]);
  state.counters["links"] = static_cast<double>(w.Links());
  state.counters["matched"] = benchmark::Counter(static_cast<double>(matched), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrackingStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Frame3D(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1)), height = width * 4 / 3;
  CEKrMapView& view = w.View();
  view.m_view3D.ResizeMapListCanvas(nullptr, width, height);
  Canvas target{};
  if (!CreateCanvas(&target, nullptr, width, height, 0)) std::abort();
  const auto& drive = w.DriveDots();
  const RouteSummary summary{};
  size_t k = 0;
  double pieces = 0;
  for (auto _ : state) {
    const DrivePoint& p = drive[k++ % drive.size()];
    double lon = 0, lat = 0;
    view.DotToDeg(p.x, p.y, lon, lat);
    view.m_view3D.Draw(target.pDC, 0, 0, width, height, true, 1, 1, lon, lat, p.ve, p.vn, nullptr, summary, false);
    pieces += view.m_view3D.m_segmentCount;
  }
  ReleaseCanvas(&target);
  state.SetLabel(std::string(kWorlds[state.range(0)]) + " " + std::to_string(width) + "x" + std::to_string(height));
  state.counters["pieces"] = benchmark::Counter(pieces, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame3D)->ArgsProduct({{0, 1, 2}, {240, 480}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_world.reset();  // before the engine's own globals go
  benchmark::Shutdown();
  return 0;
}
