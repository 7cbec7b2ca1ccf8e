#include "app/api/gps_quality.h"

namespace quen::app {

namespace {

constexpr DWORD kSameTimeGrace = 3000;  // ms a repeated fix time still counts as fresh
constexpr DWORD kMinute = 60000;
constexpr int kStableQuality = 3;

struct History {
  bool started = false;
  GpsFixTime lastTime;
  DWORD lastChangeTick = 0;
  int previousQuality = 0;
  int qualityBeforeLast = 0;
  // Before any stable fix: 1000 s before tick 0, so the minutes read at least 16.
  // Ticks are compared by their unsigned difference, which stays right when
  // the tick count wraps.
  DWORD lastGoodTick = static_cast<DWORD>(-1000000);
};

History& TheHistory() {
  static History history;
  return history;
}

}  // namespace

void JudgeGpsQuality(const GpsFixTime& time, int quality, DWORD now, LONG& positionQuality, LONG& timeQuality) {
  History& h = TheHistory();
  positionQuality = 0;
  timeQuality = 0;
  if (!h.started) {
    h.started = true;
    h.lastChangeTick = now;
  }
  if (time == h.lastTime) {
    if (now - h.lastChangeTick >= kSameTimeGrace) timeQuality = static_cast<LONG>((now - h.lastGoodTick) / kMinute);
    return;
  }
  h.lastChangeTick = now;
  h.lastTime = time;
  if (h.qualityBeforeLast == h.previousQuality && h.previousQuality == quality && quality >= kStableQuality) {
    positionQuality = 1;
    h.lastGoodTick = now;
  }
  timeQuality = static_cast<LONG>((now - h.lastGoodTick) / kMinute);
  h.qualityBeforeLast = h.previousQuality;
  h.previousQuality = quality;
}

void ResetGpsQualityHistory() { TheHistory() = History{}; }

}  // namespace quen::app
