/*
 * Runs the simulator program as a child process, passing an argument vector with no shell and
 * joining its standard output and error into one pipe. Start builds the arguments and Spawn
 * launches the child and a reader thread. Start then polls every 10 ms until one of three things
 * happens: ReadOutput has taken the first line beginning with '/' as the terminal path, the output
 * has ended, or the start time has run out. Start and the reader thread share the path and the
 * ended flag under the mutex. Stop reaps the child, signalling it first if it still runs, then
 * joins the reader and closes the pipe; the destructor calls Stop.
 */
#include "host/demo/gps_simulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

// The environment handed to posix_spawn, so the child inherits this process's variables.
extern char** environ;

namespace quen::demo {

// An object never started passes through Stop without touching any process, since m_pid stays -1
// and no reader was made.
GpsSimulatorProcess::~GpsSimulatorProcess() { Stop(); }

namespace {

// Real time for quengps to plan its route and print its terminal.
constexpr auto kStartTime = std::chrono::seconds(120);

// Longitude first, six decimals: 7.4246 and 43.7384 give "7.424600,43.738400".
std::string Position(const QUENAPIPOINT& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f,%.6f", p.Longitude, p.Latitude);
  return text;
}

// %g drops trailing zeros: 4.0 gives "4", 0.5 gives "0.5".
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

bool GpsSimulatorProcess::Start(const SimulatorRequest& r, LineHandler onLine, std::string& error) {
  std::vector<std::string> args = {"--route",    r.mapFolder.string(), Position(r.from), Position(r.to),
                                   "--speed",    Number(r.speed),      "--protocol",     r.protocol,
                                   "--seed",     std::to_string(r.seed), "--link",      r.link.string()};
  // A negative detourAfter leaves the option out; otherwise it is one argument, so 30 and 20 give
  // "30,20".
  if (r.detourAfter >= 0) {
    args.push_back("--detour");
    args.push_back(Number(r.detourAfter) + "," + Number(r.detourSeconds));
  }
  // Set before Spawn, because the reader thread it starts may call the handler at once.
  m_onLine = std::move(onLine);
  if (!Spawn(args, error)) return false;
  const auto deadline = std::chrono::steady_clock::now() + kStartTime;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_terminal.empty()) return true;
      // The output ended with no path, so the loop is left to reap the child and report its
      // status.
      if (m_ended) break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = m_program.string() + " printed no terminal path in time";
      // Stop signals the child and joins the reader, so no thread uses this object once Start has
      // failed.
      Stop();
      return false;
    }
    ::poll(nullptr, 0, 10);
  }
  const int status = Stop();
  error = m_program.string() + " ended (status " + std::to_string(status) + ") before it printed a terminal path";
  return false;
}

bool GpsSimulatorProcess::Spawn(const std::vector<std::string>& args, std::string& error) {
  const std::string program = m_program.string();
  int pipeEnds[2];
  // O_CLOEXEC keeps both pipe ends out of the child apart from the dup2 copies made onto its
  // standard output and error.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  // The pointers reach into program and args, which outlive posix_spawn; argv[0] is the program
  // path and a nullptr ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // The parent's write end is already closed, so read returns 0 once the child's copies close, and
  // that ends ReadOutput.
  if (spawned != 0) {
    // Reset so that Stop neither waits on nor signals a process that was never started.
    m_pid = -1;
    ::close(pipeEnds[0]);
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }
  m_output = pipeEnds[0];
  m_reader = std::thread([this] { ReadOutput(); });
  return true;
}

void GpsSimulatorProcess::ReadOutput() {
  std::string pending;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(m_output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Bytes collect across reads, so a line split between two reads is still handed on whole.
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      bool isPath = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The path is the one line on its standard output; messages start with its name.
        if (m_terminal.empty() && !line.empty() && line[0] == '/') m_terminal = line, isPath = true;
      }
      // The handler runs outside the lock, on the reader thread.
      if (!isPath && m_onLine) m_onLine(line);
    }
  }
  // A last line with no newline is still handed on.
  if (!pending.empty() && m_onLine) m_onLine(pending);
  std::lock_guard<std::mutex> lock(m_mutex);
  // Set only after every line is delivered, so Start's "ended" error follows all the messages.
  m_ended = true;
}

int GpsSimulatorProcess::Stop() {
  if (m_pid > 0) {
    int status = 0;
    // WNOHANG first: a child that already ended is reaped without a signal, and its own exit
    // status is kept.
    pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0) {
      ::kill(m_pid, SIGTERM);
      // Waits again when a signal interrupts waitpid.
      while ((done = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
      }
    }
    // exit(3) gives 3 and SIGTERM gives 128 + 15 = 143; a failed waitpid gives -1.
    m_status = done == m_pid ? (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) : -1;
    m_pid = -1;
  }
  // Joined after the child is reaped, so the reader has reached end of file unless another process
  // still holds the write end.
  if (m_reader.joinable()) m_reader.join();
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
  // A second call returns the status kept from the first.
  return m_status;
}

}  // namespace quen::demo
