// The simulator's stream: chunks of receiver bytes, each due at a time of the
// simulated drive, written into a file descriptor (a pseudo-terminal's master
// side, a pipe, a file) at a chosen speed, with a replaceable clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/gpssim/epoch.h"
#include "tools/gpssim/receiver_output.h"

namespace quen {
class Clock;
}

namespace quen::gpssim {

struct Chunk {
  double at = 0.0;  // seconds of simulated time from the start of the stream
  std::vector<uint8_t> bytes;
};

class ChunkSource {
 public:
  virtual ~ChunkSource() = default;
  virtual bool Next(Chunk& chunk) = 0;
};

class EpochSource {
 public:
  virtual ~EpochSource() = default;
  virtual bool Next(Epoch& epoch) = 0;
};

// The items of a list, one by one: ListedEpochs, ListedChunks.
template <typename Item, typename Source>
class Listed : public Source {
 public:
  explicit Listed(std::vector<Item> items) : items_(std::move(items)) {}
  bool Next(Item& item) override {
    if (next_ >= items_.size()) return false;
    item = items_[next_++];
    return true;
  }

 private:
  std::vector<Item> items_;
  size_t next_ = 0;
};
using ListedEpochs = Listed<Epoch, EpochSource>;
using ListedChunks = Listed<Chunk, ChunkSource>;

// Each epoch of a source as one chunk in the protocol, due at its time after the first epoch's.
class EpochChunks : public ChunkSource {
 public:
  EpochChunks(std::unique_ptr<EpochSource> epochs, Protocol protocol)
      : epochs_(std::move(epochs)), protocol_(protocol) {}
  bool Next(Chunk& chunk) override;

 private:
  std::unique_ptr<EpochSource> epochs_;
  Protocol protocol_;
  bool started_ = false;
  double firstUtc_ = 0.0;
};

struct StreamReport {
  bool ok = true;
  std::string error;
  uint64_t chunks = 0;        // written whole
  uint64_t bytes = 0;
  uint64_t droppedChunks = 0;  // left out while no one had the port open (paced streams only)
};

// Speed factor of a stream that waits for nothing but its reader.
constexpr double kAsFastAsRead = 0.0;

// Writes the chunks into `fd`. With a speed factor above 0 each chunk waits for
// its time (`at` / factor after the start, on `clock`, the current clock when
// null); a chunk that finds no reader on a pseudo-terminal (its slave side
// closed) is left out, as a receiver's output is lost while its port is closed.
// While the port is open nothing is left out: a full terminal is waited out,
// and the chunks held up go when the reader makes room. With kAsFastAsRead every
// chunk is written as soon as the reader takes it, waiting for a reader to open
// the pseudo-terminal. Ends at the end of the source, when `stop` is set, or on a
// write error (the report says which). Writing into a pipe, ignore SIGPIPE.
StreamReport WriteStream(int fd, ChunkSource& source, double speedFactor, quen::Clock* clock = nullptr,
                         const std::atomic<bool>* stop = nullptr);

// WriteStream on a thread of its own, for tests and hosts that run the simulated
// receiver in process: stopped and joined at the latest by the destructor.
class StreamThread {
 public:
  StreamThread(int fd, std::unique_ptr<ChunkSource> source, double speedFactor, quen::Clock* clock = nullptr);
  ~StreamThread();
  StreamThread(const StreamThread&) = delete;
  StreamThread& operator=(const StreamThread&) = delete;

  void Stop() { stop_ = true; }
  bool Done() const { return done_; }
  StreamReport Join();

 private:
  std::unique_ptr<ChunkSource> source_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  StreamReport report_;
  std::thread thread_;
};

}  // namespace quen::gpssim
