// The simulated receiver in step with a window under the drive's clock: before
// a tick, the epochs of a drive that are due by then go into the
// pseudo-terminal that stands for the GPS port, and the tick waits until the
// window's receiver has read them (the host hears every byte it reads:
// `heard` counts them).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/message_loop.h"
#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/stream.h"

namespace quen::windowtest {

class ReceiverFeed {
 public:
  using Heard = std::function<size_t()>;
  ReceiverFeed(int master, gpssim::RoutePath path, const gpssim::DriveOptions& options, Heard heard)
      : ReceiverFeed(master, std::make_unique<gpssim::RouteDrive>(std::move(path), options), std::move(heard)) {}
  // Any epochs (a drive with errors of its own, say), in either protocol.
  ReceiverFeed(int master, std::unique_ptr<gpssim::EpochSource> epochs, Heard heard,
               gpssim::Protocol protocol = gpssim::Protocol::kNmea)
      : master_(master), chunks_(std::move(epochs), protocol), heard_(std::move(heard)) {
    more_ = chunks_.Next(next_);
  }

  // False when the bytes could not be written or were not read in time.
  bool FeedUntil(double seconds) {
    for (; more_ && next_.at <= seconds; more_ = chunks_.Next(next_)) {
      if (!WriteAll(next_.bytes)) return false;
      written_ += next_.bytes.size();
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heard_() < written_) {
      if (std::chrono::steady_clock::now() > limit) return false;
      quen::ui::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The reader parses a block right after handing it on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  }
  // Whether epochs of the drive are still to come.
  bool More() const { return more_; }

 private:
  bool WriteAll(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  int master_;
  gpssim::EpochChunks chunks_;
  Heard heard_;
  gpssim::Chunk next_;
  bool more_ = false;
  size_t written_ = 0;
};

}  // namespace quen::windowtest
