/*
 * Keeps one process-wide recorder function, allocated on first use and never deleted so that it
 * outlives static destruction. SetTextRecorder swaps it in under the mutex and returns the
 * previous one, and the atomic flag mirrors whether one is set so drawing code can check without
 * the lock.
 */
#include "platform/gdi/text_record.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace quen::gdi {
namespace {

struct Recorder {
  std::mutex lock;
  std::atomic<bool> set{false};
  std::function<void(const DrawnText&)> record;
};

Recorder& TheRecorder() {
  static Recorder* recorder = new Recorder;
  return *recorder;
}

}  // namespace

std::function<void(const DrawnText&)> SetTextRecorder(std::function<void(const DrawnText&)> recorder) {
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  r.set = static_cast<bool>(recorder);
  std::swap(r.record, recorder);
  return recorder;
}

namespace detail {

bool TextRecorderSet() { return TheRecorder().set.load(std::memory_order_relaxed); }

void RecordDrawnText(const DrawnText& drawn) {
  std::function<void(const DrawnText&)> record;
  {
    Recorder& r = TheRecorder();
    std::lock_guard<std::mutex> guard(r.lock);
    record = r.record;
  }
  // The copy is called after the lock is released, so a recorder may itself call SetTextRecorder
  // without deadlocking on the mutex.
  if (record) record(drawn);
}

}  // namespace detail
}  // namespace quen::gdi
