/*
 * Plays the simulated drive inside this process. Start plans the route into a chunk source and
 * opens a pseudo-terminal, then starts a stream thread that writes the chunks to the terminal's
 * master side, timed by the clock given at construction. Stop ends or joins the stream, closes the
 * terminal and reports the counts through the line handler.
 */
#include "host/demo/gps_simulator_thread.h"

#include <cstdio>
#include <ctime>

#include "tools/gpssim/route_drive.h"

namespace quen::demo {

bool GpsSimulatorThread::Start(const SimulatorRequest& r, LineHandler onLine, std::string& error) {
  m_onLine = std::move(onLine);
  gpssim::RouteRequest request;
  // The route is planned from the device-path form of the map folder, not from the host path.
  request.mapFolder = r.mapDevicePath;
  request.fromLongitude = r.from.Longitude;
  request.fromLatitude = r.from.Latitude;
  request.toLongitude = r.to.Longitude;
  request.toLatitude = r.to.Latitude;
  request.detourAfter = r.detourAfter;
  request.detourSeconds = r.detourSeconds;
  gpssim::DriveOptions drive;
  // The fixes' times start at the current wall-clock second.
  drive.startUtc = static_cast<double>(std::time(nullptr));
  drive.seed = r.seed;
  gpssim::Protocol protocol = gpssim::Protocol::kNmea;
  gpssim::ParseProtocol(r.protocol, protocol);
  std::string summary;
  std::unique_ptr<gpssim::ChunkSource> source = gpssim::RouteChunks(request, drive, protocol, summary, error);
  if (!source) return false;
  if (m_onLine) m_onLine(summary);

  m_terminal = std::make_unique<gpssim::PseudoTerminal>();
  if (!m_terminal->ok()) {
    error = m_terminal->error();
    return false;
  }
  if (!r.link.empty() && !m_terminal->Link(r.link.string(), error)) return false;
  m_path = m_terminal->slavePath();
  // The clock goes at the drive's speed: the stream at its own pace on it.
  m_stream = std::make_unique<gpssim::StreamThread>(m_terminal->master(), std::move(source), 1.0, m_clock);
  return true;
}

int GpsSimulatorThread::Stop() {
  // Nothing is running, whether it was never started or already stopped, so this returns the
  // earlier status, or -1 if there is none.
  if (!m_stream) return m_status;
  // A finished stream is only joined; a running one is told to stop first.
  const gpssim::StreamReport report = m_stream->Done() ? m_stream->Join() : (m_stream->Stop(), m_stream->Join());
  m_stream.reset();
  // The stream is reset before the terminal whose master side it writes to.
  m_terminal.reset();
  char line[128];
  std::snprintf(line, sizeof line, "%llu epochs written, %llu lost while the port was closed",
                static_cast<unsigned long long>(report.chunks),
                static_cast<unsigned long long>(report.droppedChunks));
  if (m_onLine) m_onLine(report.ok ? line : report.error);
  m_status = report.ok ? 0 : 1;
  return m_status;
}

}  // namespace quen::demo
