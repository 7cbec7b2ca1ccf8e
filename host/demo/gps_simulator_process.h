// The GPS simulator quengps as a process of its own, as a user runs it: started
// with an argument vector (no shell), the pseudo-terminal path read from the
// first line it prints, its messages handed on line by line, and stopped at
// the end when it has not ended by itself.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/demo/gps_simulator.h"

namespace quen::demo {

class GpsSimulatorProcess : public GpsSimulator {
 public:
  explicit GpsSimulatorProcess(std::filesystem::path program) : m_program(std::move(program)) {}
  ~GpsSimulatorProcess() override;
  GpsSimulatorProcess(const GpsSimulatorProcess&) = delete;
  GpsSimulatorProcess& operator=(const GpsSimulatorProcess&) = delete;

  // Starts quengps on the request and waits (in real time) for the terminal's
  // path. False with `error` set when it cannot start, ends before printing
  // the path, or takes too long. `onLine` receives each message line (on a
  // thread of its own).
  bool Start(const SimulatorRequest& request, LineHandler onLine, std::string& error) override;
  const std::string& terminalPath() const override { return m_terminal; }

  // Ends the process when it still runs (SIGTERM) and waits for it; its exit
  // status as the shell shows it (128 + signal when a signal ended it), -1
  // when it never started.
  int Stop() override;

 private:
  bool Spawn(const std::vector<std::string>& args, std::string& error);
  void ReadOutput();

  std::filesystem::path m_program;
  pid_t m_pid = -1;
  int m_output = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::string m_terminal;
  bool m_ended = false;
  LineHandler m_onLine;
  int m_status = -1;
};

}  // namespace quen::demo
