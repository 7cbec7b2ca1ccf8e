// The GPS simulator inside the drive: the same route, receiver noise and
// output as quengps makes, written by a thread of the drive on the drive's
// clock, so that the stream keeps pace with the window however busy the
// machine is (see SpeedClock's pace by the window).
#pragma once

#include <memory>

#include "host/demo/gps_simulator.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/stream.h"

namespace quen::demo {

class GpsSimulatorThread : public GpsSimulator {
 public:
  // The stream waits for each fix on `clock` (which goes at the drive's speed).
  explicit GpsSimulatorThread(quen::Clock* clock) : m_clock(clock) {}
  ~GpsSimulatorThread() override { Stop(); }

  bool Start(const SimulatorRequest& request, LineHandler onLine, std::string& error) override;
  const std::string& terminalPath() const override { return m_path; }
  int Stop() override;

 private:
  quen::Clock* m_clock;
  LineHandler m_onLine;
  std::unique_ptr<gpssim::PseudoTerminal> m_terminal;
  std::unique_ptr<gpssim::StreamThread> m_stream;
  std::string m_path;
  int m_status = -1;
};

}  // namespace quen::demo
