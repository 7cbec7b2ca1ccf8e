#include "host/demo/gps_simulator_thread.h"

#include <cstdio>
#include <ctime>

#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/route_plan.h"

namespace quen::demo {

bool GpsSimulatorThread::Start(const SimulatorRequest& r, LineHandler onLine, std::string& error) {
  m_onLine = std::move(onLine);
  gpssim::RouteRequest request;
  request.mapFolder = r.mapDevicePath;
  request.fromLongitude = r.from.Longitude;
  request.fromLatitude = r.from.Latitude;
  request.toLongitude = r.to.Longitude;
  request.toLatitude = r.to.Latitude;
  request.detourAfter = r.detourAfter;
  request.detourSeconds = r.detourSeconds;
  gpssim::RoutePath path;
  if (!gpssim::PlanRoute(request, path, error)) return false;
  char line[96];
  std::snprintf(line, sizeof line, "route of %.0f m%s", gpssim::PathLength(path.route),
                path.detourStart >= 0 ? ", with a detour off it" : "");
  if (m_onLine) m_onLine(line);

  m_terminal = std::make_unique<gpssim::PseudoTerminal>();
  if (!m_terminal->ok()) {
    error = m_terminal->error();
    return false;
  }
  if (!r.link.empty() && !m_terminal->Link(r.link.string(), error)) return false;
  m_path = m_terminal->slavePath();
  gpssim::DriveOptions drive;
  drive.startUtc = static_cast<double>(std::time(nullptr));
  drive.seed = r.seed;
  const gpssim::Protocol protocol = r.protocol == "sirf" ? gpssim::Protocol::kSirf : gpssim::Protocol::kNmea;
  auto source = std::make_unique<gpssim::EpochChunks>(
      std::make_unique<gpssim::RouteDrive>(std::move(path), drive), protocol);
  // The clock goes at the drive's speed: the stream at its own pace on it.
  m_stream = std::make_unique<gpssim::StreamThread>(m_terminal->master(), std::move(source), 1.0, m_clock);
  return true;
}

int GpsSimulatorThread::Stop() {
  if (!m_stream) return m_status;
  const gpssim::StreamReport report = m_stream->Done() ? m_stream->Join() : (m_stream->Stop(), m_stream->Join());
  m_stream.reset();
  m_terminal.reset();
  char line[128];
  std::snprintf(line, sizeof line, "%llu epochs written, %llu lost while no one read",
                static_cast<unsigned long long>(report.chunks),
                static_cast<unsigned long long>(report.droppedChunks));
  if (m_onLine) m_onLine(report.ok ? line : report.error);
  m_status = report.ok ? 0 : 1;
  return m_status;
}

}  // namespace quen::demo
