/*
 * Runs each group of drives in a child process forked for it, which writes one text line per drive
 * outcome into a pipe. The parent reads the pipe to its end, reaps the child and parses the lines
 * back in order. Each outcome starts with an error already set, so a child that dies or stops
 * writing leaves its unreported drives marked as failed.
 */
#include "tools/arrival/drive_processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/com/com.h"

namespace quen::arrival {
namespace {

// One outcome a line: routed, arrivals, the arrival's time, the ticks and their time, the error.
std::string Line(const DriveOutcome& o) {
  char text[96];
  // The error goes last, after the five numbers, so it may hold spaces; Parse takes it as the rest
  // of the line.
  std::snprintf(text, sizeof text, "%d %d %.3f %d %.9f ", o.routed ? 1 : 0, o.arrivals, o.arrivedAt, o.ticks,
                o.tickSeconds);
  return text + o.error + "\n";
}

DriveOutcome Parse(const std::string& line) {
  DriveOutcome o;
  std::istringstream in(line);
  int routed = 0;
  in >> routed >> o.arrivals >> o.arrivedAt >> o.ticks >> o.tickSeconds;
  o.routed = routed != 0;
  // std::ws skips the separating space, so a line with no error text leaves error empty.
  std::getline(in >> std::ws, o.error);
  return o;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // On a failed write the child stops driving; the drives after it keep the preset error.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::vector<DriveOutcome> DriveGroup(const std::vector<WindowDrive>& drives) {
  std::vector<DriveOutcome> outcomes(drives.size());
  for (DriveOutcome& o : outcomes) o.error = "the drive's process ended early";
  int ends[2];
  if (::pipe(ends) != 0) return outcomes;
  // Flushing before the fork keeps buffered output from being written by both processes.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return outcomes;
  }
  if (child == 0) {
    ::close(ends[0]);
    // The module's own notes (no audio device, say) stay out of the tables.
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (nowhere >= 0) ::dup2(nowhere, STDOUT_FILENO);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const WindowDrive& d : drives)
      if (!WriteAll(ends[1], Line(DriveThroughWindow(d)))) break;
    ::close(ends[1]);
    std::fflush(nullptr);
    ::_exit(0);  // nothing of the module unwound: its process ends here
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  // EOF comes only once the child closes its write end, because the parent closed its own copy
  // first.
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::istringstream lines(text);
  std::string line;
  // If there are fewer lines than drives, the remaining outcomes keep the preset error.
  for (size_t i = 0; i < outcomes.size() && std::getline(lines, line); ++i) outcomes[i] = Parse(line);
  return outcomes;
}

}  // namespace

std::vector<std::vector<DriveOutcome>> DriveGroups(const std::vector<std::vector<WindowDrive>>& groups) {
  std::vector<std::vector<DriveOutcome>> outcomes;
  for (const std::vector<WindowDrive>& group : groups) outcomes.push_back(DriveGroup(group));
  return outcomes;
}

}  // namespace quen::arrival
