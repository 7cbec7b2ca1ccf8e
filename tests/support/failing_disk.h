// A disk that takes nothing more, as a full or failing one: for the scope the
// process may write no file past one byte (RLIMIT_FSIZE, with SIGXFSZ ignored
// so that such a write fails with EFBIG instead of ending the process). What
// is on the disk stays readable. Standard error must not be a file meanwhile:
// StderrCapture reads it through a pipe.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace quen::test {

class FailingDisk {
 public:
  FailingDisk() {
    getrlimit(RLIMIT_FSIZE, &m_limit);
    rlimit oneByte = m_limit;
    oneByte.rlim_cur = 1;
    m_signal = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &oneByte);
  }
  ~FailingDisk() {
    setrlimit(RLIMIT_FSIZE, &m_limit);
    signal(SIGXFSZ, m_signal);
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

 private:
  rlimit m_limit{};
  sighandler_t m_signal = SIG_DFL;
};

// What is written on standard error during the scope (up to a pipe's buffer).
class StderrCapture {
 public:
  StderrCapture() {
    fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    if (pipe(m_pipe) == 0) dup2(m_pipe[1], STDERR_FILENO);
  }
  ~StderrCapture() { Take(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture (once) and returns what was written.
  std::string Take() {
    if (m_saved < 0) return m_text;
    fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    close(m_pipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(m_pipe[0], buffer, sizeof buffer)) > 0;) m_text.append(buffer, static_cast<size_t>(n));
    close(m_pipe[0]);
    return m_text;
  }

 private:
  int m_saved = -1;
  int m_pipe[2] = {-1, -1};
  std::string m_text;
};

}  // namespace quen::test
