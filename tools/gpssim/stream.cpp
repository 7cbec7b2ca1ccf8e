#include "tools/gpssim/stream.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/sync/sync.h"

namespace quen::gpssim {
namespace {

// Milliseconds on a clock since a start, without the wrap of its 32-bit ticks.
class Elapsed {
 public:
  explicit Elapsed(quen::Clock& clock) : clock_(clock), last_(clock.TickCount()) {}
  uint64_t Now() {
    const DWORD now = clock_.TickCount();
    // A step of more than half the range is a clock that went back, not a
    // wrap: it would otherwise count as 49 days, and every epoch would be due.
    const DWORD step = now - last_;
    if (step < 0x80000000u) {
      total_ += step;
      last_ = now;
    }
    return total_;
  }

 private:
  quen::Clock& clock_;
  DWORD last_;
  uint64_t total_ = 0;
};

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// A pseudo-terminal whose slave side no one holds open reports a hang-up.
bool NoReader(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

// Waits up to `milliseconds` for room in `fd`. A terminal without a reader
// answers a poll at once, so then the time is slept rather than spun.
void WaitForRoom(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, milliseconds) > 0 && (p.revents & POLLHUP))
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

bool EpochChunks::Next(Chunk& chunk) {
  Epoch epoch;
  if (!epochs_->Next(epoch)) return false;
  if (!started_) {
    started_ = true;
    firstUtc_ = epoch.utc;
  }
  chunk.at = epoch.utc + epoch.late - firstUtc_;
  chunk.bytes = EncodeEpoch(epoch, protocol_);
  return true;
}

StreamReport WriteStream(int fd, ChunkSource& source, double speedFactor, quen::Clock* clock,
                         const std::atomic<bool>* stop) {
  StreamReport report;
  quen::Clock& time = clock ? *clock : quen::CurrentClock();
  const bool paced = speedFactor > 0.0 && std::isfinite(speedFactor);
  Elapsed elapsed(time);
  Chunk chunk;
  while (!Stopped(stop) && source.Next(chunk)) {
    if (paced) {
      const double dueMs = chunk.at * 1000.0 / speedFactor;
      const uint64_t due = dueMs > 0 ? static_cast<uint64_t>(std::llround(dueMs)) : 0;
      for (uint64_t now = elapsed.Now(); now < due && !Stopped(stop); now = elapsed.Now()) {
        const uint64_t left = due - now;
        time.SleepFor(static_cast<DWORD>(left < 100 ? left : 100));
      }
      if (Stopped(stop)) break;
      if (NoReader(fd)) {
        // Nobody listens: the epoch is lost, and nothing stale waits for the next reader.
        ::tcflush(fd, TCOFLUSH);
        ++report.droppedChunks;
        continue;
      }
    } else {
      while (NoReader(fd) && !Stopped(stop)) WaitForRoom(fd, 20);
    }

    // A full terminal is waited out, however long its reader is held up: while
    // the port is open no epoch is dropped, nor cut short. A paced chunk is
    // lost only with its reader.
    const uint8_t* p = chunk.bytes.data();
    size_t left = chunk.bytes.size();
    while (left > 0 && !Stopped(stop)) {
      const ssize_t n = ::write(fd, p, left);
      if (n > 0) {
        p += n;
        left -= static_cast<size_t>(n);
        report.bytes += static_cast<uint64_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // EIO: the reader closed the pseudo-terminal under the write.
      const bool wait = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EIO);
      if (!wait) {
        report.ok = false;
        report.error = std::string("writing the stream failed: ") + std::strerror(n < 0 ? errno : EIO);
        return report;
      }
      if (paced && NoReader(fd)) break;
      WaitForRoom(fd, 100);
    }
    if (left == 0) {
      ++report.chunks;
    } else if (!Stopped(stop)) {
      ++report.droppedChunks;
    }
  }
  return report;
}

StreamThread::StreamThread(int fd, std::unique_ptr<ChunkSource> source, double speedFactor, quen::Clock* clock)
    : source_(std::move(source)) {
  thread_ = std::thread([this, fd, speedFactor, clock] {
    report_ = WriteStream(fd, *source_, speedFactor, clock, &stop_);
    done_ = true;
  });
}

StreamThread::~StreamThread() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

StreamReport StreamThread::Join() {
  if (thread_.joinable()) thread_.join();
  return report_;
}

}  // namespace quen::gpssim
