// The two quality figures that GetGPSData adds to a fix: whether the fix is
// fresh and stable, and how many minutes have passed since one was. They are
// judged from the fix times the host has seen, over every call of the module's
// life (one history for all callers; user-interface thread only).
#pragma once

#include "app/api/gps_fix_time.h"
#include "app/interfaces/quendll.h"

namespace quen::app {

// Judges one reading taken at tick `now`: PositionQuality 1 when its time moved
// on and its quality (3 or more) equals that of the two fixes before it;
// TimeQuality the whole minutes since such a reading, 0 while the same fix
// time was seen less than 3 s ago.
void JudgeGpsQuality(const GpsFixTime& time, int quality, DWORD now, LONG& positionQuality, LONG& timeQuality);

// Forgets the history, as at the module's start (tests only).
void ResetGpsQualityHistory();

}  // namespace quen::app
