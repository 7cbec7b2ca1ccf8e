/*
 * Opens a pseudo-terminal, keeps its master descriptor for writing and its slave's path for
 * readers, and may publish that path as a symbolic link that the destructor removes. WaitUntilRead
 * polls the slave's input queue so a writer can put off closing until the reader has drained it.
 */
#include "tools/gpssim/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace quen::gpssim {

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const char* name = nullptr;
  // Any failing step closes the master and leaves master_ at -1, so ok() is false and error_ holds
  // errno's text.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !(name = ::ptsname(master_))) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return;
  }
  slave_ = name;
  const int slave = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave >= 0) {
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave, TCSANOW, &t);
    }
    ::close(slave);
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (!link_.empty()) ::unlink(link_.c_str());
  if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::WaitUntilRead(const std::atomic<bool>* stop) const {
  using Clock = std::chrono::steady_clock;
  constexpr auto kQuiet = std::chrono::seconds(1);
  // A queue found non-empty restarts the quiet second: bytes still waiting at 0.5 s push the
  // return to 1.5 s at the earliest.
  for (auto quietSince = Clock::now(); !(stop && *stop) && Clock::now() - quietSince < kQuiet;) {
    // The slave side is opened only for the look: held open, it would hide a
    // reader that has gone.
    const int fd = ::open(slave_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // When the slave cannot be opened or queried there is no way to tell, so it returns at once.
    if (fd < 0) return;
    int waiting = 0;
    const bool known = ::ioctl(fd, FIONREAD, &waiting) == 0;
    ::close(fd);
    if (!known) return;
    if (waiting > 0) {
      pollfd p{master_, POLLOUT, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return;  // no reader left
      quietSince = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool PseudoTerminal::Link(const std::string& path, std::string& error) {
  struct stat st;
  // lstat looks at a link itself, not at its target.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = path + " exists and is not a symbolic link";
      return false;
    }
    ::unlink(path.c_str());
  }
  if (::symlink(slave_.c_str(), path.c_str()) != 0) {
    error = "cannot link " + path + ": " + std::strerror(errno);
    return false;
  }
  // Recorded only on success, so the destructor unlinks only a link made here.
  link_ = path;
  return true;
}

}  // namespace quen::gpssim
